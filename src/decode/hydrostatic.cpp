#include "decode/hydrostatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "decode/level_values.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {
namespace {

constexpr double MetresPerKelvin = DryAirGasConstant / StandardGravity;  // per unit of ln p
constexpr double NoDewPoint = std::numeric_limits<double>::quiet_NaN();

struct Node {
  uint16_t Pressure;  // tenths of hPa
  double P;           // hPa
  double T;           // °C
  double Td;          // °C, NaN when missing
  double H;           // m, NaN when missing or not a checked level
  double Rounding;    // m, the step the height is reported in
  bool Surface;
  bool Standard = false;
  bool Significant = false;  // a significant temperature level or the surface: part B or D
  bool Covered = false;      // a standard surface between two significant levels
  bool Confirmed = false;    // a standard temperature the significant levels bear out
  bool OffCurve = false;     // one they do not, and the heights agree: it has the curve's value
  bool GapBelow = false;     // a significant level without temperature lies below it
  bool Reliable() const { return Significant || Confirmed; }
  // The curve between it and the next such level is drawn by the significant levels.
  bool Resolved() const { return Significant || Covered; }
  double Tv() const { return VirtualTemperature(P, T, Td); }
};

// The residual of a layer has one standard deviation of
//   sqrt(rounding of both heights + (MetresPerKelvin * L * Spread)^2)
// for a layer L = ln(p_lower / p_upper) thick, Spread being how far its mean temperature may
// lie from the straight line in ln p between its ends: most in the lower and middle
// troposphere, where the inversions are, and in the waves of the stratosphere above 100 hPa;
// less where the significant levels draw the curve. Between standard surfaces alone the bend of
// the curve at either end adds what a parabola through three surfaces would: the tropopause.
constexpr double LowSpread = 0.65;          // K, layers from the ground to 850 hPa
constexpr double MiddleSpread = 1.1;        // K, layers from 850 to 500 hPa
constexpr double HighSpread = 0.6;          // K, layers from 500 to 100 hPa
constexpr double StratosphereSpread = 1.0;  // K, layers above 100 hPa
// Where the significant levels draw the curve, it lies within 1 K of their line, so the mean
// temperature of a layer may lie anywhere within 1 K of it: uniform, 1 K / sqrt(3). Above 300 hPa
// the sonde may leave 2 K, but the residuals there show no more, and a wider tolerance would let
// the curve alone decide on a standard temperature that the heights cannot bear out.
constexpr double ResolvedSpread = 0.577;  // K
constexpr double MaxBendSpread = 3.0;     // K
constexpr double ColdPointRegion = 100;   // hPa: the tropical cold point and above
// The surface layer adds the station's elevation (the catalogue's and the one the station
// uses differ by metres), the surface pressure's step of 1 hPa, and the surface temperature.
constexpr double SurfaceSpread = 3.0;        // K
constexpr double SurfaceHeightSpread = 3.0;  // m
constexpr double SurfacePressureStep = 1.0;  // hPa
// A standard surface below the ground carries a height the station reduced from its own surface
// pressure and elevation, with a temperature of its choice: within this of the surface's.
constexpr double ReductionSpread = 5.0;  // K

double Spread(const Node& lower, const Node& upper) {
  if (upper.P >= 850) return LowSpread;
  if (lower.Resolved() && upper.Resolved()) return ResolvedSpread;
  if (lower.P <= 100) return StratosphereSpread;
  if (lower.P <= 500) return HighSpread;
  return MiddleSpread;
}

// A level's error is reported when it explains this much of the residuals' chi-square (one
// degree of freedom), by this margin over any other single error, and leaves every layer it
// touches within FitLimit deviations; a layer no level explains is reported beyond LayerLimit.
constexpr double DetectLimit = 16.0;
constexpr double Margin = 3.0;
constexpr double FitLimit = 3.0;
constexpr double LayerLimit = 4.5;
constexpr double MaxHeightError = 2000;     // m
constexpr double MaxTemperatureError = 40;  // K

// Significant levels are chosen so that the curve between them is straight within 1 K up to
// 300 hPa or the first tropopause, whichever is lower, and within 2 K above: a standard
// surface's temperature is off the curve when it is off that line by a kelvin more.
constexpr double ProfileLowLimit = 2.0;     // K
constexpr double ProfileHighLimit = 3.0;    // K
constexpr uint16_t ProfileBoundary = 3000;  // tenths of hPa
// A temperature off the significant levels' line is a suspect when the line's value lowers the
// chi-square of the layers it touches by this share of what a real error would, less the slack.
constexpr double ProfileShare = 0.25;
constexpr double ProfileSlack = 2.0;

// A standard temperature off the line between the significant levels around it.
struct OffLine {
  size_t Node;
  double Line;  // °C, the line's temperature there
  uint16_t SpanLower, SpanUpper;
};

// Marks every standard surface between two significant levels as covered by the curve, and
// those on the line as confirmed; returns those off it. The line runs between the nearest
// levels on either side that the radiosonde chose the curve by: significant levels, and the
// other standard surfaces, which it counts in.
std::vector<OffLine> CheckProfile(std::vector<Node>& nodes, uint16_t tropopause) {
  std::vector<OffLine> off;
  const uint16_t boundary = std::max(ProfileBoundary, tropopause);
  const size_t none = nodes.size();
  size_t significant = none;  // the last significant node passed
  size_t node = none;         // the last significant or standard node passed
  for (size_t j = 0; j < nodes.size(); ++j) {
    Node& n = nodes[j];
    if (n.GapBelow) significant = node = none;
    const size_t below = node;
    if (n.Significant || n.Standard) node = j;
    if (n.Significant) significant = j;
    if (n.Significant || !n.Standard || significant == none) continue;
    size_t above = j + 1;
    while (above < nodes.size() && !nodes[above].Significant && !nodes[above].GapBelow)
      ++above;
    if (above == nodes.size() || !nodes[above].Significant || nodes[above].GapBelow) continue;
    n.Covered = true;
    size_t next = j + 1;
    while (!nodes[next].Significant && !nodes[next].Standard)
      ++next;
    const Node& a = nodes[below];
    const Node& b = nodes[next];
    const double line = a.T + (b.T - a.T) * std::log(a.P / n.P) / std::log(a.P / b.P);
    const double limit = n.Pressure >= boundary ? ProfileLowLimit : ProfileHighLimit;
    if (std::fabs(n.T - line) <= limit)
      n.Confirmed = true;
    else
      off.push_back({j, line, a.Pressure, b.Pressure});
  }
  return off;
}

// The mean-virtual-temperature thickness from nodes[a] to nodes[b] through the nodes between.
double Thickness(const std::vector<Node>& nodes, size_t a, size_t b) {
  double sum = 0;
  for (size_t i = a; i < b; ++i)
    sum += LayerThickness(nodes[i].P, nodes[i].Tv(), nodes[i + 1].P, nodes[i + 1].Tv());
  return sum;
}

// How much the thickness from nodes[a] to nodes[b] grows with 1 K more at the end `end`.
double Sensitivity(const std::vector<Node>& nodes, size_t a, size_t b, size_t end) {
  const size_t other = end == a ? a + 1 : b - 1;
  const Node& n = nodes[end];
  const double dtv = VirtualTemperature(n.P, n.T + 1, std::isnan(n.Td) ? n.Td : n.Td + 1) - n.Tv();
  return MetresPerKelvin * 0.5 * std::fabs(std::log(n.P / nodes[other].P)) * dtv;
}

// How far the mean temperature of the layer checked[k] to checked[k + 1] may lie off the
// straight line because the curve bends at its ends: at a checked level between two others, a
// parabola through the three that misses the chord of its neighbours by `bend` lies
// bend * L / (6 * L_other) off the layer's own chord on average. Only a cold bend at or above
// 100 hPa counts, the tropical cold point's; the surface takes no part.
double BendSpread(const std::vector<Node>& nodes, const std::vector<size_t>& checked, size_t k) {
  auto x = [&](size_t j) { return std::log(nodes[checked[j]].P); };
  auto bend = [&](size_t j) {
    const Node& below = nodes[checked[j - 1]];
    const Node& above = nodes[checked[j + 1]];
    if (below.Surface || nodes[checked[j]].P > ColdPointRegion) return 0.0;
    const double f = (x(j - 1) - x(j)) / (x(j - 1) - x(j + 1));
    return std::max(0.0, below.T + f * (above.T - below.T) - nodes[checked[j]].T);
  };
  const double L = x(k) - x(k + 1);
  double spread = 0;
  if (k > 0 && !nodes[checked[k]].Surface) spread = bend(k) * L / (6 * (x(k - 1) - x(k)));
  if (k + 2 < checked.size())
    spread = std::max(spread, bend(k + 1) * L / (6 * (x(k + 1) - x(k + 2))));
  return std::min(spread, MaxBendSpread);
}

// The layer from checked[k] to checked[k + 1], with its tolerance.
HydroLayer MakeLayer(const std::vector<Node>& nodes, const std::vector<size_t>& checked, size_t k) {
  const Node& lower = nodes[checked[k]];
  const Node& upper = nodes[checked[k + 1]];
  HydroLayer layer;
  layer.Lower = lower.Pressure;
  layer.Upper = upper.Pressure;
  layer.Reported = upper.H - lower.H;
  layer.Computed = Thickness(nodes, checked[k], checked[k + 1]);
  const double L = std::log(lower.P / upper.P);
  double spread = Spread(lower, upper);
  if (!(lower.Resolved() && upper.Resolved())) {
    // A top in the cold point's region has no level above to show how the curve bends there:
    // the layer takes the spread of the layers above 100 hPa, whose cold point it may hold.
    if (k + 2 == checked.size() && upper.P <= ColdPointRegion)
      spread = std::max(spread, StratosphereSpread);
    spread = std::hypot(spread, BendSpread(nodes, checked, k));
  }
  const double s = MetresPerKelvin * L * spread;
  double variance =
      (lower.Rounding * lower.Rounding + upper.Rounding * upper.Rounding) / 12 + s * s;
  if (lower.Surface) {
    const double t = MetresPerKelvin * L * SurfaceSpread;
    const double p = MetresPerKelvin * lower.Tv() / lower.P * SurfacePressureStep;
    variance += t * t + p * p / 12 + SurfaceHeightSpread * SurfaceHeightSpread;
  }
  layer.Tolerance = std::sqrt(variance);
  return layer;
}

// One possible error: a height or temperature at a checked level, with its effect on the
// residual of the layers below and above it per metre or kelvin.
struct Candidate {
  size_t Level;  // index into the checked levels
  HydroElement Element;
  double Below = 0, Above = 0;
  bool HasBelow = false, HasAbove = false;
  bool Alone = false;   // its one layer is enough to tell it
  double Estimate = 0;  // the fitted error
  double Gain = 0;      // the chi-square it explains
};

std::string FormatPressure(uint16_t tenths) {
  std::string text = FormatInt(tenths / 10);
  if (tenths % 10 != 0) text += "." + FormatInt(tenths % 10);
  return text;
}

std::string FormatTenths(double value) {
  char text[32];
  value = std::round(value * 10) / 10;
  if (value == 0) value = 0;  // no "-0.0"
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

double SaturationVapourPressure(double celsius) {
  return 6.112 * std::exp(17.62 * celsius / (243.12 + celsius));
}

double VirtualTemperature(double pressure, double celsius, double dew_point) {
  const double t = celsius + ZeroCelsius;
  if (std::isnan(dew_point) || pressure <= 0) return t;
  const double e = SaturationVapourPressure(dew_point);
  if (e >= pressure) return t;
  return t / (1 - (e / pressure) * (1 - 0.622));
}

double LayerThickness(double p_lower, double tv_lower, double p_upper, double tv_upper) {
  return MetresPerKelvin * 0.5 * (tv_lower + tv_upper) * std::log(p_lower / p_upper);
}

HydroResult CheckHydrostatic(const SoundingRecord& record, bool surface_height_known) {
  // The levels with a temperature, from the ground up, and which of them are checked.
  std::vector<Node> nodes;
  std::vector<size_t> checked;
  // The surface first: standard surfaces at or below it are reduced values, not measured.
  // A pressure of 0 has no logarithm.
  auto valid_pressure = [](const LevelValues& v) {
    return v.PressureTenths && *v.PressureTenths != 0;
  };
  // The surface starts the significant levels' curve only when part B is there: without it
  // the curve would jump from the ground to part D.
  int surface_pressure = 0;
  uint16_t tropopause = 0;
  bool part_b = false;
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& l = record.Level(i);
    const bool valid = valid_pressure(ValuesOf(l));
    if ((l.Flags & lfSurface) != 0 && valid && surface_pressure == 0) surface_pressure = l.Pressure;
    if ((l.Flags & lfTropopause) != 0 && valid && tropopause == 0) tropopause = l.Pressure;
    if ((l.Flags & lfSigTemp) != 0 && l.Pressure >= 1000) part_b = true;
  }
  bool gap = false;
  const SoundingLevel* reduced = nullptr;  // the standard surface just below the ground
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& l = record.Level(i);
    const LevelValues v = ValuesOf(l);
    if (surface_pressure != 0 && valid_pressure(v) && l.Pressure > surface_pressure &&
        (l.Flags & lfStandard) != 0 && v.Height &&
        (reduced == nullptr || l.Pressure < reduced->Pressure))
      reduced = &l;
    // A missing temperature, or one beyond what the code can carry: no node. At a significant
    // level it marks a layer without data, which the curve does not cross.
    if (!valid_pressure(v) || !v.TemperatureTenths || *v.TemperatureTenths < -1000 ||
        *v.TemperatureTenths > 600) {
      if ((l.Flags & lfSigTemp) != 0) gap = true;
      continue;
    }
    if (surface_pressure != 0 && l.Pressure > surface_pressure) continue;  // underground
    const bool surface = l.Pressure == surface_pressure && (l.Flags & lfSurface) != 0;
    const bool standard = (l.Flags & lfStandard) != 0;
    const bool humid =
        v.DepressionTenths && *v.DepressionTenths >= 0 && *v.DepressionTenths <= 1000;
    Node n{l.Pressure,       *v.Pressure(),
           *v.Temperature(), humid ? *v.DewPoint() : NoDewPoint,
           NoDewPoint,       l.Pressure <= 5000 ? 10.0 : 1.0,
           surface};
    n.Standard = standard;
    n.GapBelow = gap;
    gap = false;
    n.Significant = (surface && part_b) || (l.Flags & lfSigTemp) != 0;
    if (((surface && surface_height_known) || standard) && v.Height) {
      n.H = *v.Height;
      checked.push_back(nodes.size());
    }
    nodes.push_back(n);
  }

