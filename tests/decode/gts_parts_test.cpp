// Parts A to D of the GTS half day of tests/data/gts, as its telegrams read (CR CR LF line ends
// dropped), decoded with their stations' heights.
#include <gtest/gtest.h>

#include "decoder_fixture.h"

namespace zontal {
namespace {

struct GtsCase {
  const char* telegram;  // lines ended by "\n"
  int32_t index;
  int16_t height;  // the catalogue's elevation, metres
};

TelegramContext GtsContext(const GtsCase& c) {
  return TelegramContext{c.index, "", 13, 7, 2022, 0, c.height};
}

// Standard surfaces under the ground keep their order from the ground down, and one at the
// ground's pressure has none to keep.
TEST(GtsParts, StandardSurfacesUnderTheGroundAreInOrder) {
  const GtsCase cases[] = {
      {"TTAA 63001 72681 99912 36882 34005 00025 ///// ///// 92740 /////\n"
       "///// 85500 29479 18502 70181 14674 33007 50591 08958 25034 40760\n"
       "18969 25523 30967 36160 24039 25091 45159 23547 20237 53567 24544\n"
       "15418 62169 23040 10667 63174 23015 88135 64367 25032 77999 31313\n"
       "44108 82303=\n",
       72681, 873},
      {"TTAA 63001 76225 99860 34872 34006 00008 ///// ///// 92728 /////\n"
       "///// 85498 31675 02012 70190 15460 02008 50591 06766 06007 40763\n"
       "15381 08012 30975 30174 10013 25102 40962 11005 20249 52765 06007\n"
       "15429 67558 05512 10667 76559 12015 88104 78760 08507 77999 31313\n"
       "73508 82302=\n",
       76225, 1472},
      {"TTAA 63001 76679 99773 26873 01007 00509 ///// ///// 92703 /////\n"
       "///// 85464 ///// ///// 70163 16264 36013 50590 06911 08014 40762\n"
       "13577 02512 30974 28967 05006 25101 40356 07017 20249 52557 06019\n"
       "15428 67957 07523 10663 75161 10517 88115 78758 08037 77999 31313\n"
       "73508 82307=\n",
       76679, 2235},
      {"TTAA 63001 70219 99000 20256 08510 00038 20256 06505 92703 13007\n"
       "03007 85409 08610 02512 70990 01121 08007 50560 16515 15012 40725\n"
       "26144 06503 30926 43558 33507 25046 48366 02525 20195 46183 00523\n"
       "15386 46785 35023 10653 49184 01017 88270 48957 36016 77999 31313\n"
       "42408 82301=\n",
       70219, 33},
  };
  for (const GtsCase& c : cases) {
    testing::DecoderFixture f;
    f.height = c.height;
    f.boxes.fallback = Answer::OK;  // Bethel's surface and 1000 hPa disagree in the wind
    EXPECT_TRUE(f.Decode(c.telegram, GtsContext(c))) << c.index << "\n" << f.Protocol();
    EXPECT_EQ(f.Protocol().find("Нарушен"), std::string::npos) << c.index;
  }
  // Out of order under the ground: 925 hPa (100 m) lower than 1000 hPa (450 m).
  testing::DecoderFixture f;
  f.height = 873;
  EXPECT_FALSE(
      f.Decode("TTAA 63001 72681 99912 36882 34005 00450 ///// ///// 92100 /////\n"
               "///// 85500 29479 18502 88999 77999=\n",
               GtsContext({"", 72681, 873})));
  EXPECT_EQ(f.Protocol(), "Нарушен порядок высот  92100 Стр:  1 Кол: 54 TTAA\n");
}

const SoundingLevel* Find(const SoundingRecord& r, int pressure) {
  for (int i = 1; i <= r.LevelCount; ++i) {
    if (r.Level(i).Pressure == pressure) return &r.Level(i);
  }
  return nullptr;
}

// Part C goes on after 10 hPa with 7 hPa (Key West, winds up to 10 hPa), its tropopause and
// maximum winds after it.
TEST(GtsParts, PartCTakesTheSurfacesAbove10HpaWithTheSetting) {
  const GtsCase c{
      "TTCC 63001 72201 70879 65973 11018 50084 66174 09536 30405 54181\n"
      "06032 20664 54381 10540 10127 40989 06033 07372 36992 07049 88999\n"
      "77062 07564 420// 77141 09561 42025 31313 44108 82302=\n",
      72201, 13};
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    testing::DecoderFixture f;
    f.settings.Bulletins = bulletins;
    EXPECT_EQ(f.Decode(c.telegram, GtsContext(c)), bulletins) << f.Protocol();
    if (!bulletins) {
      EXPECT_EQ(f.Protocol().find("Нет тропопаузы 07372 Стр:  2 Кол: 43 TTCC\n"), 0u);
      EXPECT_EQ(Find(f.record, 70), nullptr);
      continue;
    }
    EXPECT_EQ(f.Protocol(), "");
    const SoundingLevel* seven = Find(f.record, 70);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->Flags, lfStandard);
    EXPECT_EQ(seven->Temperature, 1000 - 369);
    EXPECT_EQ(seven->DewDepression, 420);
    EXPECT_EQ(seven->Height, NoValue);  // 33.7 km: beyond the record's heights
    EXPECT_EQ(seven->WindDir, 70);
    ASSERT_NE(Find(f.record, 62), nullptr);
    EXPECT_EQ(Find(f.record, 62)->Flags, lfMaxWind);
    ASSERT_NE(Find(f.record, 141), nullptr);
    EXPECT_EQ(f.record.ShearCount, 2);
  }
}

