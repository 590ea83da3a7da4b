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

}  // namespace
}  // namespace zontal