  HydroResult result;
  const std::vector<OffLine> off_line = CheckProfile(nodes, tropopause);
  if (checked.size() < 2) return result;
  const size_t layers = checked.size() - 1;
  for (size_t k = 0; k < layers; ++k)
    result.Layers.push_back(MakeLayer(nodes, checked, k));

  // A temperature off the significant levels' line is a suspect only when the heights bear it
  // out: with the line's value the layers it touches must fit better than with the reported
  // one, by at least a quarter of what they would gain were the error real (less two), so that
  // where the significant levels lie close around it and the layers can hardly tell, the curve
  // decides. It then enters the layers with the line's value, so that they neither report it
  // again nor blame a height for it.
  for (const OffLine& o : off_line) {
    const auto at = std::find(checked.begin(), checked.end(), o.Node);
    if (at == checked.end()) continue;  // no height: nothing to bear it out
    const size_t j = static_cast<size_t>(at - checked.begin());
    const size_t first = j == 0 ? 0 : j - 1, last = std::min(j, layers - 1);
    Node& n = nodes[o.Node];
    const Node reported = n;
    if (!std::isnan(n.Td)) n.Td += o.Line - n.T;  // the depression as reported
    n.T = o.Line;
    double gain = 0, expected = 0;
    for (size_t k = first; k <= last; ++k) {
      const HydroLayer& l = result.Layers[k];
      const double change = Thickness(nodes, checked[k], checked[k + 1]) - l.Computed;
      const double before = l.Residual(), after = before - change;
      const double w = 1 / (l.Tolerance * l.Tolerance);
      gain += (before * before - after * after) * w;
      expected += change * change * w;
    }
    if (gain < expected * ProfileShare - ProfileSlack) {
      n = reported;
      continue;
    }
    n.Confirmed = n.OffCurve = true;
    for (size_t k = first; k <= last; ++k)
      result.Layers[k].Computed = Thickness(nodes, checked[k], checked[k + 1]);
    HydroFinding f;
    f.Element = HydroElement::Temperature;
    f.Basis = HydroBasis::SignificantLevels;
    f.Pressure = f.UpperPressure = n.Pressure;
    f.Reported = reported.T;
    f.Implied = o.Line;
    f.SpanLower = o.SpanLower;
    f.SpanUpper = o.SpanUpper;
    result.Findings.push_back(f);
  }
  std::vector<double> residual(layers), sigma(layers);
  for (size_t k = 0; k < layers; ++k) {
    residual[k] = result.Layers[k].Residual();
    sigma[k] = result.Layers[k].Tolerance;
  }

