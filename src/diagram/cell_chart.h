// The diagram as text cells: braille characters of 2 by 4 dots where the terminal shows
// Unicode, the half blocks of code page 866 (1 by 2) where it does not. The cells name their
// ink; the screen gives it a colour.
#pragma once

#include <string>
#include <vector>

#include "decode/sounding_record.h"
#include "diagram/skew_t.h"

namespace zontal::diagram {

// What a dot shows, in rising order of precedence.
enum class Ink : uint8_t { None, Adiabat, Isotherm, Isobar, DewPoint, Temperature, Mark };

struct ChartCell {
  char32_t glyph = U' ';
  Ink ink = Ink::None;   // the glyph's
  Ink back = Ink::None;  // behind it: the lower half of a half block
};

struct ChartLabel {
  int x = 0, y = 0;  // cell
  std::string text;  // code page 866
  Ink ink = Ink::Isobar;
};

enum class CellKind : uint8_t { Braille, HalfBlock };

// The chart in a block of cells: pressures in the left margin, the plot, the winds at the
// right (one a row at most: the marked level's on its row, else a standard surface's before
// any other), the temperatures under the plot.
class CellChart {
 public:
  static constexpr int PressureColumns = 5;  // "1000" and the mark column
  static constexpr int WindColumns = 7;      // " ddd/ss"
  // `marked_level` (an index in Levels, -1 for none) is the level the screen's marker is on.
  CellChart(const SoundingRecord& record, int columns, int rows, CellKind kind,
            const LevelMarks& marks = {}, int marked_level = -1);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const ChartCell& At(int x, int y) const;
  const std::vector<ChartLabel>& Labels() const { return labels_; }
  // The plot's geometry in dots; its cell (0, 0) is (PlotLeft(), 0).
  const SkewT& Geometry() const { return geometry_; }
  int PlotLeft() const { return PressureColumns; }
  int PlotColumns() const { return plot_columns_; }
  int PlotRows() const { return plot_rows_; }
  int DotsX() const { return dots_x_; }
  int DotsY() const { return dots_y_; }
  // The cell that holds the dot of `temperature` at `pressure`.
  int ColumnOf(double temperature, double pressure) const;
  int RowOf(double pressure) const;

 private:
  void Plot(double x, double y, Ink ink);
  void Line(double x0, double y0, double x1, double y1, Ink ink, int every = 1);
  void Pack(CellKind kind);
  void Label(int x, int y, std::string text, Ink ink);

  int columns_, rows_;
  int plot_columns_, plot_rows_;
  int dots_x_, dots_y_;
  SkewT geometry_;
  std::vector<Ink> dots_;  // plot_columns_ * dots_x_ by plot_rows_ * dots_y_
  std::vector<ChartCell> cells_;
  std::vector<ChartLabel> labels_;
};

// Standard pressures drawn and labelled, hPa.
inline constexpr std::array<int, 16> ChartPressures = {1000, 925, 850, 700, 500, 400, 300, 250,
                                                       200,  150, 100, 70,  50,  30,  20,  10};

}  // namespace zontal::diagram
