/*
 * Checks the decoders of single five-character groups: what they return, what they write to their
 * outputs, and the fault line they leave. In most tests a row of a table gives the group, a fresh
 * fixture puts it before the scanner, one decoder reads it, and the protocol text is compared
 * after conversion from CP866 to UTF-8. The return value and the fault line are separate results:
 * a doubtful value can be reported and still be kept with a true return. The decoders share the
 * part header and the highest speed seen, so a test that needs a sequence moves one fixture along
 * instead of building a new one.
 */
#include "decode/group_decoders.h"

#include <gtest/gtest.h>

#include <optional>

#include "util/cp866.h"

namespace zontal {
namespace {

// The group decoders over a group that stands in columns 6 to 10 of the first line.
struct GroupFixture {
  // The part goes to two places, the header given to the decoders and the scanner, and both must
  // name the same part. The group is set last, when the scanner already knows its part.
  explicit GroupFixture(std::string_view group, int part = 0, PartHeader header = {})
      : groups{scanner, WithPart(header, part)} {
    scanner.SetPart(static_cast<uint8_t>(part));
    At(group);
  }
  // The part argument overrides whatever PartIndex the header carries, so a case can pass a header
  // that sets only the flag it is about.
  static PartHeader WithPart(PartHeader header, int part) {
    header.PartIndex = static_cast<uint8_t>(part);
    return header;
  }
  // The current group, in columns 6 to 10 of the first line.
  void At(std::string_view group) {
    // ColPos is the column of the group's last character. A five-character group ending in column
    // 10 starts in column 6, which is the column the fault lines print.
    GroupPlace place;
    place.Group.Assign(group);
    place.ColPos = 10;
    scanner.ReturnTo(place);
  }
  // The fault lines written, as UTF-8.
  std::string Faults() const { return Cp866ToUtf8(protocol.Text()); }

