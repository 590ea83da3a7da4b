#include "decode/level_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "decoder_fixture.h"
#include "util/cp866.h"

namespace zontal {
namespace {

using testing::ScriptedBoxes;

// The level store over an empty record; the current group stands in columns 6 to 10 of line 1.
struct StoreFixture {
  explicit StoreFixture(int level_limit = ClassicLevelLimit, MergeRules rules = {})
      : store{scanner, sounding, boxes, level_limit, rules} {
    GroupPlace place;
    place.Group.Assign("12345");
    place.ColPos = 10;
    scanner.ReturnTo(place);
  }
  // Stores a level of the given values and kinds.
  void Store(int16_t p, int16_t t, uint8_t kinds, int16_t d = 21, int16_t h = NoValue,
             int16_t dir = NoValue, int16_t speed = NoValue) {
    store.StoreLevel(DecodedLevel{p, t, d, h, dir, speed}, kinds);
  }
  std::vector<int> Pressures() const {
    std::vector<int> p;
    for (int i = 1; i <= sounding.LevelCount; ++i)
      p.push_back(sounding.Level(i).Pressure);
    return p;
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> q;
    for (const auto& text : boxes.questions)
      q.push_back(Cp866ToUtf8(text));
    return q;
  }
  std::string Faults() const { return Cp866ToUtf8(protocol.Text()); }

