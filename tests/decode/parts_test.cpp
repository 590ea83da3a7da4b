// Parts A to D and the driver, decoded from short telegrams of twelve groups a line: the group
// after the part name stands in column 6 of line 1, each further group six columns on.
#include <gtest/gtest.h>

#include "decoder_fixture.h"

namespace zontal {
namespace {

using testing::GaleaoContext;
using testing::GaleaoHeight;

// The groups of `text`, twelve a line.
std::string Lines(const std::string& text) {
  std::string lines;
  int groups = 0;
  for (char c : text) {
    if (c == ' ' && ++groups % 12 == 0) c = '\n';
    lines += c;
  }
  return lines;
}

struct DecoderFixture : testing::DecoderFixture {
  bool Decode(const std::string& text, const TelegramContext& context = GaleaoContext()) {
    return testing::DecoderFixture::Decode(Lines(text), context);
  }
};

// The start of a Galeão part A up to its surface group (1026 hPa, winds up to 100 hPa, knots).
const std::string PartA = "TTAA 61001 83746 99026 21450 09004 ";

// Gives a test body one record for all its Decode calls. The table tests create a DecoderFixture
// per case instead, since levels left by one case would change the counts of the next.
struct Parts : ::testing::Test, DecoderFixture {
  // Looks up a level by pressure in tenths of hPa, so 850 hPa is 8500. The result points into the
  // record and is null when there is no match, so a level that may be absent needs an ASSERT
  // before it is used.
  const SoundingLevel* Find(int pressure) const {
    const SoundingRecord& r = record;
    for (int i = 1; i <= r.LevelCount; ++i) {
      if (r.Level(i).Pressure == pressure) return &r.Level(i);
    }
    return nullptr;
  }
  int Levels() const { return record.LevelCount; }
};

// YY 61 is day 11 with 50 added as the sign for knots. The heading says 12, so the decoding ends
// at the second group, in column 6.
TEST_F(Parts, ADayThatDiffersFromTheHeadingStoresNothing) {
  TelegramContext context = GaleaoContext();
  context.Day = 12;
  EXPECT_FALSE(Decode(PartA + "00228 19843 08509=", context));
  EXPECT_EQ(Protocol(), "Ошибка YY в группе YYGGId в части TTAA 61001 Стр:  1 Кол:  6 TTAA\n");
  EXPECT_EQ(Levels(), 0);
  EXPECT_EQ(Observations(), "83746 GALEAO TTAA\n");  // no result lines for an empty record
}

TEST_F(Parts, SurfacesMissingAtTheStartAreNotReported) {
  EXPECT_TRUE(Decode(PartA + "85607 11000 04511 70212 04021 29514 88999 77999="));
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(Levels(), 3);
  ClearOutputs();
  // 925 hPa is absent between 1000 and 850 hPa. The gap is noticed at 85607, the tenth group,
  // hence column 54.
  EXPECT_FALSE(Decode(PartA + "00228 19843 08509 85607 11000 04511 88999 77999="));
  EXPECT_EQ(Protocol(), "Пропуск и/б  85607 Стр:  1 Кол: 54 TTAA\n");
  EXPECT_EQ(Find(8500)->Height, 1607);  // decoding goes on with the surface found
}

TEST_F(Parts, StandardSurfaceFaults) {
  // The level count includes the surface level, so 1 means that no standard surface was stored. A
  // surface out of height order is reported and still kept; one with an unreadable PP or HHH is
  // not. After 8/607 the tropopause and the maximum wind are looked for at the same group, which
  // gives three lines for one bad group.
  struct Case {
    std::string groups;
    std::string protocol;
    int levels;
  } cases[] = {
      {"88999 77999=", "Нет и/б 88999 Стр:  1 Кол: 36 TTAA\n", 1},
      {"00228 19843 08509 00100 19843 08509=", "Сбой нумерации и/б 00100 Стр:  1 Кол: 54 TTAA\n",
       2},
      // 925 hPa lower than 1000 hPa.
      {"00228 19843 08509 92194 14212 08019 88999 77999=",
       "Нарушен порядок высот  92194 Стр:  1 Кол: 54 TTAA\n", 3},
      // A missing height is not compared and not taken as the previous height.
      {"00/// 19843 08509 92894 14212 08019 88999 77999=", "", 3},
      {"00228 19843 08509 8/607 11000 04511=",
       "Ошибка PP в группе PPHHH 8/607 Стр:  1 Кол: 54 TTAA\n"
       "Нет тропопаузы 8/607 Стр:  1 Кол: 54 TTAA\n"
       "Нет максимального ветра 8/607 Стр:  1 Кол: 54 TTAA\n",
       2},
      {"00228 19843 08509 92/94 14212 08019=", "Ошибка в группе HHH 92/94 Стр:  1 Кол: 54 TTAA\n",
       2},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    // A case with protocol text must make Decode return false; the 00/// case, which has none, is
    // judged by its protocol and level count.
    EXPECT_FALSE(f.Decode(PartA + c.groups) && !c.protocol.empty()) << c.groups;
    EXPECT_EQ(f.Protocol(), c.protocol) << c.groups;
    EXPECT_EQ(f.record.LevelCount, c.levels) << c.groups;
  }
}

TEST_F(Parts, AnUndergroundSurfaceMayComeWithoutItsWindGroup) {
  // Surface 990 hPa at 100 m; 1000 hPa at 50 m, below the ground, then 925 hPa at once.
  height = 100;
  // 92700 stands where the wind group of 1000 hPa would be. It is taken as the next surface
  // because 50 m is below the station's 100 m.
  EXPECT_TRUE(
      Decode("TTAA 61001 83746 99990 15050 27010 00050 16050 92700 14050 27015 88999 77999="));
  EXPECT_EQ(Protocol(), "");
  ASSERT_EQ(Levels(), 3);
  EXPECT_EQ(Find(10000)->Height, 50);
  EXPECT_EQ(Find(10000)->WindDir, NoValue);
  EXPECT_EQ(Find(9250)->Height, 700);
  EXPECT_EQ(Find(9250)->WindDir, 270);
  EXPECT_EQ(Find(9250)->WindSpeed, 8);
  // Above the ground the group after 1000 hPa is its wind group, whatever its figures.
  DecoderFixture above;
  // 228 m is above the station, so 92894 is read as ddfff and fails. The 1000 hPa level is not
  // stored without its wind, which leaves the surface level alone.
  EXPECT_FALSE(above.Decode(PartA + "00228 19843 92894 14212 08019 88999 77999="));
  EXPECT_EQ(above.Protocol(),
            "Ошибка или отсутсвует группа ddfff частиTTAA 92894 Стр:  1 Кол: 48 TTAA\n");
  EXPECT_EQ(above.record.LevelCount, 1);
}

TEST_F(Parts, IdEndsTheWindGroupsOfTheStandardSurfaces) {
  // Id 8: winds up to 850 hPa only.
  EXPECT_TRUE(
      Decode("TTAA 61008 83746 99026 21450 09004 00228 19843 08509 92894 14212 08019 "
             "85607 11000 04511 70212 04021 50590 05388 88999 77999="));
  EXPECT_EQ(Protocol(), "");
  // In 04511 the 5 before the speed belongs to the direction: 40 + 5 = 45 degrees, with 11 knots.
  EXPECT_EQ(Find(8500)->WindDir, 45);
  EXPECT_EQ(Find(7000)->WindDir, NoValue);
  // 053 in 05388 ends in an odd figure, which makes the temperature negative: -5.3 degrees.
  EXPECT_EQ(Find(5000)->Temperature, 1000 - 53);
  // Id "/": none, but the surface wind group is always there.
  DecoderFixture none;
  EXPECT_TRUE(none.Decode("TTAA 6100/ 83746 99026 21450 09004 00228 19843 88999 77999="));
  EXPECT_EQ(none.Protocol(), "");
  EXPECT_EQ(none.record.Level(1).WindDir, 90);
}

TEST_F(Parts, TropopauseAndMaximumWindSections) {
  // 88999 and 77999 say that there is no tropopause or maximum wind; leaving either out is a
  // fault. A level whose pressure is out of order, too high or missing is reported and still
  // stored. The end sign is reported as a group of five characters ending at it: after 88999 in
  // columns 54 to 58 the "=" is in column 59, so the position is 55.
  struct Case {
    std::string groups;
    std::string protocol;
    int levels;
  } cases[] = {
      {"00228 19843 08509 88999 77999=", "", 2},
      {"00228 19843 08509 88999=", "Нет максимального ветра     = Стр:  1 Кол: 55 TTAA\n", 2},
      {"00228 19843 08509 77999=", "Нет тропопаузы 77999 Стр:  1 Кол: 54 TTAA\n", 2},
      {"00228 19843 08509 88102 73762 24025 88150 62367 26027 77999=",
       "Нарушен порядок давлений  88150 Стр:  2 Кол:  1 TTAA\n", 4},
      {"00228 19843 08509 88999 77550 27545=",
       "Низкий максимум ветра  77550 Стр:  1 Кол: 60 TTAA\n", 3},
      {"00228 19843 08509 88999 77250 27545 31313 42308=", "", 3},
      {"00228 19843 08509 88999 77250 27545 66200 28540=", "", 4},
      {"00228 19843 08509 88999 31313=", "Нет максимального ветра 31313 Стр:  1 Кол: 60 TTAA\n", 2},
      {"00228 19843 08509 88/// 73762 24025 77999=",
       "Пропуск давления 88/// Стр:  1 Кол: 54 TTAA\n", 3},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    f.Decode(PartA + c.groups);
    EXPECT_EQ(f.Protocol(), c.protocol) << c.groups;
    EXPECT_EQ(f.record.LevelCount, c.levels) << c.groups;
  }
}

TEST_F(Parts, ShearGroupsFollowTheirMaximumWind) {
  const std::string telegram = PartA + "00228 19843 08509 88999 77250 27545 41020 66200 28540=";
  EXPECT_TRUE(Decode(telegram));
  const SoundingRecord& r = record;
  ASSERT_EQ(r.ShearCount, 1);
  EXPECT_EQ(r.Shear(1).Pressure, 2500);
  // 41020 is split after its 4: 10 for the layer below the maximum and 20 for the one above.
  EXPECT_EQ(r.Shear(1).ShearBelow, 10);
  EXPECT_EQ(r.Shear(1).ShearAbove, 20);
  EXPECT_EQ(Find(2500)->WindDir, 275);
  EXPECT_EQ(Find(2500)->WindSpeed, 24);  // 45 knots
  EXPECT_EQ(Find(2000)->WindDir, 285);
  EXPECT_EQ(Find(2000)->Flags, lfMaxWind);
  // Decoded again into the same record: no second entry, and 66200 is still read.
  ClearOutputs();
  EXPECT_TRUE(Decode(telegram));
  EXPECT_EQ(r.ShearCount, 1);
  EXPECT_EQ(Protocol(), "");
  // The count belongs to one decoding: 77250 and 66200 give 2 again, not 4.
  EXPECT_EQ(decoding.MaxWindCount, 2);
}

TEST_F(Parts, AFourthShearEntryIsAFault) {
  SoundingRecord& r = record;
  // Fills the three shear entries, with 250 hPa among them, to tell a known pressure from a new
  // one.
  r.ShearCount = 3;
  r.Shear(1) = WindShear{3000, 1, 1};
  r.Shear(2) = WindShear{2500, 2, 2};
  r.Shear(3) = WindShear{2000, 3, 3};
  EXPECT_TRUE(Decode(PartA + "00228 19843 08509 88999 77250 27545 41020 66200 28540="));
  EXPECT_EQ(Protocol(), "");  // 250 hPa is known: passed over
  // The entry already held is not overwritten: 2 stays, not the 10 of 41020.
  EXPECT_EQ(r.Shear(2).ShearBelow, 2);
  ClearOutputs();
  // 213 hPa is in none of the three entries, so 41812 would need a fourth. The decoding ends
  // there, before 66200.
  EXPECT_FALSE(Decode(PartA + "00228 19843 08509 88999 77213 25083 41812 66200 28540="));
  EXPECT_EQ(Protocol(), "Слишком много групп 4vvvv 41812 Стр:  2 Кол:  1 TTAA\n");
  EXPECT_EQ(Find(2000)->Flags, lfMaxWind);  // from the first decoding only
  EXPECT_EQ(r.ShearCount, 3);
}

TEST_F(Parts, AMissingSurfacePressureIsStoredUnderNoValue) {
  EXPECT_FALSE(Decode("TTAA 61001 83746 99/// 21450 09004 00228 19843 08509 88999 77999="));
  EXPECT_EQ(Protocol(), "Пропуск давления 99/// Стр:  1 Кол: 18 TTAA\n");
  // One missing pressure leaves two marks: the decoder's surface pressure becomes NoSurface, while
  // the level goes into the record under NoValue.
  EXPECT_EQ(decoder.SurfacePressure(), NoSurface);
  ASSERT_NE(Find(NoValue), nullptr);
  EXPECT_EQ(Find(NoValue)->Flags, lfSurface);
  EXPECT_EQ(Find(NoValue)->Height, GaleaoHeight);
}

TEST_F(Parts, PartCStartsWhereItsOwnSurfacesStart) {
  // Part C may begin with the tropopause, without a standard surface before it. 88426 is 42.6 hPa.
  EXPECT_TRUE(Decode("TTCC 61003 83746 88426 64975 06513 77999="));
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(Find(426)->Flags, lfTropopause);  // tenths of hPa in part C
  ClearOutputs();
  EXPECT_TRUE(Decode("TTCC 61003 83746 50077 61177 09012 30391 60178 12014 88999 77999="));
  EXPECT_EQ(Protocol(), "");
  // Part C codes heights in tens of metres without the leading figure: 077 is 770 m, plus 20000 m.
  EXPECT_EQ(Find(500)->Height, 20770);
  ClearOutputs();
  EXPECT_FALSE(Decode("TTCC 61009 83746 70874 73365 30014 88999 77999="));
  EXPECT_EQ(Protocol(), "Ошибка Id в группе YYGGId 61009 Стр:  1 Кол:  6 TTCC\n");
}

// A jet of 154 kt keeps the 5 of its direction: the limit in knots is that of 150 m/s.
TEST_F(Parts, AJetOfMoreThan150KnotsIsNoFault) {
  // 24654 is dd 24 and fff 654. Of the 654, 500 stands for 5 degrees, which leaves 245 degrees and
  // 154 knots.
  EXPECT_TRUE(Decode(PartA + "00228 19843 08509 88999 77250 24654 41020="));
  EXPECT_EQ(Protocol(), "");
  const SoundingLevel* jet = Find(2500);
  ASSERT_NE(jet, nullptr);
  EXPECT_EQ(jet->WindDir, 245);
  EXPECT_EQ(jet->WindSpeed, 82);  // 154 / 1.873
  EXPECT_EQ(jet->CodedSpeed, 154);
  EXPECT_EQ(jet->CodedUnit, SpeedUnit::Knots);
  EXPECT_EQ(record.Shear(1).Unit, SpeedUnit::Knots);
  EXPECT_NE(Observations().find("\n 250.0     *    *     * 245  82 M\n"), std::string::npos)
      << Observations();
}

TEST_F(Parts, TheMaximumWindWarningComparesTheCodedSpeeds) {
  // YY 11 is day 11 in metres a second, 61 the same day in knots. 30 m/s draws no warning, 35
  // does.
  struct Case {
    std::string telegram;
    std::string protocol;
  } cases[] = {
      // 35 m/s and no maximum wind: the fault and the warning.
      {"TTAA 11001 83746 99026 21450 09035 00228 19843 08509 88999=",
       "Нет максимального ветра     = Стр:  1 Кол: 55 TTAA\nНет максимального ветра в TTAA\n"},
      {"TTAA 11001 83746 99026 21450 09030 00228 19843 08509 88999=",
       "Нет максимального ветра     = Стр:  1 Кол: 55 TTAA\n"},
      // 35 knots are 19 m/s: still above 30 as coded.
      {"TTAA 61001 83746 99026 21450 09035 00228 19843 08509 88999 77999=",
       "Нет максимального ветра в TTAA\n"},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    // A fault line carries a position and so contains "Стр"; the warning line has none.
    const bool fault = c.protocol.find("Стр") != std::string::npos;
    EXPECT_EQ(f.Decode(c.telegram), !fault) << c.telegram;  // the warning leaves the result
    EXPECT_EQ(f.Protocol(), c.protocol) << c.telegram;
  }
}

// Part B: surface 1026 hPa, then the given groups.
const std::string PartB = "TTBB 61008 83746 00026 21450 ";

TEST_F(Parts, SignificantLevelsAreNumberedOneToNineAndAgain) {
  std::string ten = PartB;
  const char* pressures[] = {"990", "980", "970", "960", "950", "940", "930", "920", "910", "900"};
  for (int i = 0; i < 10; ++i) {
    // The figure runs 1 to 9 and starts again: i = 8 gives 99910, i = 9 gives 11900. Doubling it
    // makes the pair that opens each level.
    const char figure = static_cast<char>('1' + i % 9);
    ten += std::string(2, figure) + pressures[i] + " 10800 ";
  }
  EXPECT_TRUE(Decode(ten + "21212 00026 09004 31313 42308 82331 41414 856//="));
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(Levels(), 11);
  EXPECT_EQ(Find(9000)->Flags, lfSigTemp);
  // Both sections name 1026 hPa in a 00 group, and the two meet in one level that carries the
  // flags of both.
  EXPECT_EQ(Find(10260)->Flags, lfSurface | lfSigTemp | lfSigWind);
  const SoundingRecord& r = record;
  EXPECT_EQ(r.InstrumentGroup.View(), "42308");
  EXPECT_EQ(r.LaunchTimeGroup.View(), "82331");
  EXPECT_EQ(r.CloudGroup.View(), "856//");
}

TEST_F(Parts, PartBAndDFaults) {
  // A wrong level number ends the decoding, while a wrong pressure order is reported and the level
  // kept: 22920 after 11915 still makes three levels. A group whose first two figures differ, such
  // as 10842, ends the temperature section, so the wind section and 41414 are both reported
  // missing at that one group.
  struct Case {
    std::string telegram;
    // When set, 31313 must be present, complete and well formed; otherwise its absence or odd
    // groups pass unreported. 41414 is looked for after a wind section in both modes.
    bool strict;
    std::string protocol;
    // A significant level without pressure is not stored: 22/// 10800 between 915 and 842 hPa
    // leaves three levels, the surface included.
    int levels;
  } cases[] = {
      {"TTDD 6100/ 83746 00895 74962=", false,
       "Сбой нумерации о.т. TU 00895 Стр:  1 Кол: 18 TTDD\n", 0},
      {PartB + "11915 13407 33842 10800=", false,
       "Сбой нумерации о.т. TU 33842 Стр:  1 Кол: 42 TTBB\n", 2},
      {PartB + "11915 13407 10842 10800=", false,
       "Нет о.т. ветра 10842 Стр:  1 Кол: 42 TTBB\nНет 41414 10842 Стр:  1 Кол: 42 TTBB\n", 2},
      {"TTBB 61008 83746 11915 13407=", false,
       "Ошибка в группе 00P0P0P0 TU части B 11915 Стр:  1 Кол: 18 TTBB\n", 0},
      {PartB + "21212 11949 09011=", false,
       "Ошибка в группе 00P0P0P0 DV части B 11949 Стр:  1 Кол: 36 TTBB\n", 1},
      {PartB + "21212 00026 09004 22919 08020=", false,
       "Сбой нумерации о.т. DV 22919 Стр:  1 Кол: 48 TTBB\n", 1},
      {PartB + "11915 13407 22920 10800=", false,
       "Нарушен порядок давлений  22920 Стр:  1 Кол: 42 TTBB\n", 3},
      // A level without pressure: silent when it has no values either.
      {PartB + "11915 13407 22/// ///// 21212 00026 09004 31313 42308 82331 41414 856//=", false,
       "", 2},
      {PartB + "11915 13407 22/// 10800 33842 10800=", false,
       "Пропуск давления 10800 Стр:  1 Кол: 48 TTBB\n", 3},
      {PartB + "21212 00026 09004 11/// 08020=", false,
       "Пропуск давления 08020 Стр:  1 Кол: 54 TTBB\nНет 41414     = Стр:  1 Кол: 55 TTBB\n", 1},
      // Ends after the temperature section: nothing later is checked.
      {PartB + "11915 13407=", false, "", 2},
      // Ends after a wind level: the regional sections are missing.
      {PartB + "21212 00026 09004 11949 09011=", false, "Нет 41414     = Стр:  1 Кол: 55 TTBB\n",
       2},
      {PartB + "21212 00026 09004 11949 09011=", true,
       "Нет 31313     = Стр:  1 Кол: 55 TTBB\nНет 41414     = Стр:  1 Кол: 55 TTBB\n", 2},
      {PartB + "21212 00026 09004 41414 856//=", false, "", 1},
      {PartB + "21212 00026 09004 41414 856//=", true,
       "Нет 31313 41414 Стр:  1 Кол: 48 TTBB\nНеполностью 31313 41414 Стр:  1 Кол: 48 TTBB\n", 1},
      {PartB + "21212 00026 09004 31313 41414 856//=", true,
       "Неполностью 31313 41414 Стр:  1 Кол: 54 TTBB\n", 1},
      {PartB + "21212 00026 09004 31313 92308 72331 41414 856//=", true,
       "31313 srrss 92308 Стр:  1 Кол: 54 TTBB\n31313 XXXXX 8???? 72331 Стр:  1 Кол: 60 TTBB\n", 1},
      {PartB + "21212 00026 09004 31313 92308 72331 41414 856//=", false, "", 1},
      {PartB + "21212 00026 09004 31313 42308=", true,
       "Неполностью 31313     = Стр:  1 Кол: 55 TTBB\nНет 41414     = Стр:  1 Кол: 55 TTBB\n", 1},
      {PartB + "21212 00026 09004 31313 42308 82331 41414=", false,
       "Не полностью 41414     = Стр:  1 Кол: 67 TTBB\n", 1},
      // 99990: no wind levels; the group examined next is 99990 itself.
      {PartB + "21212 99990 31313 42308 82331 41414 856//=", false,
       "Нет 41414 99990 Стр:  1 Кол: 36 TTBB\n", 1},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    f.settings.Strict31313 = c.strict;
    // Unlike the maximum wind warning, any line in this table makes the result false.
    EXPECT_EQ(f.Decode(c.telegram), c.protocol.empty() && c.levels > 0) << c.telegram;
    EXPECT_EQ(f.Protocol(), c.protocol) << c.telegram;
    EXPECT_EQ(f.record.LevelCount, c.levels) << c.telegram;
  }
}

TEST_F(Parts, RegionalGroupsAreReplacedByEachPartB) {
  SoundingRecord& r = record;
  // Groups of an earlier part B that the next one does not repeat; they must not remain beside the
  // new cloud group.
  r.InstrumentGroup.Assign("11111");
  r.LaunchTimeGroup.Assign("81111");
  EXPECT_TRUE(Decode(PartB + "21212 00026 09004 41414 856//="));
  EXPECT_TRUE(r.InstrumentGroup.Empty());
  EXPECT_TRUE(r.LaunchTimeGroup.Empty());
  EXPECT_EQ(r.CloudGroup.View(), "856//");
  // A part B that stops before its sections leaves them.
  EXPECT_FALSE(Decode("TTBB 61008 83746 11915 13407="));
  EXPECT_EQ(r.CloudGroup.View(), "856//");
}

TEST_F(Parts, PartDPressuresAreInTenths) {
  // Part D has no 00 surface group: both sections start at 11. Its 975 is 97.5 hPa, whereas 915 in
  // part B is 915 hPa.
  EXPECT_TRUE(Decode("TTDD 6100/ 83746 11975 74962 21212 11946 26525="));
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(Find(975)->Flags, lfSigTemp);
  EXPECT_EQ(Find(946)->WindDir, 265);
  EXPECT_EQ(Find(946)->WindSpeed, 13);
}

TEST_F(Parts, AMissingPartBSurfacePressureKeepsTheLastOne) {
  decoder.SurfacePressure() = 9000;  // left by an earlier decoding
  // 00/// does not replace the kept 9000, so 915 hPa, which is 9150, lies above it and breaks the
  // pressure order.
  EXPECT_FALSE(Decode("TTBB 61008 83746 00/// 21450 11915 13407 22842 10800=", GaleaoContext()));
  EXPECT_EQ(Protocol(),
            "Пропуск давления 00/// Стр:  1 Кол: 18 TTBB\n"
            "Нарушен порядок давлений  11915 Стр:  1 Кол: 30 TTBB\n");
  EXPECT_EQ(decoder.SurfacePressure(), 9000);
  // The level is stored under NoSurface here, while part A stores one without pressure under
  // NoValue.
  ASSERT_NE(Find(NoSurface), nullptr);
  EXPECT_EQ(Find(NoSurface)->Flags, lfSurface | lfSigTemp);
  EXPECT_EQ(Find(NoSurface)->Height, GaleaoHeight);
}

TEST_F(Parts, TheDriverRecognisesThePartByItsName) {
  // "TTAA=" separates the two flags: the name is known, so the station line is written, but the
  // record is empty and the result false. An unknown name gives neither.
  struct Case {
    std::string telegram;
    bool heading;  // the Observations line of the station and part
    bool result;
  } cases[] = {
      {"", false, false},
      {"   \n\n", false, false},
      {"TTAB 61001 83746", false, false},
      {"12345 61001", false, false},
      {"TT1A", false, false},
      {"\x92\x92\x81\x81 61008 83746 00026 21450=", true, true},  // Cyrillic letters
      {"TTAA=", true, false},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    EXPECT_EQ(f.Decode(c.telegram), c.result) << c.telegram;
    // The raw text begins with the bell even for an empty telegram. Protocol(), used by the other
    // checks, leaves it out.
    EXPECT_EQ(f.protocol.Text().substr(0, 1), "\x07");
    EXPECT_EQ(f.Observations().empty(), !c.heading) << c.telegram;
  }
  DecoderFixture cyrillic;
  cyrillic.Decode("\x92\x92\x81\x81 61008 83746 00026 21450=");
  // PartIndex 1 is part B: the Cyrillic name leads to the same part as TTBB.
  EXPECT_EQ(cyrillic.decoding.Header.PartIndex, 1);
  EXPECT_EQ(cyrillic.record.LevelCount, 1);
}

TEST_F(Parts, EveryProtocolLineOfADecodingFollowsItsBell) {
  Decode(PartA + "00228 19843 08509 88999 77550 27545=");
  EXPECT_EQ(protocol.Text().find('\x07'), 0u);
  EXPECT_EQ(protocol.Text().find('\x07', 1), std::string::npos);
  // The outputs were not cleared, so this adds to the text of the first decoding. A decoding
  // without faults adds its bell and no line.
  Decode(PartA + "00228 19843 08509 88999 77999=");
  EXPECT_EQ(protocol.Text().back(), '\x07');  // written without a line end
}

TEST_F(Parts, AnEmptyPartReportsTheRecordAgain) {
  EXPECT_FALSE(Decode("TTAA="));
  EXPECT_EQ(Observations(), "83746 GALEAO TTAA\n");
  ASSERT_TRUE(Decode(PartA + "88999 77999=") || Levels() == 1);
  ClearOutputs();
  EXPECT_TRUE(Decode("TTAA="));  // no fault, and the record holds a level
  // The level line gives pressure, temperature, depression, height, direction, speed and kind:
  // 21450 is 21.4 with a depression of 5.0, and 09004 is 90 degrees with 4 knots, 4 / 1.873 = 2
  // m/s.
  EXPECT_EQ(Observations(),
            "83746 GALEAO TTAA\n"
            "261111/00 \n"
            "1026.0  21.4  5.0     6  90   2 S\n");
}

TEST_F(Parts, TheResultLineGivesTheTermOrOnlyTheLevelCount) {
  const TelegramContext march{83746, "GALEAO", 5, 3, 1996, 0};
  EXPECT_TRUE(Decode("TTBB 05008 83746 00026 21450=", march));
  EXPECT_EQ(Observations(), "83746 GALEAO TTBB\n960305/00 \n1026.0  21.4  5.0     6   *   * ST\n");
  ClearOutputs();
  // With the results off, the number of levels takes the place of the date line and the level
  // lines.
  settings.ResultsOutput = false;
  EXPECT_TRUE(Decode("TTBB 05008 83746 00026 21450=", march));
  EXPECT_EQ(Observations(), "83746 GALEAO TTBB\n1\n");
  ClearOutputs();
  settings.ResultsOutput = true;
  // The last value, 3, is printed as 18, in line with terms six hours apart, and the year 2000 as
  // 00.
  const TelegramContext term18{83746, "GALEAO", 5, 12, 2000, 3};
  Decode("TTBB 05008 83746 00026 21450=", term18);
  EXPECT_EQ(Observations().substr(0, 28), "83746 GALEAO TTBB\n001205/18 ");
}

}  // namespace
}  // namespace zontal