  // Members are built in the order they are declared: the scanner takes the buffer and the
  // protocol, and the decoders take the scanner. Keep this order when adding or moving a member.
  TelegramBuffer buffer;
  MemoryTextOutput protocol;
  Scanner scanner{buffer, protocol};
  GroupDecoders groups;
};

// "message group Стр:  1 Кол:  6 part", the fault line of a group in columns 6 to 10.
std::string FaultLine(const std::string& message, const std::string& group,
                      const std::string& part = "TTAA") {
  // The group is set right-aligned in six places, so five characters get one space before them and
  // the message needs none at its end. The group must not be longer than six characters, because
  // the subtraction is unsigned.
  std::string padded = std::string(6 - group.size(), ' ') + group;
  return message + padded + " Стр:  1 Кол:  6 " + part + "\n";
}

// With day 7 expected, 57 is 7 plus 50 and means knots, while 07 means metres per second. Two
// readable figures settle the unit even when the day is refused, as 40 and 08 show; with a
// character that is no figure the unit stays as it was.
TEST(IdentificationGroups, DecodeDayComparesWithTheHeadingAndSetsKnots) {
  struct Case {
    std::string group;
    bool ok;
    std::optional<bool> knots;  // unset: left as it was
  } cases[] = {
      {"57121", true, true},    // day plus 50: knots
      {"07121", true, false},   //
      {"40121", false, true},   // no valid day, knots set all the same
      {"//121", false, {}},     //
      {"08121", false, false},  // another day
      {"0A121", false, {}},     //
  };
  for (const auto& c : cases) {
    // Knots set otherwise, so that any change shows.
    GroupFixture f(c.group, 0, PartHeader{.SpeedsInKnots = !c.knots.value_or(false)});
    // Read before DecodeDay runs, because that call may change the flag; rows without an expected
    // unit are compared with this value.
    const bool before = f.groups.Header().SpeedsInKnots;
    EXPECT_EQ(f.groups.DecodeDay(7), c.ok) << c.group;
    EXPECT_EQ(f.groups.Header().SpeedsInKnots, c.knots.value_or(before)) << c.group;
    EXPECT_EQ(f.Faults(), c.ok ? "" : FaultLine("Ошибка YY в группе YYGGId в части TTAA", c.group))
        << c.group;
    EXPECT_EQ(f.scanner.Faulted(), !c.ok);
  }
}

// The line is spelt out in full here, without FaultLine, so that a mistake in that helper cannot
// hide behind itself.
TEST(IdentificationGroups, TheDayFaultLineNamesThePartTwice) {
  GroupFixture f("09121");
  EXPECT_FALSE(f.groups.DecodeDay(7));
  EXPECT_EQ(f.Faults(), "Ошибка YY в группе YYGGId в части TTAA 09121 Стр:  1 Кол:  6 TTAA\n");
}

// Only the two characters are tested, not the range of the hour: 99 passes just as 00 does.
TEST(IdentificationGroups, CheckHourWantsTwoFigures) {
  for (std::string group : {"07991", "07001"}) {
    GroupFixture f(group, 1);
    EXPECT_TRUE(f.groups.CheckHour()) << group;
  }
  GroupFixture f("07//1", 1);
  EXPECT_FALSE(f.groups.CheckHour());
  EXPECT_EQ(f.Faults(), FaultLine("Ошибка GG в группе YYGGId в части TTBB", "07//1", "TTBB"));
}

// The same figure means another surface in another part: 7 gives row 4 in part A and row 12 in
// part C. Rows 8 and 10 are never the answer, since 2 gives row 9 and 1 gives row 11.
TEST(IdentificationGroups, DecodeIdGivesTheLastSurfaceWithWind) {
  struct Case {
    int part;
    char id;
    bool ok;
    int last;  // 0: not given
  } cases[] = {
      {0, '0', true, 1},  {0, '9', true, 2},  {0, '8', true, 3},  {0, '7', true, 4},
      {0, '5', true, 5},  {0, '4', true, 6},  {0, '3', true, 7},  {0, '2', true, 9},
      {0, '1', true, 11}, {2, '7', true, 12}, {2, '5', true, 13}, {2, '3', true, 14},
      {2, '2', true, 15}, {2, '1', true, 16}, {0, '6', false, 0}, {2, '9', false, 0},
      {2, '0', false, 0}, {2, '8', false, 0}, {0, 'A', false, 0},
  };
  for (const auto& c : cases) {
    GroupFixture f(std::string("0712") + c.id, c.part, PartHeader{.WindsIncluded = false});
    // Zero is no row in this table, so the refused figures, which expect 0, also show that the
    // output was left alone.
    uint8_t last = 0;
    EXPECT_EQ(f.groups.DecodeId(last), c.ok) << c.part << c.id;
    EXPECT_EQ(last, c.last) << c.part << c.id;
    EXPECT_EQ(f.groups.Header().WindsIncluded, c.ok) << c.part << c.id;
    if (!c.ok) {
      EXPECT_EQ(f.Faults(), FaultLine("Ошибка Id в группе YYGGId", std::string("0712") + c.id,
                                      c.part == 0 ? "TTAA" : "TTCC"));
    }
  }
  // A slash is a valid answer, no winds in the part: the call succeeds and clears the flag, which
  // therefore starts as true here.
  GroupFixture none("0712/", 0, PartHeader{.WindsIncluded = true});
  uint8_t last = 99;
  EXPECT_TRUE(none.groups.DecodeId(last));
  EXPECT_FALSE(none.groups.Header().WindsIncluded);
  EXPECT_EQ(last, 99);  // not given a value
}

TEST(IdentificationGroups, CheckStationWantsThePrimaryIndex) {
  for (std::string group : {"83746", "83747", "8374/", "03746"}) {
    GroupFixture f(group, 3);
    const bool ok = group == "83746";
    EXPECT_EQ(f.groups.CheckStation(83746), ok) << group;
    EXPECT_EQ(f.Faults(), ok ? "" : FaultLine("Ошибка в группе IIiii части TTDD", group, "TTDD"));
  }
}

// Pressures come out in tenths of hPa. With scaling PPP is whole hPa and low figures lack their
// thousand: 013 is 1013.0 hPa, 10130, while 987 is 9870 and 100 is 1000. Without scaling PPP
// already is tenths: 075 is 7.5 hPa, 75. A wholly missing pressure succeeds in all parts, but one
// slash among figures is refused.
TEST(LevelGroups, DecodePressureScalesAndChecksTheRange) {
  struct Case {
    int part;
    std::string group;
    bool scale;
    bool ok;
    int16_t p;
    std::string fault;
  } cases[] = {
      {0, "99013", true, true, 10130, ""},
      {0, "99987", true, true, 9870, ""},
      {0, "99085", true, true, 10850, ""},  // 1085.0 hPa is the highest
      {0, "99090", true, false, 0, "Ошибка в группе PPP части TTAA"},
      {0, "77100", true, true, 1000, ""},
      {2, "88075", false, true, 75, ""},
      {2, "88010", false, true, 10, ""},  // 1.0 hPa is the lowest
      {2, "88005", false, false, 0, "Ошибка в группе PPP части TTCC"},
      {3, "11975", false, true, 975, ""},
      {1, "22/50", true, false, 0, "Ошибка в группе PPP части TTBB"},
      {1, "00///", true, true, NoValue, ""},  // silent in parts B and D
      {3, "11///", false, true, NoValue, ""},
      {0, "99///", true, true, NoValue, "Пропуск давления"},  // reported, decoding goes on
      {2, "77///", false, true, NoValue, "Пропуск давления"},
  };
  for (const auto& c : cases) {
    GroupFixture f(c.group, c.part);
    int16_t p = 0;
    EXPECT_EQ(f.groups.DecodePressure(c.scale, p), c.ok) << c.group;
    EXPECT_EQ(p, c.p) << c.group;
    EXPECT_EQ(f.Faults(),
              c.fault.empty() ? "" : FaultLine(c.fault, c.group, std::string(PartNames[c.part])))
        << c.group;
  }
}

// The row decides what the three figures lack. Up to row 4 they are metres: 089 at row 2 is 1089,
// but 090 stays 90, and at row 1 figures over 500 are negative, 512 being -12. From row 5 they are
// decametres: 665 at row 11 is 6650 plus 10000. The pairs on either side of a limit, such as 275
// and 276 at row 16, pin where the added thousands change.
TEST(LevelGroups, DecodeHeightCompletesTheFiguresBySurface) {
  struct Case {
    int index;
    std::string group;
    int16_t h;
  } cases[] = {
      {1, "00512", -12},    {1, "00500", 500},     {2, "92089", 1089},   {2, "92090", 90},
      {3, "85500", 1500},   {3, "85900", 900},     {4, "70010", 3010},   {4, "70350", 2350},
      {5, "50560", 5600},   {6, "40760", 7600},    {7, "30050", 10500},  {7, "30200", 2000},
      {8, "25500", 15000},  {8, "25501", 5010},    {9, "20240", 12400},  {11, "10665", 16650},
      {12, "70099", 20990}, {12, "70100", 11000},  {13, "50399", 23990}, {13, "50400", 14000},
      {14, "30391", 23910}, {16, "10100", 31000},  {16, "10275", 32750}, {16, "10276", 22760},
      {0, "99123", 123},    {3, "85///", NoValue},
  };
  for (const auto& c : cases) {
    // Rows from 12 on are the surfaces of part C, so the fixture's part has to go with the row.
    GroupFixture f(c.group, c.index >= 12 ? 2 : 0);
    int16_t h = 0;
    EXPECT_TRUE(f.groups.DecodeHeight(static_cast<uint8_t>(c.index), h)) << c.group;
    EXPECT_EQ(h, c.h) << c.index << " " << c.group;
    EXPECT_EQ(f.Faults(), "");
  }
  // Three slashes are a missing height and succeed, as the table shows; a single slash among
  // figures is a fault and leaves the output unwritten.
  GroupFixture f("85/12");
  int16_t h = 0;
  EXPECT_FALSE(f.groups.DecodeHeight(3, h));
  EXPECT_EQ(f.Faults(), FaultLine("Ошибка в группе HHH", "85/12"));
}

// Temperatures are kept in tenths of a degree with 1000 added, so 1000 is 0.0. An odd tenths
// figure makes the value negative: 123 is -12.3, 1000 - 123 = 877, while 124 is +12.4, 1124. The
// sign fault never refuses the value. Pressures are in tenths of hPa, and the check for warmth
// aloft includes 500 hPa itself: 5000 is reported, 5010 is not.
TEST(LevelGroups, DecodeTemperatureReadsTheSignFromTheTenths) {
  struct Case {
    int16_t p;
    std::string group;
    bool ok;
    int16_t t;
    std::string fault;
  } cases[] = {
      {8500, "12321", true, 877, ""},   // odd tenths: below zero
      {8500, "12421", true, 1124, ""},  //
      {8500, "00021", true, 1000, ""},
      {8500, "//521", true, NoValue, ""},  // the tenths figure is not looked at
      {8500, "12/21", false, 0, "Ошибка TTT в группе TTTDD"},
      {8500, "1/221", false, 0, "Ошибка TTT в группе TTTDD"},
      {4000, "15221", true, 1152, "Ошибка знака T"},  // warm at 400 hPa: kept, reported
      {5000, "10221", true, 1102, "Ошибка знака T"},
      {5010, "15221", true, 1152, ""},
      {NoValue, "15221", true, 1152, ""},           // a missing pressure counts as below 500 hPa
      {8500, "90121", true, 99, "Ошибка знака T"},  // colder than -90.0
      {8500, "90021", true, 1900, ""},
      {8500, "90921", true, 91, "Ошибка знака T"},
      {8500, "90019", true, 1900, ""},
  };
  for (const auto& c : cases) {
    GroupFixture f(c.group);
    int16_t t = 0;
    EXPECT_EQ(f.groups.DecodeTemperature(c.p, t), c.ok) << c.group;
    EXPECT_EQ(t, c.t) << c.group;
    EXPECT_EQ(f.Faults(), c.fault.empty() ? "" : FaultLine(c.fault, c.group)) << c.group;
  }
}

// Figures up to 50 are tenths, so 50 is 5.0 degrees. From 56 they are whole degrees plus 50: 56 is
// 6 degrees, 60 in tenths, and 99 is 49 degrees, 490. The figures 51 to 55 belong to neither scale
// and are refused.
TEST(LevelGroups, DecodeDewDepressionInTenthsThenWholeDegrees) {
  struct Case {
    std::string dd;
    bool ok;
    int16_t d;
  } cases[] = {
      {"00", true, 0},   {"50", true, 50},      {"51", false, 0},
      {"53", false, 0},  {"55", false, 0},      {"56", true, 60},
      {"99", true, 490}, {"//", true, NoValue}, {"5/", false, 0},
  };
  for (const auto& c : cases) {
    GroupFixture f("123" + c.dd);
    int16_t d = 0;
    EXPECT_EQ(f.groups.DecodeDewDepression(d), c.ok) << c.dd;
    EXPECT_EQ(d, c.d) << c.dd;
    EXPECT_EQ(f.Faults(), c.ok ? "" : FaultLine("Ошибка DD в группе TTTDD", "123" + c.dd));
  }
}

// A speed figure of 500 or more carries 5 degrees for the direction: 27520 is 275 degrees and 20.
// The fff fault keeps the wind and returns true; the ddfff fault returns false, though a readable
// direction may already be written, as 270// shows.
TEST(LevelGroups, DecodeWindTakesTheDirectionFiveFromTheSpeed) {
  const std::string fff = "Ошибка fff в группе ddfff";
  const std::string ddfff = "Ошибка или отсутсвует группа ddfff частиTTAA";
  // speed: in m/s, knots through the divisor; coded: fff as coded (less 500), in the telegram's
  // unit.
  struct Case {
    std::string group;
    bool knots;
    bool ok;
    int16_t dir;
    int16_t speed;
    int16_t coded;
    int16_t max_seen;
    std::string fault;
  } cases[] = {
      {"27015", false, true, 270, 15, 15, 15, ""},
      {"27015", true, true, 270, 8, 15, 15, ""},  // 15 / 1.873 = 8.01; the maximum as coded
      {"27016", true, true, 270, 9, 16, 16, ""},  // 8.54
      {"27520", false, true, 275, 20, 20, 20, ""},
      {"27500", false, true, 275, 0, 0, 0, ""},
      {"36520", false, true, 360, 20, 20, 20, fff},  // 365 degrees: kept, reported
      {"27660", false, true, 270, 160, 160, 160, fff},
      {"24649", false, true, 245, 149, 149, 149, ""},
      {"24650", false, true, 240, 150, 150, 150, fff},  // 150 m/s and more: no wind
      // In knots the limit is the same speed, 150 m/s = 291.6 kt, not 150 kt: a jet of 154 kt
      // keeps the 5 of its direction.
      {"24654", true, true, 245, 82, 154, 154, ""},
      {"24654", false, true, 240, 154, 154, 154, fff},
      {"27660", true, true, 275, 85, 160, 160, ""},
      {"24791", true, true, 245, 155, 291, 291, ""},
      {"24792", true, true, 240, 156, 292, 292, fff},
      {"//520", false, true, NoValue, 20, 20, 20, fff},
      {"27450", false, true, 270, -50, -50, 0, fff},  // no wind has a speed below 0
      {"27401", true, true, 270, -53, -99, 0, fff},
      {"27400", false, true, 270, 400, 400, 400, ""},
      {"/////", false, true, NoValue, NoValue, NoValue, 0, ""},
      {"//015", false, true, NoValue, 15, 15, 15, ""},
      {"27///", false, true, 270, NoValue, NoValue, 0, ""},
      {"270//", false, false, 270, 0, NoValue, 0, ddfff},
      {"36015", false, true, 360, 15, 15, 15, ""},
      {"37015", false, false, 0, 0, NoValue, 0, ddfff},
      {"2/015", false, false, 0, 0, NoValue, 0, ddfff},
      {"270/5", false, false, 270, 0, NoValue, 0, ddfff},
  };
  for (const auto& c : cases) {
    GroupFixture f(c.group, 0, PartHeader{.SpeedsInKnots = c.knots});
    DecodedLevel level;
    EXPECT_EQ(f.groups.DecodeWind(level), c.ok) << c.group;
    EXPECT_EQ(level.WindDir, c.dir) << c.group;
    EXPECT_EQ(level.WindSpeed, c.speed) << c.group;
    EXPECT_EQ(level.CodedSpeed, c.coded) << c.group;
    // The unit belongs to the coded speed: without one it is unknown, whatever the header says
    // about knots.
    const SpeedUnit unit = c.coded == NoValue ? SpeedUnit::Unknown
                           : c.knots          ? SpeedUnit::Knots
                                              : SpeedUnit::MetresPerSecond;
    EXPECT_EQ(level.CodedUnit, unit) << c.group;
    EXPECT_EQ(f.groups.MaxSpeedSeen(), c.max_seen) << c.group;
    EXPECT_EQ(f.Faults(), c.fault.empty() ? "" : FaultLine(c.fault, c.group)) << c.group;
  }
}

// The maximum lives in the decoders and outlasts a group, so one fixture is moved through three
// groups. The last speed, 10, is lower than the 25 before it and must not replace it.
TEST(LevelGroups, MaxSpeedSeenKeepsTheHighestOfThePart) {
  GroupFixture f("27015");
  DecodedLevel level;
  ASSERT_TRUE(f.groups.DecodeWind(level));
  f.At("31025");
  ASSERT_TRUE(f.groups.DecodeWind(level));
  f.At("31010");
  ASSERT_TRUE(f.groups.DecodeWind(level));
  EXPECT_EQ(f.groups.MaxSpeedSeen(), 25);
}

// PP is looked up together with the part: 70 is 700 hPa, row 4, in part A and 70 hPa, row 12, in
// part C. Parts B and D find no row here, and 0 without a fault line means that the group is no
// standard surface of this part.
TEST(LevelGroups, FindStdLevelLooksOnlyAtThePartsOwnRows) {
  struct Case {
    std::string pp;
    int part;
    uint8_t index;
  } cases[] = {
      {"00", 0, 1},  {"92", 0, 2}, {"85", 0, 3}, {"70", 0, 4}, {"10", 0, 11}, {"70", 2, 12},
      {"10", 2, 16}, {"85", 2, 0}, {"88", 0, 0}, {"00", 2, 0}, {"00", 1, 0},  {"10", 3, 0},
  };
  for (const auto& c : cases) {
    GroupFixture f(c.pp + "123", c.part);
    EXPECT_EQ(f.groups.FindStdLevel(c.pp, c.part), c.index) << c.pp << " " << c.part;
    EXPECT_EQ(f.Faults(), "");
  }
  // An unreadable PP also gives 0, so only the fault line tells it from a surface that is not in
  // the table. That line quotes the scanner's current group, not the argument, which is why both
  // are set.
  GroupFixture f("8/123");
  EXPECT_EQ(f.groups.FindStdLevel("8/", 0), 0);
  EXPECT_EQ(f.Faults(), FaultLine("Ошибка PP в группе PPHHH", "8/123"));
}

// The two halves are read in order, below and then above. In 4101/ the first half is good and
// stays written as 10 although the call fails, so a caller must not take the outputs as untouched
// after false. A half of two slashes is a missing value, not a fault.
TEST(LevelGroups, DecodeShearKeepsTheFiguresAsCoded) {
  struct Case {
    std::string group;
    bool ok;
    int16_t below;
    int16_t above;
  } cases[] = {
      {"41020", true, 10, 20}, {"4////", true, NoValue, NoValue}, {"4//07", true, NoValue, 7},
      {"41/2/", false, 0, 0},  {"4101/", false, 10, 0},
  };
  for (const auto& c : cases) {
    GroupFixture f(c.group);
    int16_t below = 0, above = 0;
    EXPECT_EQ(f.groups.DecodeShear(below, above), c.ok) << c.group;
    EXPECT_EQ(below, c.below) << c.group;
    EXPECT_EQ(above, c.above) << c.group;
    EXPECT_EQ(f.Faults(), c.ok ? "" : FaultLine("Ошибка vv в группе 4vvvv", c.group));
  }
}

}  // namespace
}  // namespace zontal