  TelegramBuffer buffer;
  MemoryTextOutput protocol;
  Scanner scanner{buffer, protocol, false, 1};
  SoundingRecord sounding;
  ScriptedBoxes boxes;
  LevelStore store;
};

using Pressures = std::vector<int>;

TEST(LevelStore, KeepsOnePlacePerPressureInDecreasingOrder) {
  StoreFixture f;
  // The first three arrive unsorted: 10000 has to go in front of 8500, and 7000 behind it.
  f.Store(8500, 900, lfStandard);
  f.Store(10000, 1000, lfStandard);
  f.Store(7000, 950, lfStandard);
  EXPECT_EQ(f.Pressures(), (Pressures{10000, 8500, 7000}));
  f.Store(100, 800, lfSigTemp);     // below all: appended
  f.Store(10500, 1100, lfSurface);  // above all: first
  f.Store(9250, 980, lfStandard);   // between
  EXPECT_EQ(f.Pressures(), (Pressures{10500, 10000, 9250, 8500, 7000, 100}));
  const SoundingLevel& l = f.sounding.Level(3);
  EXPECT_EQ(l.Temperature, 980);
  EXPECT_EQ(l.DewDepression, 21);
  EXPECT_EQ(l.Flags, lfStandard);
  EXPECT_EQ(f.boxes.questions.size(), 0u);
}

TEST(LevelStore, AnyOrderOfArrivalGivesTheSameLevels) {
  // Parts come downwards, one after another or interleaved, upwards or again: every order
  // leaves each pressure once, in decreasing order, with the kinds of all its arrivals.
  const std::vector<int16_t> downwards = {10000, 9250, 8500, 7000, 5000, 4000, 3000, 2500};
  const std::vector<int16_t> between = {9900, 9000, 8500, 6000, 4000, 2600, 100};
  const std::vector<std::vector<int16_t>> orders = {
      [&] {  // part A, then part B
        auto o = downwards;
        o.insert(o.end(), between.begin(), between.end());
        return o;
      }(),
      [&] {  // part B, then part A
        auto o = between;
        o.insert(o.end(), downwards.begin(), downwards.end());
        return o;
      }(),
      {100, 2500, 2600, 3000, 4000, 5000, 6000, 7000, 8500, 9000, 9250, 9900, 10000},
      {5000, 10000, 100, 8500, 2500, 9900, 3000, 9250, 2600, 7000, 9000, 4000, 6000, 8500, 100},
  };
  const Pressures want = {10000, 9900, 9250, 9000, 8500, 7000, 6000,
                          5000,  4000, 3000, 2600, 2500, 100};
  for (const auto& order : orders) {
    // The first arrival of a pressure is a standard level, a second a significant one.
    StoreFixture f(MaxLevels);
    std::set<int16_t> seen;
    for (int16_t p : order)
      f.Store(p, 900, seen.insert(p).second ? lfStandard : lfSigTemp);
    EXPECT_EQ(f.Pressures(), want);
    for (int k = 1; k <= f.sounding.LevelCount; ++k) {
      const SoundingLevel& l = f.sounding.Level(k);
      const bool twice = std::count(order.begin(), order.end(), l.Pressure) > 1;
      EXPECT_EQ(l.Flags, twice ? lfStandard | lfSigTemp : lfStandard) << l.Pressure;
    }
    EXPECT_EQ(f.Faults(), "");
  }
}

TEST(LevelStore, EqualValuesOnlyAddTheKinds) {
  StoreFixture f;
  f.Store(8500, 877, lfSigTemp, 21, NoValue, NoValue, NoValue);
  f.Store(8500, 877, lfStandard, 21, 1490, 270, 15);  // missing values are filled silently
  ASSERT_EQ(f.sounding.LevelCount, 1);
  const SoundingLevel& l = f.sounding.Level(1);
  // Kinds are bit flags joined by OR, so the level remembers both reports.
  EXPECT_EQ(l.Flags, lfSigTemp | lfStandard);
  EXPECT_EQ(l.Height, 1490);
  EXPECT_EQ(l.WindDir, 270);
  EXPECT_EQ(l.WindSpeed, 15);
  EXPECT_EQ(f.boxes.questions.size(), 0u);
  EXPECT_EQ(f.Faults(), "");
}

TEST(LevelStore, AStoredMissingValueIsReplacedWhateverComes) {
  StoreFixture f;
  // Both signs of NoValue count as missing in a stored level. Here -NoValue gives way even to
  // NoValue, so after the second store the temperature is still missing, but no question was
  // asked.
  f.Store(8500, -NoValue, lfSigTemp, NoValue);
  f.Store(8500, NoValue, lfSigTemp, 30);
  EXPECT_EQ(f.sounding.Level(1).Temperature, NoValue);
  EXPECT_EQ(f.sounding.Level(1).DewDepression, 30);
  f.Store(8500, 880, lfSigTemp, 30);
  EXPECT_EQ(f.sounding.Level(1).Temperature, 880);
  EXPECT_EQ(f.boxes.questions.size(), 0u);
}

TEST(LevelStore, AConflictAsksTheOperator) {
  // 850 hPa at -12.3 from part B; part A brings -12.0.
  for (Answer answer : {Answer::OK, Answer::Cancel, Answer::No}) {
    StoreFixture f;
    f.boxes.fallback = answer;
    f.Store(8500, 877, lfSigTemp);
    f.Store(8500, 880, lfStandard);
    EXPECT_EQ(f.Questions(), (std::vector<std::string>{" 850.0?T -123<=-120"}));
    EXPECT_EQ(f.boxes.kinds.at(0), BoxKind::Confirmation);
    EXPECT_EQ(f.boxes.buttons_seen.at(0), mbOKCancel);
    EXPECT_EQ(f.sounding.Level(1).Temperature, answer == Answer::OK ? 880 : 877);
    EXPECT_EQ(f.Faults(), answer == Answer::OK ? "" : " 850.0T<>-123 12345 Стр:  1 Кол:  6 TTBB\n");
    EXPECT_EQ(f.scanner.Faulted(), answer != Answer::OK);
    EXPECT_EQ(f.sounding.Level(1).Flags, lfSigTemp | lfStandard);  // either way
  }
}

TEST(LevelStore, QuestionsAndFaultsOfEveryField) {
  StoreFixture f;
  f.Store(10000, 1050, lfStandard, 12, 110, 270, 15);
  f.Store(10000, 1052, lfSurface, 14, 115, 275, 16);
  EXPECT_EQ(f.Questions(), (std::vector<std::string>{
                               "1000.0?T 50<=52",
                               "1000.0?dD 12<=14",
                               "1000.0?H 110<=115",
                               "1000.0?D 270<=275",
                               "1000.0?V 15<=16",
                           }));
  EXPECT_EQ(f.Faults(),
            "1000.0T<>50 12345 Стр:  1 Кол:  6 TTBB\n"
            "1000.0dD<>12 12345 Стр:  1 Кол:  6 TTBB\n"
            "1000.0H<>110 12345 Стр:  1 Кол:  6 TTBB\n"
            "1000.0D<>270 12345 Стр:  1 Кол:  6 TTBB\n"
            "1000.0V<>15 12345 Стр:  1 Кол:  6 TTBB\n");
}

// A later report without a value (9999, the temperature -9999 as well) asks nothing, whatever
// the answer would be, and keeps the stored value.
TEST(LevelStore, AMissingNewValueNeverConflictsNorReplaces) {
  for (Answer answer : {Answer::OK, Answer::Cancel}) {
    StoreFixture f;
    f.boxes.fallback = answer;
    f.Store(9250, 1050, lfStandard, 12, 746, 270, 15);
    f.Store(9250, NoValue, lfSurface, NoValue, NoValue, NoValue, NoValue);
    f.Store(9250, -NoValue, lfSurface, -NoValue, NoValue, NoValue, NoValue);
    EXPECT_EQ(f.Questions(), std::vector<std::string>{});
    EXPECT_EQ(f.Faults(), "");
    const SoundingLevel& l = f.sounding.Level(1);
    EXPECT_EQ((std::vector<int>{l.Temperature, l.DewDepression, l.Height, l.WindDir, l.WindSpeed}),
              (std::vector<int>{1050, 12, 746, 270, 15}));
    EXPECT_EQ(l.Flags, lfStandard | lfSurface);
  }
}

// Pairs of values that parts of one sounding of the GTS half day give for one level: within one
// reporting step they are no conflict with the bulletin setting, and the standard part's
// value is kept; beyond it the operator is asked as ever.
TEST(LevelStore, ValuesWithinOneReportingStepAreNoConflictWithTheSetting) {
  struct Case {
    const char* field;
    int stored, fresh;  // as the question shows them
    bool within;
  };
  const Case cases[] = {
      {"T", 146, 144, true}, {"T", -449, -451, true}, {"T", 146, 143, false},
      {"dD", 37, 36, true},  {"dD", 160, 150, true},  {"dD", 50, 60, true},
      {"dD", 37, 35, false}, {"dD", 160, 140, false}, {"H", 33, 38, true},
      {"H", 33, 39, false},  {"D", 250, 245, true},   {"D", 355, 0, true},
      {"D", 85, 65, false},  {"V", 8, 7, true},       {"V", 5, 3, false},
  };
  for (const Case& c : cases) {
    for (const bool standard_later : {true, false}) {
      SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.stored) + " " +
                   std::to_string(c.fresh) + (standard_later ? " standard later" : ""));
      StoreFixture f(ClassicLevelLimit, MergeRules{true});
      f.boxes.fallback = Answer::Cancel;
      DecodedLevel first{7000, 1000, 10, 3000, 250, 8};
      DecodedLevel second = first;
      const std::string field = c.field;
      int16_t DecodedLevel::*member = field == "T"    ? &DecodedLevel::Temperature
                                      : field == "dD" ? &DecodedLevel::DewDepression
                                      : field == "H"  ? &DecodedLevel::Height
                                      : field == "D"  ? &DecodedLevel::WindDir
                                                      : &DecodedLevel::WindSpeed;
      const int offset = field == "T" ? 1000 : 0;
      first.*member = static_cast<int16_t>(c.stored + offset);
      second.*member = static_cast<int16_t>(c.fresh + offset);
      // Part B's significant level and part A's standard surface, in either order; the
      // height is compared between two standard reports (A and its repetition).
      const uint8_t standard = lfStandard;
      const uint8_t sig = field == "T" || field == "dD" ? lfSigTemp : lfSigWind;
      const uint8_t first_kinds = field == "H" || !standard_later ? standard : sig;
      const uint8_t second_kinds = field == "H" || standard_later ? standard : sig;
      f.store.StoreLevel(first, first_kinds);
      f.store.StoreLevel(second, second_kinds);
      EXPECT_EQ(f.boxes.questions.size(), c.within ? 0u : 1u);
      const int kept = f.sounding.Level(1).*(field == "T"    ? &SoundingLevel::Temperature
                                             : field == "dD" ? &SoundingLevel::DewDepression
                                             : field == "H"  ? &SoundingLevel::Height
                                             : field == "D"  ? &SoundingLevel::WindDir
                                                             : &SoundingLevel::WindSpeed);
      // Kept: the standard part's value (the first of two standard reports); Cancel keeps the
      // stored one.
      const bool take_fresh = c.within && field != "H" && standard_later;
      EXPECT_EQ(kept - offset, take_fresh ? c.fresh : c.stored);
    }
  }
  // Without the setting every difference is asked.
  StoreFixture classic;
  classic.Store(7000, 1146, lfSigTemp);
  classic.Store(7000, 1144, lfStandard);
  EXPECT_EQ(classic.Questions(), (std::vector<std::string>{" 700.0?T 146<=144"}));
}

