// PILOT reports with the bulletin setting: the parts of the GTS half day of tests/data/gts as
// its reports read, their faults, and the join of their winds to the station's sounding.
#include <gtest/gtest.h>

#include <cmath>

#include "decode/hydrostatic.h"
#include "decode/pilot.h"
#include "decoder_fixture.h"

namespace zontal {
namespace {

// Key West (72201, 13 m), 13 July 2022, 00 UTC.
TelegramContext KeyWest() {
  return TelegramContext{72201, "KEY WEST", 13, 7, 2022, 0, 13};
}

const std::string KeyWestA =
    "TTAA 63001 72201 99014 32259 11504 00140 30057 11506 92829 23858\n"
    "10504 85563 18256 11506 70204 09457 11011 50592 06166 12516 40763\n"
    "17358 14017 30973 31559 14017 25100 41137 15515 20247 53744 18012\n"
    "15425 67158 15021 10665 69766 10523 88107 74959 11017 77999 31313\n"
    "44108 82302=\n";
const std::string KeyWestC =
    "TTCC 63001 72201 70879 65973 11018 50084 66174 09536 30405 54181\n"
    "06032 20664 54381 10540 10127 40989 06033 07372 36992 07049 88999\n"
    "77062 07564 420// 77141 09561 42025 31313 44108 82302=\n";
const std::string KeyWestPB =
    "PPBB 63008 72201 90/12 11504 11507 08005 90346 12004 10004 10506\n"
    "90789 09004 12004 09005 91023 12010 11508 11011 91468 11515 12514\n"
    "14014 919// 14016 92045 12016 11510 14015 9268/ 14016 16016 93013\n"
    "13522 16017 11517 93456 11018 13515 13514 938// 19521 94367 16014\n"
    "18018 15017 9489/ 15521 10515 95012 11516 11525 07518 95345 10021\n"
    "11017 09534 956// 10524=\n";
const std::string KeyWestPD =
    "PPDD 63008 72201 9579/ 12525 10521 96034 12525 11019 10517 9668/\n"
    "08026 10530 97012 09540 09048 08537 97567 10032 08525 09527 9789/\n"
    "05524 08524 98023 06530 08036 06547 98679 10042 09534 11040 99046\n"
    "10039 08542 09561 86012 11538 10027 06531 86456 06542 08032 06540\n"
    "86789 07050 06547 07564 870// 09057=\n";

struct PilotFixture : testing::DecoderFixture {
  PilotFixture() {
    settings.Bulletins = true;
    height = 13;
  }
  bool Decode(const std::string& text, TelegramContext context = KeyWest()) {
    return testing::DecoderFixture::Decode(text, context);
  }
  const PilotWind* Wind(int32_t altitude) const {
    for (int i = 1; i <= record.PilotWindCount(); ++i) {
      if (record.Pilot(i).AltitudeTens * 10 == altitude) return &record.Pilot(i);
    }
    return nullptr;
  }
  const SoundingLevel* Level(int pressure) const {
    for (int i = 1; i <= record.LevelCount; ++i) {
      if (record.Level(i).Pressure == pressure) return &record.Level(i);
    }
    return nullptr;
  }
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The section forms of parts B and D by altitude as the day sends them, each a report of the
// file: the winds kept and one of them (altitude in metres above sea level, 300 m a unit; 500 m
// in 8tnu1u2u3; 1tnu1u2u3 goes on above 99 units). Speeds in knots.
TEST(PilotReports, PartsBAndDOfTheGtsDay) {
  struct Case {
    const char* what;
    std::string telegram;
    int32_t index;
    int winds;
    int32_t altitude;
    int16_t dir, speed;
  };
  const Case cases[] = {
      {"surface as /, places left empty at the end", KeyWestPB, 72201, 40, 1200, 100, 2},
      {"surface coded 0",
       "PPBB 63008 72251 90012 15012 14019 12513 90346 09511 10010 07520\n"
       "90789 06019 06020 07023 91124 07007 03507 01014 91569 03513 03013\n"
       "01511 92034 05009 04511 04512 92569 07010 06514 07503 93038 30006\n"
       "31514 30020 950// 28505=\n",
       72251, 25, 300, 140, 10},
      {"surface, then altitude 0",
       "PPBB 63008 72493 90/01 28016 30010 28515 90234 22515 21518 19016\n"
       "90567 19515 19516 17018 9089/ 15020 15522 91012 14524 16518 16021\n"
       "91456 17024 17026 17525 9189/ 19017 17018 92014 18018 19019 19016\n"
       "925// 19014 9303/ 19025 21026 94079 21543 23032 21025 95023 21527\n"
       "21524 18523 9556/ 19519 18515=\n",
       72493, 33, 0, 300, 5},
      {"a wind without its altitude",
       "PPBB 63008 72317 90//2 24010 27511 23015 90345 22014 21514 22020\n"
       "90678 24517 26012 27512 909// 29011 91246 29514 29014 24510 918//\n"
       "22012 92013 29018 27512 26523 925// 27525 93035 25524 26531 25046\n"
       "94034 26546 25552 23546 948// 25546 95035 24544 26040 21024=\n",
       72317, 27, 600, 230, 8},
      {"1tnu1u2u3 after 999//",
       "PPDD 63008 72251 96023 00000 01516 08030 96456 10523 10013 11518\n"
       "9689/ 10013 09018 97025 09024 11527 08026 98015 06540 07045 09028\n"
       "989// 09046 99037 10043 09041 11542 999// 12527 1003/ 08518\n"
       "07033=\n",
       72251, 21, 30900, 70, 18},
      {"8tnu1u2u3: 500 m a unit",
       "PPDD 63008 72249 9579/ 02511 27503 96012 02511 09510 12504 96678\n"
       "11011 13012 09512 969// 13513 97012 14009 10514 10513 97345 13510\n"
       "08510 06518 9768/ 08023 07533 98013 08532 07024 08539 98457 09534\n"
       "08033 09539 99058 08531 09047 11538 86012 11026 13521 10519 86467\n"
       "05540 07039 07543=\n",
       72249, 32, 33500, 75, 23},
      {"8tnu1u2u3 repeating an altitude: the first wind there stands",
       "PPDD 63008 72797 9569/ 21532 22523 96012 23019 19015 19521 96345\n"
       "23513 30011 17010 966// 18510 97012 14506 11010 11517 97345 14510\n"
       "13010 15010 9779/ 26501 04010 98012 07517 08526 12022 98346 10514\n"
       "09027 13018 9879/ 08517 11027 99012 11521 11518 08011 99345 11022\n"
       "13517 13014 99789 08021 10020 07025 86002 10013 06511 06530 86244\n"
       "09019 07538 09028 86566 07518 09035 08028 8678/ 10041 09032=\n",
       72797, 41, 30000, 100, 7},
      {"Key West part D", KeyWestPD, 72201, 34, 22500, 100, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PilotFixture f;
    TelegramContext context = KeyWest();
    context.StationIndex = c.index;
    // Without a TEMP report of the station the winds wait for its heights: clean all the same.
    EXPECT_TRUE(f.Decode(c.telegram, context));
    EXPECT_EQ(f.Protocol(), "Нет высот TEMP для ветров PILOT: " + std::to_string(c.winds) + "\n");
    EXPECT_EQ(f.record.PilotWindCount(), c.winds);
    EXPECT_EQ(f.record.LevelCount, 0);
    const PilotWind* wind = f.Wind(c.altitude);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->WindDir, c.dir);
    EXPECT_EQ(wind->WindSpeed, c.speed);
    EXPECT_EQ(f.Observations(),
              std::to_string(c.index) + " KEY WEST " + c.telegram.substr(0, 4) + "\n");
  }
}

// Each kind of faulty group, in Key West's part B as the day sent it: the TEMP decoder's fault
// lines with the PILOT part's name.
TEST(PilotReports, AFaultyGroupOfEachKind) {
  struct Case {
    std::string telegram;
    const char* protocol;
  };
  const Case cases[] = {
      {Replace(KeyWestPB, "63008", "64008"),
       "Ошибка YY в группе YYGGId в части PPBB 64008 Стр:  1 Кол:  6 PPBB\n"},
      {Replace(KeyWestPB, "63008", "63/08"),
       "Ошибка GG в группе YYGGId в части PPBB 63/08 Стр:  1 Кол:  6 PPBB\n"},
      {Replace(KeyWestPB, "72201", "72202"),
       "Ошибка в группе IIiii части PPBB 72202 Стр:  1 Кол: 12 PPBB\n"},
      {Replace(KeyWestPB, "90346", "70346"),
       "Ошибка в группе 9tnu1u2u3 70346 Стр:  1 Кол: 42 PPBB\n"},
      {Replace(KeyWestPB, "11507", "37507"),
       "Ошибка или отсутсвует группа ddfff частиPPBB 37507 Стр:  1 Кол: 30 PPBB\n"},
      {Replace(KeyWestPB, "90346", "90316"),
       "Нарушен порядок высот  10004 Стр:  1 Кол: 54 PPBB\n"
       "Нет высот TEMP для ветров PILOT: 1\n"},
      {Replace(KeyWestPB, "956// 10524=", "956//="),
       "Ошибка или отсутсвует группа ddfff частиPPBB     = Стр:  6 Кол: 14 PPBB\n"},
      {"PPAA 63000 72201 44399 11504=\n", "Ошибка в группе 44nP1P1 44399 Стр:  1 Кол: 18 PPAA\n"},
      {"PPAA 63000 72201 44200 11504 10504=\n",
       "Нет максимального ветра     = Стр:  1 Кол: 31 PPAA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    PilotFixture f;
    ASSERT_TRUE(f.Decode(KeyWestA));
    f.ClearOutputs();
    EXPECT_FALSE(f.Decode(c.telegram));
    EXPECT_EQ(f.Protocol(), c.protocol);
  }
}

// The forms by pressure, which the day does not send: parts A and C by standard surface (part
// C up to Region IV's 1 hPa), a maximum wind with its shear, and part B's winds by pressure.
TEST(PilotReports, WindsByPressure) {
  PilotFixture f;
  EXPECT_TRUE(
      f.Decode("PPAA 63000 72201 44300 11504 11506 10504 55370 11506 11011 12516\n"
               "77250 15520 41010=\n"));
  EXPECT_EQ(f.Protocol(), "");
  EXPECT_TRUE(
      f.Decode("PPCC 63000 72201 44370 11018 09536 06032 44307 07049 07050 07051\n"
               "77999=\n"));
  EXPECT_TRUE(f.Decode("PPBB 63008 72201 21212 00014 11504 11850 12010 22700 11011=\n"));
  EXPECT_EQ(f.Protocol(), "");
  struct Expected {
    int pressure;
    int16_t dir, speed;
    uint8_t flags;
  };
  // Part B's winds at 850 and 700 hPa come after part A's at those pressures and replace them.
  const Expected levels[] = {
      {10140, 115, 2, lfSurface | lfSigWind},
      {10000, 115, 2, lfSigWind},
      {9250, 115, 3, lfSigWind},
      {8500, 120, 5, lfSigWind},
      {7000, 110, 6, lfSigWind},
      {5000, 110, 6, lfSigWind},
      {4000, 125, 9, lfSigWind},
      {2500, 155, 11, lfMaxWind},  // 15520: 155°, 20 knots
      {700, 110, 10, lfSigWind},
      {500, 95, 19, lfSigWind},
      {300, 60, 17, lfSigWind},
      {70, 70, 26, lfSigWind},
      {50, 70, 27, lfSigWind},
      {30, 70, 27, lfSigWind},
  };
  ASSERT_EQ(f.record.LevelCount, std::size(levels));
  for (const Expected& e : levels) {
    SCOPED_TRACE(e.pressure);
    const SoundingLevel* level = f.Level(e.pressure);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->WindDir, e.dir);
    EXPECT_EQ(level->WindSpeed, e.speed);
    EXPECT_EQ(level->Flags & ShownKinds, e.flags);
    EXPECT_TRUE(IsMissing(level->Temperature));
  }
  EXPECT_EQ(f.record.ShearCount, 0);  // the shear is checked, not kept
}

// Worked examples: Key West's part A has 1000 hPa at 140 m, 925 hPa at 829 m and 850 hPa at
// 1563 m. A wind at 1200 m lies between 925 and 850 hPa:
//   ln p = ln 925 + (1200 - 829) / (1563 - 829) × (ln 850 − ln 925), p = 886.30 hPa;
// one at 600 m between 1000 and 925 hPa: p = 1000 × (925/1000)^(460/689) = 949.28 hPa; one at
// 300 m: 1000 × (925/1000)^(160/689) = 982.06 hPa.
TEST(PilotJoin, AnAltitudeGetsItsPressureLinearInLnP) {
  const std::vector<HeightPoint> profile = {{10140, 13}, {10000, 140}, {9250, 829}, {8500, 1563}};
  EXPECT_EQ(PressureAtAltitude(profile, 1200), 8863);
  EXPECT_EQ(PressureAtAltitude(profile, 600), 9493);
  EXPECT_EQ(PressureAtAltitude(profile, 300), 9821);
  EXPECT_EQ(PressureAtAltitude(profile, 829), 9250);
  EXPECT_FALSE(PressureAtAltitude(profile, 1564));  // above the heights: left out
  EXPECT_FALSE(PressureAtAltitude(profile, 0));     // below the ground

  PilotFixture f;
  ASSERT_TRUE(f.Decode(KeyWestA));
  ASSERT_TRUE(f.Decode(KeyWestPB));
  struct Joined {
    int pressure;
    int16_t dir, speed;
  };
  for (const Joined& j : {Joined{8863, 100, 2}, Joined{9493, 80, 3}, Joined{9821, 115, 4}}) {
    SCOPED_TRACE(j.pressure);
    const SoundingLevel* level = f.Level(j.pressure);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->WindDir, j.dir);
    EXPECT_EQ(level->WindSpeed, j.speed);
    EXPECT_EQ(level->Flags, lfSigWind | lfJoinedWind);
    // The speed as coded goes with it, for the exports' true metres per second.
    EXPECT_EQ(level->CodedUnit, SpeedUnit::Knots);
    EXPECT_EQ(std::lround(level->CodedSpeed / 1.873), j.speed);
  }
  // The surface wind agrees with part A's (115°, 4 knots): part A's stays, nothing is asked.
  EXPECT_EQ(f.Level(10140)->Flags, lfSurface);
  EXPECT_TRUE(f.boxes.questions.empty());
  // Part A reaches 100 hPa at 16650 m; the wind at 16800 m waits for part C.
  EXPECT_EQ(f.Protocol(), "Нет высот TEMP для ветров PILOT: 1\n");
  EXPECT_EQ(JoinedLevels(f.record), 38);
  EXPECT_NE(f.Observations().find(" 886.3     *    *     * 100   2 W"), std::string::npos);
}

// The significant levels' heights are worked out between the standard surfaces: a level at 900
// hPa with the temperature of the layer moves the wind's pressure only a little.
TEST(PilotJoin, SignificantLevelsShareTheLayerBetweenTheirSurfaces) {
  SoundingRecord r;
  const auto add = [&](uint16_t p, int16_t t, int16_t h, uint8_t flags) {
    r.Level(++r.LevelCount) = SoundingLevel{p, t, 20, h, NoValue, NoValue, flags};
  };
  add(10000, 1200, 100, lfSurface | lfStandard);
  add(9000, 1150, NoValue, lfSigTemp);
  add(8500, 1100, 1500, lfStandard);
  const std::vector<HeightPoint> profile = HeightProfile(r);
  ASSERT_EQ(profile.size(), 3u);
  // The thickness 1000 to 900 hPa against 1000 to 850 hPa, scaled to the reported 1400 m.
  const double tv0 = VirtualTemperature(1000, 20, 18), tv1 = VirtualTemperature(900, 15, 13),
               tv2 = VirtualTemperature(850, 10, 8);
  const double lower = LayerThickness(1000, tv0, 900, tv1);
  const double whole = lower + LayerThickness(900, tv1, 850, tv2);
  EXPECT_NEAR(profile[1].Height, 100 + 1400 * lower / whole, 1e-9);
  EXPECT_EQ(profile[1].Pressure, 9000);
}

// The order of arrival does not matter: Key West's parts A and C and its PILOT parts B and D in
// any order make the same record, and part B of the TEMP report (with its winds by pressure)
// joins in either way.
TEST(PilotJoin, PilotBeforeOrAfterTempGivesTheSameRecord) {
  const std::vector<std::vector<std::string>> orders = {
      {KeyWestA, KeyWestC, KeyWestPB, KeyWestPD},
      {KeyWestPB, KeyWestPD, KeyWestA, KeyWestC},
      {KeyWestPD, KeyWestA, KeyWestPB, KeyWestC},
  };
  std::vector<SoundingRecord> records;
  for (const auto& order : orders) {
    PilotFixture f;
    for (const std::string& part : order)
      EXPECT_TRUE(f.Decode(part)) << f.Protocol();
    EXPECT_TRUE(f.boxes.questions.empty());
    records.push_back(f.record);
  }
  for (size_t k = 1; k < records.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(records[k].LevelCount, records[0].LevelCount);
    for (int i = 1; i <= records[0].LevelCount; ++i) {
      const SoundingLevel &a = records[0].Level(i), &b = records[k].Level(i);
      EXPECT_EQ(std::tie(a.Pressure, a.Temperature, a.DewDepression, a.Height, a.WindDir,
                         a.WindSpeed, a.Flags),
                std::tie(b.Pressure, b.Temperature, b.DewDepression, b.Height, b.WindDir,
                         b.WindSpeed, b.Flags))
          << i;
    }
  }
  // All 74 winds are levels now but the surface's (part A has it) and the three above part C's
  // 7 hPa surface (33720 m).
  EXPECT_EQ(JoinedLevels(records[0]), 70);
}

// A PILOT wind never overwrites a TEMP wind: one step apart nothing is asked and the TEMP wind
// stays; further apart the operator is asked as the level store asks, and only once.
TEST(PilotJoin, ATempWindIsNeverOverwrittenWithoutTheQuestion) {
  const std::string part_a =
      "TTAA 63001 72201 99014 32259 11504 00140 30057 11506 92829 23858\n"
      "10504 85563 18256 25020 88999 77999=\n";
  struct Case {
    const char* pilot_wind;  // of 850 hPa
    Answer answer;
    std::vector<std::string> questions;
    int16_t dir;
    const char* protocol;
  };
  const Case cases[] = {
      {"25520", Answer::OK, {}, 250, ""},
      {"25021", Answer::OK, {}, 250, ""},  // 21 knots is 11 m/s, part A's 20 knots 11 m/s
      {"27020", Answer::OK, {" 850.0?D 250<=270"}, 270, ""},
      {"27020",
       Answer::Cancel,
       {" 850.0?D 250<=270"},
       250,
       " 850.0D<>250 77999 Стр:  1 Кол: 30 PPAA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pilot_wind);
    PilotFixture f;
    f.boxes.fallback = c.answer;
    ASSERT_TRUE(f.Decode(part_a));
    f.ClearOutputs();
    const std::string pilot = std::string("PPAA 63000 72201 44185 ") + c.pilot_wind + " 77999=\n";
    EXPECT_EQ(f.Decode(pilot), c.answer == Answer::OK);
    EXPECT_EQ(f.boxes.questions, c.questions);
    EXPECT_EQ(f.Level(8500)->WindDir, c.dir);
    EXPECT_EQ(f.Protocol(), c.protocol);
    // Decoding part A again asks nothing more and ends as before.
    f.boxes.questions.clear();
    f.ClearOutputs();
    EXPECT_TRUE(f.Decode(part_a));
    EXPECT_TRUE(f.boxes.questions.empty());
    EXPECT_EQ(f.Level(8500)->WindDir, c.dir);
    // Taken out again, the level is part A's as it came.
    UnjoinPilotWinds(f.record);
    EXPECT_EQ(f.Level(8500)->WindDir, 250);
    EXPECT_EQ(f.Level(8500)->Flags, lfStandard);
  }
}

// A record keeps 128 PILOT winds: a report of 135 (units 1 to 9 of every ten up to 99 in
// 9tnu1u2u3, then up to 149 in 1tnu1u2u3) gets a line for the 7 without room. A first set that
// does not begin with 0 or "/" has no surface wind.
TEST(PilotReports, WindsBeyondTheRoomOfARecordAreCounted) {
  std::string telegram = "PPBB 63008 72201";
  int groups = 3;
  const auto add = [&](const std::string& group) {
    telegram += ++groups % 10 == 0 ? "\n" : " ";
    telegram += group;
  };
  for (const char* kind : {"9", "1"}) {
    for (int tn = 0; tn <= (kind[0] == '9' ? 9 : 4); ++tn) {
      for (const char* units : {"123", "456", "789"}) {
        add(kind + std::to_string(tn) + units);
        for (int k = 0; k < 3; ++k)
          add("27015");
      }
    }
  }
  telegram += "=\n";
  PilotFixture f;
  EXPECT_TRUE(f.Decode(telegram));
  EXPECT_EQ(f.Protocol(), "Нет высот TEMP для ветров PILOT: 128\nНет места для ветров PILOT: 7\n");
  EXPECT_EQ(f.record.PilotWindCount(), MaxPilotWinds);
  EXPECT_EQ(f.record.Pilot(1).AltitudeTens, 30);
}

// Without the setting a PILOT report is no part name, as it always was.
TEST(PilotReports, WithoutTheSettingNothingChanges) {
  PilotFixture f;
  f.settings.Bulletins = false;
  EXPECT_FALSE(f.Decode(KeyWestPB));
  EXPECT_TRUE(f.Protocol().starts_with("Недопустимый символ 1 PP")) << f.Protocol();
  EXPECT_EQ(f.record.PilotWindCount(), 0);
}

}  // namespace
}  // namespace zontal