  // The station's elevation: the surface layer off while the layer above fits says the ground
  // lies elsewhere than the catalogue puts it, with every surface above bearing that out. A
  // standard surface just below the ground, which the station reduced from its own surface,
  // says where the telegram puts the ground; where there is one it decides, so that a wrong
  // height just above the ground is still seen against the right one.
  if (nodes[checked[0]].Surface && layers >= 2) {
    const Node& ground = nodes[checked[0]];
    double offset = std::numeric_limits<double>::quiet_NaN();
    if (reduced != nullptr) {
      const double p = reduced->Pressure / 10.0;
      const double z = reduced->Height + LayerThickness(p, ground.Tv(), ground.P, ground.Tv());
      const double t = MetresPerKelvin * std::log(p / ground.P) * ReductionSpread;
      const double step = MetresPerKelvin * ground.Tv() / ground.P * SurfacePressureStep;
      const double tolerance =
          std::sqrt(t * t + step * step / 12 + SurfaceHeightSpread * SurfaceHeightSpread);
      const double off = z - ground.H;
      // The ground layer must show it as well, on the same side: a wrong reduced height alone
      // says nothing of the ground.
      if (std::fabs(off) > LayerLimit * tolerance && std::fabs(off) <= MaxHeightError &&
          off * residual[0] > 0 && std::fabs(residual[0]) > sigma[0])
        offset = off;
    } else if (std::fabs(residual[0]) > LayerLimit * sigma[0] &&
               std::fabs(residual[1]) <= FitLimit * sigma[1]) {
      offset = residual[0];
    }
    if (!std::isnan(offset)) {
      HydroFinding f;
      f.Element = HydroElement::Elevation;
      f.Pressure = f.UpperPressure = f.SpanLower = ground.Pressure;
      f.SpanUpper = nodes[checked[1]].Pressure;
      f.Reported = ground.H;
      f.Implied = ground.H + offset;
      result.Findings.push_back(f);
      residual[0] -= offset;
    }
  }

