/*
 * Writes the chart as one string of SVG, in painting order, so that later elements cover earlier
 * ones. SoundingSvg composes the title and calls SvgChart, which gets its geometry from
 * SvgGeometry and appends the background, the clipped plot, the frame with its labels, the marked
 * levels and the barbs. The geometry has its origin at the plot's corner: Polyline and Curve add
 * the plot's offset themselves, while Text and the shapes written directly take page coordinates.
 */
#include "diagram/svg_chart.h"

#include <cmath>
#include <cstdio>

#include "diagram/cell_chart.h"

namespace zontal::diagram {

namespace {

using Page = SvgPage;

std::string Num(double v) {
  char text[32];
  // Values that would round to zero are written as 0.0, since -0.04 would otherwise come out as
  // "-0.0".
  std::snprintf(text, sizeof text, "%.1f", std::abs(v) < 0.05 ? 0.0 : v);
  return text;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Drops control characters except the tab, line breaks included. The cast matters where
        // char is signed: bytes of a UTF-8 sequence would be negative there and be dropped too.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// Plot coordinates to page coordinates.
std::string At(double x, double y) {
  return Num(Page::PlotX + x) + "," + Num(Page::PlotY + y);
}

void Polyline(std::string& out, const std::vector<Point2>& points, std::string_view style) {
  // One point makes no line; Curve draws its own dot for that case.
  if (points.size() < 2) return;
  out += "<polyline points=\"";
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ' ';
    out += At(points[i].x, points[i].y);
  }
  out += "\" ";
  out += style;
  out += "/>\n";
}

void Text(std::string& out, double x, double y, std::string_view anchor, std::string_view text) {
  out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\">" + Escaped(text) + "</text>\n";
}

// A curve as polylines, broken where a level has no value; a level alone is a dot.
void Curve(std::string& out, const std::vector<std::optional<Point2>>& points,
           std::string_view colour) {
  const std::string style =
      "fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2.5\"";
  std::vector<Point2> run;
  // Ends the current run: one point becomes a dot, more become a polyline, and none draws nothing,
  // so several gaps in a row do no harm.
  auto flush = [&] {
    if (run.size() == 1) {
      out += "<circle cx=\"" + Num(Page::PlotX + run[0].x) + "\" cy=\"" +
             Num(Page::PlotY + run[0].y) + "\" r=\"2.5\" fill=\"" + std::string(colour) + "\"/>\n";
    }
    Polyline(out, run, style);
    run.clear();
  };
  for (const std::optional<Point2>& p : points) {
    if (p) {
      run.push_back(*p);
    } else {
      flush();
    }
  }
  // The last run has no gap after it to end it.
  flush();
}

}  // namespace

SkewT SvgGeometry(const SoundingRecord& record) {
  return FitChart(Page::PlotWidth, Page::PlotHeight, record);
}

std::string SvgChart(const SoundingRecord& record, std::string_view title,
                     const LevelMarks& marks) {
  const SkewT g = SvgGeometry(record);
  const double w = g.Width(), h = g.Height();
  const PressureRange range = g.Range();
  std::string out;
  out.reserve(64 * 1024);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(Page::Width) +
         "\" height=\"" + Num(Page::Height) + "\" viewBox=\"0 0 " + Num(Page::Width) + " " +
         Num(Page::Height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  out += "<title>" + Escaped(title) + "</title>\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + Num(Page::Width) + "\" height=\"" + Num(Page::Height) +
         "\" fill=\"white\"/>\n";
  out += "<defs><clipPath id=\"plot\"><rect x=\"" + Num(Page::PlotX) + "\" y=\"" +
         Num(Page::PlotY) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
         "\"/></clipPath></defs>\n";
  Text(out, Page::PlotX + w / 2, 24, "middle", title);

  // The lines below may run past the plot's edges and the clip cuts them there. The labels, marks
  // and barbs come after the group is closed, as labels and barbs lie outside the plot.
  out += "<g clip-path=\"url(#plot)\">\n";
  // Dry adiabats across the chart, faint.
  for (int t : AdiabatsOver(g, 10)) {
    std::vector<Point2> line;
    // An adiabat is curved here, so it is drawn through 41 points at equal heights, 13.5 pixels
    // apart in a plot of 540.
    for (int i = 0; i <= 40; ++i) {
      const double p = g.PressureAt(h * i / 40);
      line.push_back({g.X(DryAdiabat(t, p), p), h * i / 40});
    }
    Polyline(out, line,
             "fill=\"none\" stroke=\"#c8a060\" stroke-width=\"0.7\" stroke-dasharray=\"4,3\"");
  }
  // Isotherms every 10 degrees.
  const int first = static_cast<int>(std::floor((g.Left() - h * g.Span() / w) / 10)) * 10;
  // Starts from the isotherm at the top left corner, which is h * span / w degrees colder than
  // Left(). With -40 to 40 degrees on 620 by 540 pixels that is -109.7, rounded down to -110.
  for (int t = first; t <= g.Left() + g.Span(); t += 10) {
    // X is linear in both temperature and height, so two ends give the whole isotherm.
    Polyline(out, {{g.X(t, range.bottom), h}, {g.X(t, range.top), 0}},
             t == 0 ? "fill=\"none\" stroke=\"#4060a0\" stroke-width=\"1\""
                    : "fill=\"none\" stroke=\"#a0b0d0\" stroke-width=\"0.7\"");
  }
  // Standard pressures.
  for (int p : ChartPressures) {
    if (p > range.bottom || p < range.top) continue;
    Polyline(out, {{0, g.Y(p)}, {w, g.Y(p)}},
             "fill=\"none\" stroke=\"#909090\" stroke-width=\"0.7\"");
  }
  // The curves.
  std::vector<std::optional<Point2>> temperature, dew_point;
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = 0; i < n; ++i) {
    // A level skipped here leaves the curves joined across it, whereas a nullopt pushed below
    // breaks them.
    if (!ReportsAir(record.Levels[i])) continue;
    const LevelValues v = ValuesOf(record.Levels[i]);
    const std::optional<double> p = AxisPressure(v), t = v.Temperature(), td = v.DewPoint();
    temperature.push_back(p && t ? std::optional(Point2{g.X(*t, *p), g.Y(*p)}) : std::nullopt);
    dew_point.push_back(p && td ? std::optional(Point2{g.X(*td, *p), g.Y(*p)}) : std::nullopt);
  }
  // The temperature comes second so that it stays visible where the two curves meet.
  Curve(out, dew_point, "#00a000");
  Curve(out, temperature, "#e00000");
  out += "</g>\n";

  // The frame and its labels.
  out += "<rect x=\"" + Num(Page::PlotX) + "\" y=\"" + Num(Page::PlotY) + "\" width=\"" + Num(w) +
         "\" height=\"" + Num(h) + "\" fill=\"none\" stroke=\"black\" stroke-width=\"1\"/>\n";
  for (int p : ChartPressures) {
    if (p > range.bottom || p < range.top) continue;
    Text(out, Page::PlotX - 6, Page::PlotY + g.Y(p) + 4, "end", std::to_string(p));
  }
  Text(out, Page::PlotX - 6, Page::PlotY - 8, "end", "hPa");
  for (int t = first; t <= g.Left() + g.Span(); t += 10) {
    const double x = g.X(t, range.bottom);
    // Many of the isotherms enter through the left side; only those that meet the bottom edge
    // within the plot get a label there.
    if (x < 0 || x > w) continue;
    Text(out, Page::PlotX + x, Page::PlotY + h + 16, "middle", std::to_string(t));
  }
  // The literal is split because C is a hexadecimal digit and would be read as part of the escape
  // before it.
  Text(out, Page::PlotX + w, Page::PlotY + h + 32, "end",
       "\xC2\xB0"
       "C");

  // Marked levels, the winds as barbs at their pressures.
  for (int i = 0; i < n; ++i) {
    const std::optional<double> p = AxisPressure(record.Levels[i]);
    // Marks go by index in Levels, so this loop visits wind levels too, unlike the one for the
    // curves.
    if (!p || !marks.test(static_cast<size_t>(i))) continue;
    const double y = Page::PlotY + g.Y(*p);
    out += "<rect x=\"" + Num(Page::PlotX + 1) + "\" y=\"" + Num(y - 3) + "\" width=\"" +
           Num(w - 2) + "\" height=\"6\" fill=\"#ff8000\" fill-opacity=\"0.3\"/>\n";
  }
  // Two barbs may point at each other, so each needs its full reach: 2 * 30.4 pixels for a staff
  // of 24. That leaves room for at most nine in the plot's height.
  const double gap = 2 * BarbReach(Page::BarbLength);
  // No level is passed as keep, so each index returned has a pressure, a direction and a speed,
  // and the dereferences below rely on that. Passing one would require a check for its wind.
  for (int i : ThinnedWinds(
           record, [&](double p) { return g.Y(p); }, gap)) {
    const LevelValues v = ValuesOf(record.Levels[i]);
    const double y = Page::PlotY + g.Y(*AxisPressure(v));
    const BarbShape barb = Barb({Page::BarbX, y}, *v.WindDir, *v.WindSpeed, Page::BarbLength);
    // A calm barb has no lines or pennants, so the circle is all there is to draw.
    if (barb.calm) {
      out += "<circle cx=\"" + Num(Page::BarbX) + "\" cy=\"" + Num(y) +
             "\" r=\"4\" fill=\"none\" stroke=\"black\" stroke-width=\"1\"/>\n";
      continue;
    }
    // Barb was given a page position, so its points need no further offset.
    for (const Segment& s : barb.lines) {
      out += "<line x1=\"" + Num(s.a.x) + "\" y1=\"" + Num(s.a.y) + "\" x2=\"" + Num(s.b.x) +
             "\" y2=\"" + Num(s.b.y) + "\" stroke=\"black\" stroke-width=\"1.2\"/>\n";
    }
    for (const auto& t : barb.pennants) {
      out += "<polygon points=\"" + Num(t[0].x) + "," + Num(t[0].y) + " " + Num(t[1].x) + "," +
             Num(t[1].y) + " " + Num(t[2].x) + "," + Num(t[2].y) + "\" fill=\"black\"/>\n";
    }
  }
  out += "</svg>\n";
  return out;
}

std::string SoundingSvg(const SoundingRecord& record, int32_t index, std::string_view name,
                        const SvgTerm& term, const LevelMarks& marks) {
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d UTC", term.Year, term.Month, term.Day,
                term.Hour);
  std::string title = std::to_string(index);
  // An empty name leaves out its separating space as well.
  if (!name.empty()) title += " " + std::string(name);
  return SvgChart(record, title + "  " + when, marks);
}

}  // namespace zontal::diagram