TEST(LevelStore, KindsThatDoNotCarryAValuePassItOver) {
  StoreFixture f;
  // The first store fills every field, so a later NoValue would raise a question wherever its kind
  // did not exclude that field.
  f.Store(2500, 566, lfStandard, 47, 10940, 265, 21);
  f.Store(2500, NoValue, lfMaxWind, NoValue, NoValue, 265, 21);  // no T, dD, H
  f.Store(2500, 566, lfSigTemp, 47, NoValue, NoValue, NoValue);  // no H, D, V
  f.Store(2500, NoValue, lfSigWind, NoValue, NoValue, 265, 21);  // no T, dD, H
  f.Store(2500, 566, lfTropopause, 47, NoValue, 265, 21);        // no H
  EXPECT_EQ(f.boxes.questions.size(), 0u);
  EXPECT_EQ(f.Faults(), "");
  EXPECT_EQ(f.sounding.Level(1).Flags,
            lfStandard | lfMaxWind | lfSigTemp | lfSigWind | lfTropopause);
  // A maximum wind still asks about the wind, a significant temperature about T.
  f.Store(2500, 566, lfMaxWind, 47, NoValue, 270, 21);
  f.Store(2500, 570, lfSigTemp, 47, NoValue, NoValue, NoValue);
  EXPECT_EQ(f.Questions(), (std::vector<std::string>{" 250.0?D 265<=270", " 250.0?T -434<=-430"}));
}

