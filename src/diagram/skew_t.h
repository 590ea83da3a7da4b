// The geometry of the aerological diagram, a skew-T log-p chart: pressure on a logarithmic
// axis, isotherms skewed 45 degrees, dry adiabats, and the feathers of a wind barb. Units are
// the renderer's own (braille dots, half blocks or SVG pixels), x to the right, y downwards.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <vector>

#include "decode/level_values.h"
#include "decode/sounding_record.h"

namespace zontal::diagram {

// Levels to mark on the chart (suspect levels, say), by index in the record's Levels.
using LevelMarks = std::bitset<MaxLevels>;

// A level's place on the pressure axis, in hPa: none where its pressure is missing, nor at 0,
// which a logarithmic axis has no place for.
std::optional<double> AxisPressure(const LevelValues& values);
inline std::optional<double> AxisPressure(const SoundingLevel& level) {
  return AxisPressure(ValuesOf(level));
}
// A kind of level that reports the temperature; a wind level alone does not, and the curves
// pass over it, while a missing value of such a level breaks them.
bool ReportsAir(const SoundingLevel& level);
// A wind to draw: direction and speed both, the speed in the record's whole metres per second.
inline bool HasWind(const LevelValues& values) {
  return values.WindDir && values.WindSpeed;
}

// The pressure axis: from the record's lowest to its highest level, or 1050 to 100 hPa where
// that reaches further.
struct PressureRange {
  double bottom = 1050;  // hPa
  double top = 100;      // hPa
};
PressureRange AxisRange(const SoundingRecord& record);

class SkewT {
 public:
  // A chart of `width` by `height` units over `range`; its bottom edge runs from `left` degrees
  // to `left` + `span`.
  SkewT(double width, double height, PressureRange range, double left, double span);

  double Width() const { return width_; }
  double Height() const { return height_; }
  const PressureRange& Range() const { return range_; }
  double Left() const { return left_; }
  double Span() const { return span_; }

  // 0 at the top pressure, Height() at the bottom one.
  double Y(double pressure) const;
  double PressureAt(double y) const;
  // Isotherms climb one unit to the right for each unit up.
  double X(double temperature, double pressure) const;
  double TemperatureAt(double x, double y) const;

 private:
  double width_, height_;
  PressureRange range_;
  double left_, span_;
  double log_span_;  // ln(bottom / top)
};

// The chart for `record`: the axis range above, and a temperature span (80 degrees or more,
// in steps of 10) that holds every temperature and dew point of the record.
SkewT FitChart(double width, double height, const SoundingRecord& record);

// The temperature at `pressure` on the dry adiabat through `at_1000` degrees at 1000 hPa.
double DryAdiabat(double at_1000, double pressure);

// The dry adiabats, by their temperature at 1000 hPa every `step` degrees, that cross some
// part of `chart`: from the coldest corner's to the warmest corner's potential temperature.
std::vector<int> AdiabatsOver(const SkewT& chart, int step);

// A wind barb: the speed in knots, rounded to 5, as pennants (50), feathers (10) and half
// feathers (5); below 2.5 knots it is calm.
struct BarbFeathers {
  int pennants = 0;
  int feathers = 0;
  int halves = 0;
  bool Calm() const { return pennants + feathers + halves == 0; }
};
BarbFeathers FeathersOf(int speed_ms);

struct Point2 {
  double x = 0, y = 0;
};
struct Segment {
  Point2 a, b;
};
// The barb of a wind from `direction` degrees at `speed_ms`, its staff of `length` units from
// `at` towards where the wind comes from, the feathers on the clockwise side at its far end.
struct BarbShape {
  std::vector<Segment> lines;
  std::vector<std::array<Point2, 3>> pennants;
  bool calm = false;  // drawn as a circle round `at`
};
BarbShape Barb(Point2 at, int direction, int speed_ms, double length);
// No point of a barb of staff `length` lies further than this from its `at`.
double BarbReach(double length);

// The levels whose winds are drawn, by index in the record's Levels, in record order: of the
// levels with a pressure and a wind, none nearer than `gap` to another along `position` (a
// level's place on the wind column, from its pressure). Standard surfaces are taken first,
// then the others in record order. Level `keep`, when it has a pressure, is taken before all,
// wind or not: its place shows its own wind or none.
std::vector<int> ThinnedWinds(const SoundingRecord& record,
                              const std::function<double(double pressure)>& position, double gap,
                              int keep = -1);

}  // namespace zontal::diagram