// Parts B and D of Region IV may come without 21212 (their winds go as PILOT reports), part B
// without 41414; a group that opens no section is still a fault.
TEST(GtsParts, SectionsThatRegionIvDoesNotSend) {
  struct Case {
    GtsCase telegram;
    const char* fault_without;  // the fault without the setting
    bool clean_with = true;
  };
  const Case cases[] = {
      {{"TTBB 63008 72251 00008 34459 11995 31058 22929 25229 33918 24845\n"
        "44912 26465 55903 26668 66882 25665 77856 23864 88838 22258 99817\n"
        "20859 11808 20664 22795 19058 31313 45208 82301 41414 19563=\n",
        72251, 13},
       "Нет о.т. ветра 31313 Стр:  3 Кол: 31 TTBB\n"},
      {{"TTDD 6300/ 72233 11890 69764 22875 67766 33837 67368 44814 65170\n"
        "55769 67371 31313 45208 82322=\n",
        72233, 10},
       "Нет о.т. ветра 31313 Стр:  2 Кол: 13 TTDD\n"},
      {{"TTBB 63008 89009 00668 64556 11667 62507 22665 58125 21212 00668\n"
        "09512 11666 07011 31313 42308\n"
        "82304=\n",
        89009, 2835},
       "Нет 41414     = Стр:  3 Кол:  2 TTBB\n"},
      {{"TTBB 63008 72251 00008 34459 11995 31058 22929 25229 12345 45208=\n", 72251, 13},
       "Нет о.т. ветра 12345 Стр:  1 Кол: 54 TTBB\n",
       false},
  };
  for (const Case& c : cases) {
    for (const bool bulletins : {true, false}) {
      SCOPED_TRACE(bulletins);
      testing::DecoderFixture f;
      f.settings.Bulletins = bulletins;
      f.height = c.telegram.height;
      const bool clean = f.Decode(c.telegram.telegram, GtsContext(c.telegram));
      if (bulletins && c.clean_with) {
        EXPECT_TRUE(clean) << c.telegram.telegram << f.Protocol();
        EXPECT_EQ(f.Protocol(), "");
      } else {
        EXPECT_FALSE(clean);
        EXPECT_EQ(f.Protocol().substr(0, std::string(c.fault_without).size()), c.fault_without);
      }
    }
  }
}

// A level repeated whole in one part (Bethel's part D: 16.0 hPa twice with one wind) is merged
// silently with the setting; one repeated with another wind (Anchorage: 18.4 hPa at 065 and 060
// degrees) is still out of order.
TEST(GtsParts, ALevelRepeatedWholeInOnePartIsNoFault) {
  struct Case {
    GtsCase telegram;
    bool clean_with;
  };
  const Case cases[] = {
      {{"TTDD 6300/ 70219 11932 48785 22814 50584 21212 11925 35018 22773 02016\n"
        "33170 09014 44160 08509 55160 08509 66151 05015 31313 42408 82301=\n",
        70219, 33},
       true},
      {{"TTDD 6300/ 70273 11831 49585 22783 47986 21212 11679 02510 22675 04010\n"
        "33191 10014 44184 06507 55184 06007 66181 05010 31313 42408 82302=\n",
        70273, 40},
       false},
  };
  for (const Case& c : cases) {
    for (const bool bulletins : {true, false}) {
      SCOPED_TRACE(std::to_string(c.telegram.index) + (bulletins ? " with" : " without"));
      testing::DecoderFixture f;
      f.settings.Bulletins = bulletins;
      f.boxes.fallback = Answer::OK;
      const bool clean = f.Decode(c.telegram.telegram, GtsContext(c.telegram));
      EXPECT_EQ(clean, bulletins && c.clean_with) << f.Protocol();
      if (!clean) {
        EXPECT_NE(f.Protocol().find("Нарушен порядок давлений  55"), std::string::npos)
            << f.Protocol();
      }
    }
  }
}

}  // namespace
}  // namespace zontal
