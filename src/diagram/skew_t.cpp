/*
 * Does the arithmetic of the chart apart from any drawing. FitChart takes its pressure limits from
 * AxisRange, tries wider and wider temperature spans and returns a SkewT, whose X and Y place a
 * value and whose PressureAt and TemperatureAt lead back from a point. AdiabatsOver reads the
 * corners of such a chart to choose its curves. The winds go another way: ThinnedWinds picks the
 * levels, and Barb turns each wind into lines and triangles with the counts from FeathersOf.
 * Nothing is kept between calls.
 */
#include "diagram/skew_t.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zontal::diagram {

namespace {

constexpr double Kelvin = 273.15;
constexpr double Kappa = 287.05 / 1004.6;  // R / cp of dry air
// A knot is 1852 metres in 3600 seconds, so 1 m/s is about 1.94 knots.
constexpr double KnotsPerMs = 3600.0 / 1852.0;

}  // namespace

std::optional<double> AxisPressure(const LevelValues& values) {
  if (!values.PressureTenths || *values.PressureTenths == 0) return std::nullopt;
  return values.Pressure();
}

bool ReportsAir(const SoundingLevel& level) {
  return (level.Flags & (lfSurface | lfStandard | lfSigTemp | lfTropopause)) != 0 ||
         !IsMissing(level.Temperature);
}

PressureRange AxisRange(const SoundingRecord& record) {
  PressureRange range;
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = 0; i < n; ++i) {
    const std::optional<double> p = AxisPressure(record.Levels[i]);
    if (!p) continue;
    // The range only ever widens from its defaults: a record from 1000 to 200 hPa keeps 1050 to
    // 100, one that reaches 30 hPa gets 30 as its top. So bottom stays above top and the logarithm
    // of their ratio above zero, which Y divides by.
    range.bottom = std::max(range.bottom, *p);
    range.top = std::min(range.top, *p);
  }
  return range;
}

SkewT::SkewT(double width, double height, PressureRange range, double left, double span)
    : width_(width),
      height_(height),
      range_(range),
      left_(left),
      span_(span),
      log_span_(std::log(range.bottom / range.top)) {}

// Between 1050 and 100 hPa, the 500 hPa level lies at ln 5 / ln 10.5, about 0.68 of the height
// from the top.
double SkewT::Y(double pressure) const {
  return height_ * std::log(pressure / range_.top) / log_span_;
}

double SkewT::PressureAt(double y) const {
  return range_.top * std::exp(y / height_ * log_span_);
}

// The first term is the place on the bottom edge; the second moves it right by the height above
// that edge, which gives the 45 degree slope. TemperatureAt undoes both and must change along with
// this.
double SkewT::X(double temperature, double pressure) const {
  return (temperature - left_) * width_ / span_ + (height_ - Y(pressure));
}

double SkewT::TemperatureAt(double x, double y) const {
  return left_ + (x - (height_ - y)) * span_ / width_;
}

SkewT FitChart(double width, double height, const SoundingRecord& record) {
  const PressureRange range = AxisRange(record);
  std::vector<std::pair<double, double>> points;  // temperature, pressure
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = 0; i < n; ++i) {
    const LevelValues v = ValuesOf(record.Levels[i]);
    const std::optional<double> p = AxisPressure(v);
    if (!p) continue;
    if (v.TemperatureTenths) points.emplace_back(*v.Temperature(), *p);
    if (v.DewPointTenths) points.emplace_back(*v.DewPoint(), *p);
  }
  constexpr double Margin = 2;
  double span = 80;
  double left = -40;
  // The skew is fixed in units, so a wider span makes it worth more degrees and moves each point's
  // foot on the bottom edge. The feet are therefore measured anew for every span. The trial
  // chart's left edge of 0 cancels out of them.
  for (; span <= 400; span += 10) {
    // Where each point's isotherm meets the bottom edge.
    const SkewT chart(width, height, range, 0, span);
    double low = 1e9, high = -1e9;
    for (const auto& [t, p] : points) {
      const double at_bottom = chart.TemperatureAt(chart.X(t, p), chart.Height());
      low = std::min(low, at_bottom);
      high = std::max(high, at_bottom);
    }
    // Without points low and high still hold their starting values, so the default of -40 to 40
    // degrees stands.
    if (points.empty()) break;
    // Centres the points unless that would cut into the margin on the cold side, then rounds down
    // to a ten. Feet from -50 to 10 with a span of 80 give -60, and the chart runs to 20.
    left = std::floor(std::min(low - Margin, (low + high - span) / 2) / 10) * 10;
    if (high + Margin <= left + span) break;
  }
  // A loop that runs out leaves span at 410 while left was worked out for 400.
  return SkewT(width, height, range, left, std::min(span, 400.0));
}

// Poisson's equation: air at 20 degrees and 1000 hPa comes to about -32.7 at 500 hPa.
double DryAdiabat(double at_1000, double pressure) {
  return (at_1000 + Kelvin) * std::pow(pressure / 1000, Kappa) - Kelvin;
}