// 90 levels without the bulletin setting, 255 (all that LevelCount holds) with it.
TEST(LevelStore, APressureBeyondTheLimitIsDroppedWhileKnownOnesStillMerge) {
  for (const int limit : {ClassicLevelLimit, MaxLevels}) {
    SCOPED_TRACE(limit);
    StoreFixture f(limit);
    for (int i = 0; i < limit; ++i)
      f.Store(static_cast<int16_t>(10000 - 10 * i), 1000, lfSigTemp);
    ASSERT_EQ(f.sounding.LevelCount, limit);
    f.Store(5, 1000, lfSigTemp);
    f.Store(10010, 1000, lfSigTemp);
    EXPECT_EQ(f.sounding.LevelCount, limit);
    EXPECT_EQ(f.Faults(),
              "Слишком много уровней в телеграмме 12345 Стр:  1 Кол:  6 TTBB\n"
              "Слишком много уровней в телеграмме 12345 Стр:  1 Кол:  6 TTBB\n");
    f.Store(9110, 1000, lfSigWind, 21, NoValue, 90, 5);
    EXPECT_EQ(f.sounding.Level(90).WindDir, 90);
    EXPECT_EQ(f.sounding.Level(90).Flags, lfSigTemp | lfSigWind);
    EXPECT_EQ(f.sounding.Level(1).Pressure, 10000);
    EXPECT_EQ(f.sounding.Level(limit).Pressure, 10000 - 10 * (limit - 1));
  }
}

