// The chart's geometry by worked points.
#include "diagram/skew_t.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sounding.h"

namespace zontal::diagram {
namespace {

// 160 by 100 units, 1050 to 100 hPa, -40 to +40 degrees along the bottom: 2 units a degree.
const SkewT kChart(160, 100, {1050, 100}, -40, 80);

TEST(SkewT, WorkedPoints) {
  // y = 100 ln(p / 100) / ln(10.5); x = 2 (t + 40) + (100 - y).
  EXPECT_NEAR(kChart.Y(1050), 100, 1e-9);
  EXPECT_NEAR(kChart.Y(100), 0, 1e-9);
  EXPECT_NEAR(kChart.Y(1000), 97.925, 0.001);
  EXPECT_NEAR(kChart.X(0, 1000), 82.075, 0.001);
  EXPECT_NEAR(kChart.Y(500), 68.447, 0.001);  // the 500 hPa line
  EXPECT_NEAR(kChart.X(-40, 1050), 0, 1e-9);
  EXPECT_NEAR(kChart.X(40, 1050), 160, 1e-9);
  // An isotherm climbs at 45 degrees: as far right as up.
  EXPECT_NEAR(kChart.X(-20, 500) - kChart.X(-20, 1000), kChart.Y(1000) - kChart.Y(500), 1e-9);
  // And back.
  EXPECT_NEAR(kChart.PressureAt(kChart.Y(700)), 700, 1e-9);
  EXPECT_NEAR(kChart.TemperatureAt(kChart.X(-17.5, 300), kChart.Y(300)), -17.5, 1e-9);
}

TEST(SkewT, DryAdiabats) {
  EXPECT_NEAR(DryAdiabat(20, 1000), 20, 1e-9);
  EXPECT_NEAR(DryAdiabat(20, 500), -33, 0.5);
  EXPECT_NEAR(DryAdiabat(0, 850), -12.4, 0.1);
  // Potential temperature stays: 30 degrees at 1000 hPa is 30 + 273.15 at any pressure.
  EXPECT_NEAR((DryAdiabat(30, 200) + 273.15) * std::pow(1000.0 / 200, 287.05 / 1004.6), 303.15,
              1e-6);
}

TEST(SkewT, AxisRangeReachesTheRecordOr1050To100) {
  struct Case {
    const char* what;
    SoundingRecord record;
    double bottom, top;
  };
  SoundingRecord no_pressure = MakeSounding({{1000, 0, 1}, {500, -30, 1}});
  no_pressure.Levels[0].Pressure = NoValue;    // "///"
  no_pressure.Levels[1].Pressure = NoSurface;  // part B surface without one
  const Case cases[] = {
      {"empty", SoundingRecord{}, 1050, 100},
      {"within", MakeSounding({{1000, 0, 1}, {300, -40, 1}}), 1050, 100},
      {"deep surface, parts C and D", MakeSounding({{1063.5, 5, 1}, {10, -50, 1}}), 1063.5, 10},
      {"missing pressures do not count", no_pressure, 1050, 100},
  };
  for (const Case& c : cases) {
    const PressureRange r = AxisRange(c.record);
    EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << c.what;
    EXPECT_DOUBLE_EQ(r.top, c.top) << c.what;
  }
}

TEST(SkewT, TheChartHoldsEveryValue) {
  const SoundingRecord cases[] = {
      WorkedSounding(),
      MakeSounding({{1000, 45, 30}, {100, -85, 10}, {10, -40, 10}}),  // hot surface, cold top
      MakeSounding({{1000, -50, 2}, {300, -60, 25}}),                 // polar winter
  };
  for (const SoundingRecord& r : cases) {
    const SkewT chart = FitChart(160, 100, r);
    EXPECT_GE(chart.Span(), 80);
    EXPECT_EQ(std::fmod(chart.Span(), 10), 0);
    EXPECT_EQ(std::fmod(chart.Left(), 10), 0);
    for (int i = 0; i < r.LevelCount; ++i) {
      const LevelValues v = ValuesOf(r.Levels[i]);
      const double p = *AxisPressure(v);
      for (double t : {*v.Temperature(), *v.DewPoint()}) {
        const double x = chart.X(t, p);
        EXPECT_GE(x, 0) << t << " at " << p;
        EXPECT_LE(x, 160) << t << " at " << p;
      }
    }
  }
  // Nothing to show: -40 to +40.
  EXPECT_EQ(FitChart(160, 100, SoundingRecord{}).Left(), -40);
}

TEST(SkewT, LevelValuesInPlainUnits) {
  SoundingRecord r = MakeSounding({{850, -5.3, 2.8, 270, 15}});
  r.Levels[0].Height = 1456;
  LevelValues v = ValuesOf(r.Levels[0]);
  EXPECT_DOUBLE_EQ(*AxisPressure(v), 850);
  EXPECT_NEAR(*v.Temperature(), -5.3, 1e-9);
  EXPECT_NEAR(*v.DewPoint(), -8.1, 1e-9);
  EXPECT_EQ(*v.Height, 1456);
  EXPECT_TRUE(HasWind(v));
  EXPECT_EQ(*v.WindDir, 270);
  EXPECT_EQ(*v.WindSpeed, 15);
  // -100.0 degrees is stored as 0 and is a value; 9999 and -9999 are not.
  r.Levels[0].Temperature = 0;
  EXPECT_NEAR(*ValuesOf(r.Levels[0]).Temperature(), -100, 1e-9);
  for (int16_t missing : {NoValue, static_cast<int16_t>(-NoValue)}) {
    r.Levels[0].Temperature = missing;
    v = ValuesOf(r.Levels[0]);
    EXPECT_FALSE(v.Temperature());
    EXPECT_FALSE(v.DewPoint());  // no dew point without a temperature
  }
  // A barb needs both the direction and the speed.
  r.Levels[0].WindSpeed = NoValue;
  EXPECT_FALSE(HasWind(ValuesOf(r.Levels[0])));
  // The axis has no place for a missing pressure, nor for 0.
  for (uint16_t none : {static_cast<uint16_t>(NoValue), static_cast<uint16_t>(NoSurface),
                        static_cast<uint16_t>(0)}) {
    r.Levels[0].Pressure = none;
    EXPECT_FALSE(AxisPressure(r.Levels[0])) << none;
  }
}

TEST(SkewT, BarbFeathersInKnots) {
  struct Case {
    int ms;
    int pennants, feathers, halves;
  };
  const Case cases[] = {
      {0, 0, 0, 0},   // calm
      {1, 0, 0, 0},   // 1.9 kt
      {3, 0, 0, 1},   // 5.8 kt: 5
      {5, 0, 1, 0},   // 9.7 kt: 10
      {13, 0, 2, 1},  // 25.3 kt: 25
      {26, 1, 0, 0},  // 50.5 kt: 50
      {40, 1, 3, 0},  // 77.8 kt: 80
      {-5, 0, 0, 0},  // nonsense is calm
  };
  for (const Case& c : cases) {
    const BarbFeathers f = FeathersOf(c.ms);
    EXPECT_EQ(f.pennants, c.pennants) << c.ms;
    EXPECT_EQ(f.feathers, c.feathers) << c.ms;
    EXPECT_EQ(f.halves, c.halves) << c.ms;
  }
  EXPECT_TRUE(Barb({0, 0}, 90, 0, 10).calm);
}

TEST(SkewT, BarbPointsWhereTheWindComesFrom) {
  struct Case {
    int dir;
    double staff_x, staff_y;  // far end of the staff of length 10 from (0, 0)
    double side_x, side_y;    // which way the feathers stand
  };
  const Case cases[] = {
      {270, -10, 0, 0, -1},  // a west wind: staff to the west, feathers to the north
      {360, 0, -10, 1, 0},   // north: staff up, feathers to the east
      {90, 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const BarbShape b = Barb({0, 0}, c.dir, 10, 10);  // 19 kt: two feathers
    ASSERT_EQ(b.lines.size(), 3u) << c.dir;
    EXPECT_NEAR(b.lines[0].b.x, c.staff_x, 1e-9) << c.dir;
    EXPECT_NEAR(b.lines[0].b.y, c.staff_y, 1e-9) << c.dir;
    const Segment& f = b.lines[1];
    const double along_side = (f.b.x - f.a.x) * c.side_x + (f.b.y - f.a.y) * c.side_y;
    EXPECT_GT(along_side, 0) << c.dir;
  }
  EXPECT_EQ(Barb({0, 0}, 270, 26, 10).pennants.size(), 1u);
}

TEST(SkewT, EveryPointOfABarbIsWithinItsReach) {
  const double reach = BarbReach(10);
  for (int dir = 0; dir < 360; dir += 15) {
    for (int speed : {3, 5, 10, 26, 40, 77, 150}) {
      const BarbShape b = Barb({5, 7}, dir, speed, 10);
      std::vector<Point2> points;
      for (const Segment& s : b.lines)
        points.insert(points.end(), {s.a, s.b});
      for (const auto& t : b.pennants)
        points.insert(points.end(), t.begin(), t.end());
      for (const Point2& p : points)
        EXPECT_LE(std::hypot(p.x - 5, p.y - 7), reach + 1e-9) << dir << " " << speed;
    }
  }
}

TEST(SkewT, DryAdiabatsReachEveryCornerOfTheChart) {
  // Up to 10 hPa: the top right corner, -10 degrees at 10 hPa, lies on the adiabat of about
  // 708 degrees at 1000 hPa (the old set of adiabats ended at 200).
  const SkewT high(160, 100, {1050, 10}, -40, 80);
  const std::vector<int> adiabats = AdiabatsOver(high, 10);
  ASSERT_FALSE(adiabats.empty());
  auto at_1000 = [&](double x, double y) {
    const double p = high.PressureAt(y);
    return (high.TemperatureAt(x, y) + 273.15) * std::pow(1000 / p, 287.05 / 1004.6) - 273.15;
  };
  EXPECT_NEAR(at_1000(160, 0), 708, 1);
  EXPECT_GE(adiabats.back(), at_1000(160, 0) - 10);
  EXPECT_LE(adiabats.back(), at_1000(160, 0));
  EXPECT_LE(adiabats.front(), at_1000(0, 100) + 10);  // the bottom left, the coldest
  EXPECT_GE(adiabats.front(), at_1000(0, 100));
  for (size_t i = 1; i < adiabats.size(); ++i)
    EXPECT_EQ(adiabats[i] - adiabats[i - 1], 10);
  // A chart of no size or of a senseless range gives a bounded list, never a hang.
  EXPECT_LE(AdiabatsOver(SkewT(0, 0, {1050, 100}, -40, 80), 10).size(), 1000u);
  EXPECT_LE(AdiabatsOver(SkewT(1e9, 1, {1050, 100}, -1e12, 1e13), 10).size(), 1000u);
}

TEST(SkewT, ThinnedWindsOnePlaceEachStandardSurfacesFirst) {
  // Places are hPa / 10 rounded: 1000 and 995 share place 100, 850 and 845 share 85.
  const SoundingRecord r = MakeSounding({{1000, 10, 5, 180, 8},
                                         {995, 9, 5, 200, 9, lfSigWind},
                                         {850, 1, 5, NoValue, NoValue},
                                         {845, 1, 5, 210, 10, lfSigWind},
                                         {700, -5, 5, 250, 12}});
  auto place = [](double p) { return std::round(p / 10); };
  struct Case {
    const char* what;
    int keep;
    std::vector<int> winds;
  };
  const Case cases[] = {
      {"the standard surface before the other level of its place", -1, {0, 3, 4}},
      {"the kept level takes its place", 1, {1, 3, 4}},
      {"a kept level without a wind keeps its place empty", 2, {0, 2, 4}},
      {"a kept index out of the record is no level", 9, {0, 3, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThinnedWinds(r, place, 1, c.keep), c.winds) << c.what;
  // A wider gap: 995 and 845 are too near the standard surfaces taken first.
  EXPECT_EQ(ThinnedWinds(r, place, 16, -1), (std::vector<int>{0, 4}));
}

}  // namespace
}  // namespace zontal::diagram
