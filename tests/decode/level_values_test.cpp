/*
 * Puts stored sounding levels through ValuesOf and checks which of the resulting values exist and
 * in which unit each is given. Level() supplies one complete level; a test changes some of its
 * fields and converts it again, so that the later checks read a new result. Present values are
 * dereferenced directly, missing ones are tested for being empty.
 */
#include "decode/level_values.h"

#include <gtest/gtest.h>

namespace zontal {
namespace {

SoundingLevel Level(uint16_t pressure) {
  SoundingLevel l{};
  l.Pressure = pressure;
  // Stored in tenths of a degree with 1000 added: 947 - 1000 = -53.
  l.Temperature = 947;  // -5.3
  l.DewDepression = 21;
  l.Height = 1490;
  l.WindDir = 270;
  l.WindSpeed = 15;
  l.Flags = lfStandard;
  return l;
}

TEST(LevelValues, MissingPressureIsOnlyTheMissingMarks) {
  struct Case {
    uint16_t stored;
    bool present;
  };
  // 0 and 20000 count as present: the value is not tested for being plausible.
  for (const Case c : {Case{8500, true}, Case{0, true}, Case{10850, true}, Case{20000, true},
                       Case{static_cast<uint16_t>(NoValue), false},
                       Case{static_cast<uint16_t>(NoSurface), false}}) {
    const LevelValues v = ValuesOf(Level(c.stored));
    EXPECT_EQ(v.PressureTenths.has_value(), c.present) << c.stored;
    if (c.present) {
      EXPECT_EQ(*v.PressureTenths, c.stored);
    }
  }
}

TEST(LevelValues, UnitsAndMissingValues) {
  SoundingLevel l = Level(8500);
  LevelValues v = ValuesOf(l);
  EXPECT_DOUBLE_EQ(*v.Pressure(), 850);
  EXPECT_EQ(*v.TemperatureTenths, -53);
  // -53 tenths less the depression of 21 tenths.
  EXPECT_EQ(*v.DewPointTenths, -74);
  EXPECT_NEAR(*v.DewPoint(), -7.4, 1e-12);
  EXPECT_EQ(*v.Height, 1490);
  EXPECT_EQ(*v.WindSpeedTenths(), 150);
  EXPECT_TRUE(v.WindSpeedWhole());
  // A missing depression is the negated NoValue, while height and wind direction use NoValue
  // itself.
  l.DewDepression = -NoValue;
  l.Height = NoValue;
  l.WindDir = NoValue;
  v = ValuesOf(l);
  EXPECT_FALSE(v.DepressionTenths);
  EXPECT_FALSE(v.DewPointTenths);
  EXPECT_FALSE(v.DewPoint());
  EXPECT_FALSE(v.Height);
  EXPECT_FALSE(v.WindDir);
  EXPECT_TRUE(v.WindSpeed);  // a speed stands without its direction
}

TEST(LevelValues, TrueSpeedFromTheCodedOne) {
  SoundingLevel l = Level(8500);
  l.CodedSpeed = 29;  // knots, kept as 15 m/s through the divisor
  l.CodedUnit = SpeedUnit::Knots;
  LevelValues v = ValuesOf(l);
  EXPECT_EQ(*v.WindSpeed, 15);
  EXPECT_EQ(*v.WindSpeedTenths(), 149);  // 29 kt = 14.92 m/s
  EXPECT_FALSE(v.WindSpeedWhole());
  EXPECT_EQ(*v.CodedSpeed, 29);
  l.WindSpeed = NoValue;  // no speed, whatever was coded
  v = ValuesOf(l);
  EXPECT_FALSE(v.WindSpeedTenths());
  EXPECT_FALSE(v.CodedSpeed);
}

}  // namespace
}  // namespace zontal