// A record that grew beyond 90 levels while the setting was on keeps them when it is turned
// off, and takes no new pressure.
TEST(LevelStore, ARecordAboveTheLimitTakesNoNewPressure) {
  StoreFixture f(MaxLevels);
  for (int i = 0; i < 100; ++i)
    f.Store(static_cast<int16_t>(10000 - 10 * i), 1000, lfSigTemp);
  LevelStore classic{f.scanner, f.sounding, f.boxes, ClassicLevelLimit};
  classic.StoreLevel(DecodedLevel{5, 1000, 21, NoValue, NoValue, NoValue}, lfSigTemp);
  EXPECT_EQ(f.sounding.LevelCount, 100);
  EXPECT_EQ(f.Faults(), "Слишком много уровней в телеграмме 12345 Стр:  1 Кол:  6 TTBB\n");
}

// The coded speed and its unit stay with the speed they gave: kept with a kept speed, replaced
// with a replaced one, dropped when the level has no speed.
TEST(LevelStore, TheCodedSpeedGoesWithTheSpeed) {
  StoreFixture f;
  auto wind = [](int16_t p, int16_t speed, int16_t coded, SpeedUnit unit) {
    DecodedLevel v{p, NoValue, NoValue, NoValue, 270, speed};
    v.CodedSpeed = coded;
    v.CodedUnit = unit;
    return v;
  };
  auto coded = [&](int i) {
    const SoundingLevel& level = f.sounding.Level(i);
    return std::pair{level.CodedSpeed, level.CodedUnit};
  };
  f.store.StoreLevel(wind(10000, 5, 9, SpeedUnit::Knots), lfSigWind);
  EXPECT_EQ(coded(1), std::pair(int16_t{9}, SpeedUnit::Knots));
  // 10 kt also gives 5 m/s: no question, the first coded speed stays.
  f.store.StoreLevel(wind(10000, 5, 10, SpeedUnit::Knots), lfMaxWind);
  EXPECT_EQ(coded(1), std::pair(int16_t{9}, SpeedUnit::Knots));
  // 29 kt then 30 kt: 15 and 16 m/s; the operator takes the new value, its coded speed with it.
  f.store.StoreLevel(wind(9000, 15, 29, SpeedUnit::Knots), lfSigWind);
  f.boxes.answers = {Answer::OK, Answer::Cancel};
  f.store.StoreLevel(wind(9000, 16, 30, SpeedUnit::Knots), lfStandard);
  EXPECT_EQ(coded(2), std::pair(int16_t{30}, SpeedUnit::Knots));
  f.store.StoreLevel(wind(9000, 17, 33, SpeedUnit::Knots), lfStandard);  // kept: Cancel
  EXPECT_EQ(coded(2), std::pair(int16_t{30}, SpeedUnit::Knots));
  // A level without a speed has no coded speed, whatever the values carried.
  f.store.StoreLevel(wind(8000, NoValue, 12, SpeedUnit::MetresPerSecond), lfSigTemp);
  EXPECT_EQ(coded(3), std::pair(NoValue, SpeedUnit::Unknown));
  f.store.StoreLevel(wind(8000, 12, 12, SpeedUnit::MetresPerSecond), lfSigWind);
  EXPECT_EQ(coded(3), std::pair(int16_t{12}, SpeedUnit::MetresPerSecond));
}

}  // namespace
}  // namespace zontal
