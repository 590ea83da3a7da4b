/*
 * Draws one sounding's temperature and dew point curves against pressure on a grid of character
 * cells, all within the constructor. Background lines and curves go as ink onto a dot grid finer
 * than the cells, 2 by 4 dots a cell for Braille and 1 by 2 for half blocks, in the coordinates
 * that geometry_ gives. Pack then folds the dots into glyphs, so it must run after the last line
 * is drawn. Texts stay apart in labels_, placed in cells rather than dots: pressures left of the
 * plot, winds right, temperatures below.
 */
#include "diagram/cell_chart.h"

#include <algorithm>
#include <cmath>

#include "util/strings.h"

namespace zontal::diagram {

namespace {

// Braille dot bits by column and row of the 2 by 4 cell.
constexpr int BrailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Direction 50 and speed 7 give "050/07", six characters, as wide as the "   ///" shown for a
// missing wind.
std::string WindText(int dir, int speed) {
  return PadLeft(FormatInt(dir), '0', 3) + "/" + PadLeft(FormatInt(speed), '0', 2);
}

}  // namespace

// Negative sizes become 0, but the plot keeps at least one cell each way, so the geometry and dot
// grid are never empty. The plot can thus be larger than the cells, which Pack allows for. The
// initialisers use earlier members, so the class must declare them in this order.
CellChart::CellChart(const SoundingRecord& record, int columns, int rows, CellKind kind,
                     const LevelMarks& marks, int marked_level)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      plot_columns_(std::max(columns_ - PressureColumns - WindColumns, 1)),
      plot_rows_(std::max(rows_ - 1, 1)),
      dots_x_(kind == CellKind::Braille ? 2 : 1),
      dots_y_(kind == CellKind::Braille ? 4 : 2),
      geometry_(FitChart(plot_columns_ * dots_x_, plot_rows_ * dots_y_, record)),
      dots_(
          static_cast<size_t>(plot_columns_ * dots_x_) * static_cast<size_t>(plot_rows_ * dots_y_),
          Ink::None),
      cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {
  const SkewT& g = geometry_;
  const double w = g.Width(), h = g.Height();
  const PressureRange range = g.Range();

  // Dry adiabats every 10 degrees across the chart, a dot every third row of dots; too coarse
  // for half blocks.
  const bool braille = kind == CellKind::Braille;
  for (int t : braille ? AdiabatsOver(g, 10) : std::vector<int>{}) {
    for (double y = h - 0.5; y >= 0; y -= 3)
      Plot(g.X(DryAdiabat(t, g.PressureAt(y)), g.PressureAt(y)), y, Ink::Adiabat);
  }
  // Isotherms every 10 degrees, labelled along the bottom.
  const int first = static_cast<int>(std::floor((g.Left() - h * g.Span() / w) / 10)) * 10;
  // The first column open to the next label, leaving one blank between labels: "-10" centred on
  // column 20 starts at 19 and moves this to 23.
  int free_from = 0;
  for (int t = first; t <= g.Left() + g.Span(); t += 10) {
    // An isotherm may start left of the plot at the bottom and enter it higher up; Plot drops the
    // dots outside.
    Line(g.X(t, range.bottom), h, g.X(t, range.top), 0, Ink::Isotherm, braille ? 4 : 6);
    const int at = PlotLeft() + static_cast<int>(std::floor(g.X(t, range.bottom) / dots_x_));
    std::string text = FormatInt(t);
    const int x = at - static_cast<int>(text.size()) / 2;
    if (x >= PlotLeft() && x >= free_from &&
        x + static_cast<int>(text.size()) <= PlotLeft() + plot_columns_) {
      Label(x, plot_rows_, text, Ink::Isotherm);
      free_from = x + static_cast<int>(text.size()) + 1;
    }
  }
  // Standard pressures; where two share a row, the lower level keeps its label.
  int last_row = -1;
  for (int p : ChartPressures) {
    if (p > range.bottom || p < range.top) continue;
    Line(0, g.Y(p), w - 1, g.Y(p), Ink::Isobar, braille ? 4 : 3);
    // The line is already drawn; just the label is skipped. Comparing with the last labelled row
    // suffices while ChartPressures runs in order of pressure.
    if (RowOf(p) == last_row) continue;
    last_row = RowOf(p);
    Label(0, last_row, PadLeft(FormatInt(p), ' ', 4), Ink::Isobar);
  }
  // The winds, one a row.
  for (int i : ThinnedWinds(
           record, [&](double p) { return RowOf(p); }, 1, marked_level)) {
    // Indices here count from 0, straight into Levels, unlike Level(i), which counts from 1.
    const LevelValues v = ValuesOf(record.Levels[i]);
    Label(PlotLeft() + plot_columns_ + 1, RowOf(*AxisPressure(v)),
          HasWind(v) ? WindText(*v.WindDir, *v.WindSpeed) : "   ///", Ink::Isobar);
  }
  // The curves, broken where a value is missing.
  std::optional<Point2> last_t, last_td;
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = 0; i < n; ++i) {
    const LevelValues v = ValuesOf(record.Levels[i]);
    const std::optional<double> p = AxisPressure(v);
    if (p && marks.test(static_cast<size_t>(i))) {
      Label(PressureColumns - 1, RowOf(*p), "!", Ink::Mark);
    }
    // Skipping leaves last_t and last_td alone, so the curves run on past this level; a level that
    // gets further but lacks a value clears them and breaks the curve.
    if (!ReportsAir(record.Levels[i])) continue;
    std::optional<Point2> t, td;
    if (p && v.TemperatureTenths) t = Point2{g.X(*v.Temperature(), *p), g.Y(*p)};
    if (p && v.DewPointTenths) td = Point2{g.X(*v.DewPoint(), *p), g.Y(*p)};
    if (td) {
      if (last_td) Line(last_td->x, last_td->y, td->x, td->y, Ink::DewPoint);
      // Plotted by itself too, so that a point with no neighbour to join still shows.
      Plot(td->x, td->y, Ink::DewPoint);
    }
    if (t) {
      if (last_t) Line(last_t->x, last_t->y, t->x, t->y, Ink::Temperature);
      Plot(t->x, t->y, Ink::Temperature);
    }
    last_t = t;
    last_td = td;
  }
  Pack(kind);
}