std::vector<int> AdiabatsOver(const SkewT& chart, int step) {
  // Potential temperature rises with the temperature and falls with the pressure, so its
  // extremes over the chart are at the corners.
  double low = 1e9, high = -1e9;
  for (double x : {0.0, chart.Width()}) {
    for (double y : {0.0, chart.Height()}) {
      const double p = chart.PressureAt(y);
      const double theta = (chart.TemperatureAt(x, y) + Kelvin) * std::pow(1000 / p, Kappa);
      low = std::min(low, theta - Kelvin);
      high = std::max(high, theta - Kelvin);
    }
  }
  std::vector<int> out;
  step = std::max(step, 1);
  // An infinite extreme has no first multiple to start from and cannot be cast to int.
  if (!std::isfinite(low) || !std::isfinite(high)) return out;
  // Absolute zero at the coldest; a bound on the count whatever the chart.
  low = std::max(low, -Kelvin);
  // The first multiple of step at or above low: -47 with a step of 10 gives -40.
  const double first = std::ceil(low / step) * step;
  for (double t = first; t <= high && out.size() < 1000; t += step)
    out.push_back(static_cast<int>(t));
  return out;
}

BarbFeathers FeathersOf(int speed_ms) {
  // Counts in units of 5 knots, a negative speed as 0. 33 m/s is 64.1 knots, so 13 fives: one
  // pennant, one feather and one half.
  const long fives = std::lround(std::max(speed_ms, 0) * KnotsPerMs / 5);
  BarbFeathers f;
  f.pennants = static_cast<int>(fives / 10);
  f.feathers = static_cast<int>(fives % 10 / 2);
  f.halves = static_cast<int>(fives % 2);
  return f;
}

BarbShape Barb(Point2 at, int direction, int speed_ms, double length) {
  BarbShape shape;
  const BarbFeathers f = FeathersOf(speed_ms);
  if (f.Calm()) {
    shape.calm = true;
    return shape;
  }
  const double a = direction * std::numbers::pi / 180;
  // Direction runs clockwise from north and y grows downwards, hence the minus: 0 degrees points
  // up, 90 to the right.
  const Point2 along{std::sin(a), -std::cos(a)};  // towards where the wind comes from
  const Point2 side{-along.y, along.x};           // clockwise of the staff
  auto at_staff = [&](double d) { return Point2{at.x + along.x * d, at.y + along.y * d}; };
  const double feather = length * 0.4;
  const double step = length * 0.14;
  // Feathers lean towards the far end, half a unit along the staff for each unit aside.
  auto tip = [&](Point2 base, double size) {
    return Point2{base.x + (side.x + along.x * 0.5) * size,
                  base.y + (side.y + along.y * 0.5) * size};
  };
  shape.lines.push_back({at, at_staff(length)});
  // d moves inwards from the far end as marks are placed, so pennants come outermost, then
  // feathers, then the half.
  double d = length;
  for (int i = 0; i < f.pennants; ++i) {
    const Point2 outer = at_staff(d), inner = at_staff(d - step * 1.5);
    shape.pennants.push_back(
        {outer, inner, Point2{inner.x + side.x * feather, inner.y + side.y * feather}});
    d -= step * 2;
  }
  for (int i = 0; i < f.feathers; ++i) {
    const Point2 base = at_staff(d);
    shape.lines.push_back({base, tip(base, feather)});
    d -= step;
  }
  if (f.halves > 0) {
    // A lone half feather stands off the end, so that it does not read as a whole one.
    if (f.pennants + f.feathers == 0) d -= step;
    const Point2 base = at_staff(d);
    shape.lines.push_back({base, tip(base, feather / 2)});
  }
  return shape;
}

double BarbReach(double length) {
  // The far tip of a feather: 1.2 staffs along, 0.4 aside.
  return length * std::hypot(1.2, 0.4);
}

std::vector<int> ThinnedWinds(const SoundingRecord& record,
                              const std::function<double(double pressure)>& position, double gap,
                              int keep) {
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  std::vector<int> order;
  if (keep >= 0 && keep < n && AxisPressure(record.Levels[keep])) order.push_back(keep);
  for (bool standard : {true, false}) {
    for (int i = 0; i < n; ++i) {
      const SoundingLevel& level = record.Levels[i];
      const LevelValues v = ValuesOf(level);
      if (i != keep && AxisPressure(v) && HasWind(v) &&
          ((level.Flags & lfStandard) != 0) == standard)
        order.push_back(i);
    }
  }
  std::vector<int> taken;
  std::vector<double> places;
  for (int i : order) {
    const double at = position(*AxisPressure(record.Levels[i]));
    // A level exactly gap away is still taken. With a gap of 60 and a place taken at 100, 130 is
    // refused and 160 is kept.
    const bool clear = std::none_of(places.begin(), places.end(),
                                    [&](double other) { return std::abs(other - at) < gap; });
    if (!clear) continue;
    taken.push_back(i);
    places.push_back(at);
  }
  // Levels were taken in order of precedence; sorting the indices restores record order.
  std::sort(taken.begin(), taken.end());
  return taken;
}

}  // namespace zontal::diagram