  std::vector<Candidate> candidates;
  for (size_t j = 0; j < checked.size(); ++j) {
    const bool below = j > 0, above = j + 1 < checked.size();
    Candidate h{j, HydroElement::Height};
    h.HasBelow = below;
    h.HasAbove = above;
    h.Below = 1;
    h.Above = -1;
    // A height at either end has one layer; it still explains that layer when the significant
    // levels bear out the temperatures at both the layer's ends, and the end's temperature,
    // borne out, is then no candidate.
    if (below != above) {
      const size_t other = below ? j - 1 : j + 1;
      h.Alone = nodes[checked[j]].Reliable() && nodes[checked[other]].Reliable();
    }
    if (!nodes[checked[j]].Surface) candidates.push_back(h);
    Candidate t{j, HydroElement::Temperature};
    t.HasBelow = below;
    t.HasAbove = above;
    if (below) t.Below = -Sensitivity(nodes, checked[j - 1], checked[j], checked[j]);
    if (above) t.Above = -Sensitivity(nodes, checked[j], checked[j + 1], checked[j]);
    const Node& n = nodes[checked[j]];
    if (!n.OffCurve && !(h.Alone && n.Confirmed)) candidates.push_back(t);
  }

  std::vector<bool> reported_layer(layers, false);
  auto weight = [&](size_t k) { return reported_layer[k] ? 0.0 : 1 / (sigma[k] * sigma[k]); };
  for (size_t round = 0; round < checked.size(); ++round) {
    Candidate* best = nullptr;
    double second = 0;
    for (Candidate& c : candidates) {
      double g = 0, h = 0;
      if (c.HasBelow) {
        g += c.Below * residual[c.Level - 1] * weight(c.Level - 1);
        h += c.Below * c.Below * weight(c.Level - 1);
      }
      if (c.HasAbove) {
        g += c.Above * residual[c.Level] * weight(c.Level);
        h += c.Above * c.Above * weight(c.Level);
      }
      c.Estimate = h > 0 ? g / h : 0;
      c.Gain = h > 0 ? g * g / h : 0;
      // A thin layer can make a tiny effect look like an absurd error: that explains nothing,
      // and must not outbid the real explanation.
      if (std::fabs(c.Estimate) >
          (c.Element == HydroElement::Height ? MaxHeightError : MaxTemperatureError))
        c.Gain = 0;
      if (best == nullptr || c.Gain > best->Gain) {
        if (best != nullptr) second = best->Gain;
        best = &c;
      } else if (c.Gain > second) {
        second = c.Gain;
      }
    }
    if (best == nullptr || best->Gain < DetectLimit) break;

    const Candidate& c = *best;
    const bool pattern = ((c.HasBelow && c.HasAbove) || c.Alone) &&
                         !(c.HasBelow && reported_layer[c.Level - 1]) &&
                         !(c.HasAbove && reported_layer[c.Level]);
    bool fits = true;
    if (c.HasBelow)
      fits &=
          std::fabs(residual[c.Level - 1] - c.Estimate * c.Below) <= FitLimit * sigma[c.Level - 1];
    if (c.HasAbove)
      fits &= std::fabs(residual[c.Level] - c.Estimate * c.Above) <= FitLimit * sigma[c.Level];
    // A wrong height moves the layers below and above it alike, so each must show it by itself,
    // on the estimate's side: beyond its own tolerance, and beyond FitLimit tolerances where the
    // significant levels draw both (there a wrong figure stands out in each, while a pair of
    // residuals that reach the limit only together is the curve between the levels). A large
    // residual of one layer beside a quiet other is that layer's own, such as the ground's.
    if (c.Element == HydroElement::Height && c.HasBelow && c.HasAbove) {
      const bool drawn = nodes[checked[c.Level - 1]].Resolved() &&
                         nodes[checked[c.Level]].Resolved() &&
                         nodes[checked[c.Level + 1]].Resolved();
      const double limit = drawn ? FitLimit : 1.0;
      const double side = c.Estimate < 0 ? -1 : 1;
      fits &= side * residual[c.Level - 1] >= limit * sigma[c.Level - 1] &&
              -side * residual[c.Level] >= limit * sigma[c.Level];
    }
    if (pattern && fits && c.Gain - second >= Margin) {
      const Node& n = nodes[checked[c.Level]];
      HydroFinding f;
      f.Element = c.Element;
      f.Pressure = f.UpperPressure = n.Pressure;
      f.Reported = c.Element == HydroElement::Height ? n.H : n.T;
      f.Implied = f.Reported - c.Estimate;
      f.SpanLower = nodes[checked[c.HasBelow ? c.Level - 1 : c.Level]].Pressure;
      f.SpanUpper = nodes[checked[c.HasAbove ? c.Level + 1 : c.Level]].Pressure;
      result.Findings.push_back(f);
      if (c.HasBelow) residual[c.Level - 1] -= c.Estimate * c.Below;
      if (c.HasAbove) residual[c.Level] -= c.Estimate * c.Above;
      continue;
    }
    // No single level explains it: the worst layer it touches, when that is out of bounds.
    size_t worst = layers;
    double worst_z = 0;
    for (size_t k : {c.Level - 1, c.Level}) {
      if ((k == c.Level - 1 && !c.HasBelow) || (k == c.Level && !c.HasAbove)) continue;
      if (reported_layer[k]) continue;
      const double z = std::fabs(residual[k]) / sigma[k];
      if (z > worst_z) {
        worst_z = z;
        worst = k;
      }
    }
    if (worst == layers || worst_z < LayerLimit) break;
    const HydroLayer& layer = result.Layers[worst];
    HydroFinding f;
    f.Element = HydroElement::Layer;
    f.Pressure = f.SpanLower = layer.Lower;
    f.UpperPressure = f.SpanUpper = layer.Upper;
    f.Reported = layer.Reported;
    f.Implied = layer.Computed;
    result.Findings.push_back(f);
    reported_layer[worst] = true;
  }
  std::stable_sort(
      result.Findings.begin(), result.Findings.end(),
      [](const HydroFinding& a, const HydroFinding& b) { return a.Pressure > b.Pressure; });
  return result;
}

