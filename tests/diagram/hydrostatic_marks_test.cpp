// Suspect levels of the hydrostatic check as marks on the chart.
#include "diagram/hydrostatic_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "decode/hydrostatic.h"

namespace zontal::diagram {
namespace {

// Standard surfaces from a surface at 1010 hPa, 100 m, their heights from the hydrostatic
// equation as the code reports them (metres up to 700 hPa, decametres above).
SoundingRecord Consistent() {
  struct Level {
    // Pressure in hPa, temperature and dew point depression in degrees.
    double p, t, d;
  };
  const Level levels[] = {{1010, 12, 3},  {1000, 11, 3},  {925, 7, 4},    {850, 3, 5},
                          {700, -6, 8},   {500, -21, 12}, {400, -32, 15}, {300, -45, 20},
                          {250, -52, 20}, {200, -56, 20}, {150, -57, 20}, {100, -60, 20}};
  SoundingRecord r{};
  double z = 100;
  for (size_t i = 0; i < std::size(levels); ++i) {
    const Level& l = levels[i];
    if (i > 0) {
      const Level& b = levels[i - 1];
      // The sum in z stays unrounded. Only the stored copy is rounded, so rounding errors do not
      // add up from layer to layer.
      z += LayerThickness(b.p, VirtualTemperature(b.p, b.t, b.t - b.d), l.p,
                          VirtualTemperature(l.p, l.t, l.t - l.d));
    }
    // Scales to the record's units: 1010 hPa becomes 10100, -6 degrees becomes 940 and a
    // depression of 8 becomes 80. From 500 hPa upwards the height is rounded to tens of metres.
    r.Levels[r.LevelCount++] =
        SoundingLevel{static_cast<uint16_t>(l.p * 10),
                      static_cast<int16_t>(std::lround(1000 + 10 * l.t)),
                      static_cast<int16_t>(std::lround(10 * l.d)),
                      static_cast<int16_t>(l.p <= 500 ? 10 * std::lround(z / 10) : std::lround(z)),
                      NoValue,
                      NoValue,
                      static_cast<uint8_t>(i == 0 ? lfSurface : lfStandard)};
  }
  return r;
}

TEST(HydrostaticMarks, TheSuspectLevelsAreMarked) {
  struct Case {
    const char* what;
    int index;  // the level changed
    int height_change, tenths_change;
    std::vector<int> marked;
  };
  // Indices count from the surface at 0, so 4 is 700 hPa, 5 is 500 hPa and 11 is 100 hPa. Height
  // changes are in metres, and 100 tenths are 10 degrees. The top level bounds a single layer, so
  // both ends of it, 10 and 11, are expected.
  const Case cases[] = {
      {"consistent", 5, 0, 0, {}},
      {"a height at 500 hPa", 5, 50, 0, {5}},
      {"a temperature at 700 hPa", 4, 0, 100, {4}},
      {"the top height: the layer's two ends", 11, 80, 0, {10, 11}},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one change from reaching the next.
    SoundingRecord r = Consistent();
    r.Levels[c.index].Height = static_cast<int16_t>(r.Levels[c.index].Height + c.height_change);
    r.Levels[c.index].Temperature =
        static_cast<int16_t>(r.Levels[c.index].Temperature + c.tenths_change);
    const LevelMarks marks = HydrostaticMarks(r, true);
    std::vector<int> marked;
    // Runs past the twelve levels in use, so a stray mark on an empty place fails the comparison
    // as well.
    for (int i = 0; i < MaxLevels; ++i) {
      if (marks.test(static_cast<size_t>(i))) marked.push_back(i);
    }
    EXPECT_EQ(marked, c.marked) << c.what;
  }
}

}  // namespace
}  // namespace zontal::diagram