const ChartCell& CellChart::At(int x, int y) const {
  static const ChartCell blank;
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return blank;
  return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
}

int CellChart::ColumnOf(double temperature, double pressure) const {
  return PlotLeft() + static_cast<int>(std::floor(geometry_.X(temperature, pressure) / dots_x_));
}

// Clamped, so a pressure on the lower edge falls in the last row: with 20 rows of 4 dots, y = 80
// gives 20, taken as 19.
int CellChart::RowOf(double pressure) const {
  const int row = static_cast<int>(std::floor(geometry_.Y(pressure) / dots_y_));
  return std::clamp(row, 0, plot_rows_ - 1);
}

// A y at or below the lower edge is drawn in the bottom row of dots; points beyond the other edges
// are dropped.
void CellChart::Plot(double x, double y, Ink ink) {
  const int w = plot_columns_ * dots_x_, h = plot_rows_ * dots_y_;
  const int ix = static_cast<int>(std::floor(x)),
            iy = std::min(static_cast<int>(std::floor(y)), h - 1);
  if (ix < 0 || iy < 0 || ix >= w) return;
  Ink& dot = dots_[static_cast<size_t>(iy) * static_cast<size_t>(w) + static_cast<size_t>(ix)];
  // Where lines cross, the greater Ink value stays whatever the drawing order, so the order of the
  // enumerators decides what is seen.
  dot = std::max(dot, ink);
}

// Steps follow the longer side, so an unbroken line has no gaps: (0,0) to (10,4) takes 10 steps, y
// rising 0.4 each. `every` above 1 dots the line. At least one step avoids dividing by zero when
// both ends coincide.
void CellChart::Line(double x0, double y0, double x1, double y1, Ink ink, int every) {
  const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int steps = std::max(static_cast<int>(std::ceil(length)), 1);
  // A line far longer than the chart is left out whole, which bounds the loop.
  if (steps > 4 * (plot_columns_ * dots_x_ + plot_rows_ * dots_y_)) return;
  for (int i = 0; i <= steps; i += every) {
    const double f = static_cast<double>(i) / steps;
    Plot(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, ink);
  }
}

void CellChart::Pack(CellKind kind) {
  const int w = plot_columns_ * dots_x_;
  auto dot = [&](int x, int y) {
    return dots_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  };
  for (int cy = 0; cy < std::min(plot_rows_, rows_); ++cy) {
    for (int cx = 0; cx < plot_columns_ && PlotLeft() + cx < columns_; ++cx) {
      ChartCell cell;
      if (kind == CellKind::Braille) {
        int bits = 0;
        for (int r = 0; r < 4; ++r) {
          for (int c = 0; c < 2; ++c) {
            const Ink ink = dot(cx * 2 + c, cy * 4 + r);
            if (ink == Ink::None) continue;
            bits |= BrailleBit[r][c];
            // A cell has one ink for all its dots, so the greatest among them colours it.
            cell.ink = std::max(cell.ink, ink);
          }
        }
        // Dots at top left and bottom right give 0x01 + 0x80, the glyph U+2881; a cell without
        // dots keeps its default glyph.
        if (bits != 0) cell.glyph = static_cast<char32_t>(0x2800 + bits);
      } else {
        const Ink upper = dot(cx, cy * 2), lower = dot(cx, cy * 2 + 1);
        if (upper != Ink::None && upper == lower) {
          cell = {U'\u2588', upper, Ink::None};  // █
        } else if (upper != Ink::None) {
          cell = {U'\u2580', upper, lower};  // ▀ over the lower half's ink
        } else if (lower != Ink::None) {
          cell = {U'\u2584', lower, Ink::None};  // ▄
        }
      }
      cells_[static_cast<size_t>(cy) * static_cast<size_t>(columns_) +
             static_cast<size_t>(PlotLeft() + cx)] = cell;
    }
  }
}

void CellChart::Label(int x, int y, std::string text, Ink ink) {
  labels_.push_back({x, y, std::move(text), ink});
}

}  // namespace zontal::diagram