SoundingRecord WithoutPart(const SoundingRecord& record, int part) {
  constexpr uint16_t Lowest100 = 1000;  // tenths of hPa: parts A and B end there
  const bool upper = part >= 2;
  uint8_t kinds = part % 2 == 0 ? lfStandard | lfTropopause | lfMaxWind : lfSigTemp | lfSigWind;
  if (part == 0) kinds |= lfSurface;
  SoundingRecord without = record;
  for (int i = 1; i <= without.LevelCount; ++i) {
    SoundingLevel& l = without.Level(i);
    if ((l.Pressure < Lowest100) != upper || (l.Flags & kinds) == 0) continue;
    l.Flags = static_cast<uint8_t>(l.Flags & ~kinds);
    if (l.Flags == 0) l.Temperature = NoValue;
  }
  return without;
}

std::string HydroWarningText(const HydroFinding& f) {
  std::string text = std::string("Гидростатика: "_cp);
  switch (f.Element) {
    case HydroElement::Height:
      text += FormatPressure(f.Pressure) + std::string(" гПа H "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Reported))) + std::string(", по слоям "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Implied)));
      break;
    case HydroElement::Temperature:
      text += FormatPressure(f.Pressure) + std::string(" гПа T "_cp) + FormatTenths(f.Reported) +
              std::string(f.Basis == HydroBasis::SignificantLevels ? ", по особым точкам "_cp
                                                                   : ", по слоям "_cp) +
              FormatTenths(f.Implied);
      break;
    case HydroElement::Elevation:
      text += std::string("высота станции "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Reported))) + std::string(", по слоям "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Implied)));
      break;
    case HydroElement::Layer:
      text += std::string("слой "_cp) + FormatPressure(f.Pressure) + "-" +
              FormatPressure(f.UpperPressure) + std::string(" гПа толщина "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Reported))) +
              std::string(", по температуре "_cp) +
              FormatInt(static_cast<int>(std::lround(f.Implied)));
      break;
  }
  return text;
}

}  // namespace zontal
