// Arbitrary bytes as a sounding record and a screen block for the diagram: the geometry, the
// cell chart in both kinds and the SVG drawing take any record. The cells stay in their block,
// the winds keep one a row and the barbs their distance, and the SVG holds finite numbers only.
//
// Input: columns, rows, kind and marked level (one byte each), the marks (one byte: every
// level whose index is a multiple of it, 0 for none), then 13 bytes a level: pressure,
// temperature, dew-point depression, height, wind direction and speed (16 bits each, little
// end first) and the level's kind bits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "diagram/cell_chart.h"
#include "diagram/skew_t.h"
#include "diagram/svg_chart.h"

namespace {

using namespace zontal;
using namespace zontal::diagram;

void Check(bool condition) {
  if (!condition) std::abort();
}

uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void CheckCells(const SoundingRecord& record, int columns, int rows, CellKind kind,
                const LevelMarks& marks, int marked) {
  const CellChart chart(record, columns, rows, kind, marks, marked);
  Check(chart.Columns() == std::max(columns, 0) && chart.Rows() == std::max(rows, 0));
  for (int y = 0; y < chart.Rows(); ++y) {
    for (int x = 0; x < chart.Columns(); ++x) {
      const char32_t g = chart.At(x, y).glyph;
      if (kind == CellKind::Braille) {
        Check(g == U' ' || (g > 0x2800 && g <= 0x28FF));
      } else {
        Check(g == U' ' || g == U'\u2580' || g == U'\u2584' || g == U'\u2588');
      }
    }
  }
  const int wind_column = chart.PlotLeft() + chart.PlotColumns() + 1;
  std::vector<int> winds(static_cast<size_t>(chart.PlotRows()), 0);
  for (const ChartLabel& l : chart.Labels()) {
    Check(!l.text.empty());
    if (l.x != wind_column) continue;
    Check(l.y >= 0 && l.y < chart.PlotRows());
    Check(++winds[static_cast<size_t>(l.y)] == 1);
  }
}

void CheckSvg(const SoundingRecord& record, const LevelMarks& marks) {
  const std::string svg = SvgChart(record, "fuzz <&>", marks);
  Check(svg.rfind("<?xml ", 0) == 0);
  Check(svg.size() > 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0);
  Check(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
  Check(svg.size() < 8 * 1024 * 1024);
  // The barbs drawn stand apart by twice their reach.
  const SkewT g = SvgGeometry(record);
  const std::vector<int> winds = ThinnedWinds(
      record, [&](double p) { return g.Y(p); }, 2 * BarbReach(SvgPage::BarbLength));
  for (size_t i = 0; i < winds.size(); ++i) {
    const LevelValues v = ValuesOf(record.Levels[static_cast<size_t>(winds[i])]);
    Check(AxisPressure(v) && HasWind(v));
    for (size_t j = 0; j < i; ++j) {
      const double a = g.Y(*AxisPressure(v));
      const double b = g.Y(*AxisPressure(record.Levels[static_cast<size_t>(winds[j])]));
      Check(std::abs(a - b) >= 2 * BarbReach(SvgPage::BarbLength));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t Head = 5, LevelBytes = 13;
  if (size < Head) return 0;
  const int columns = data[0], rows = data[1] % 128;
  const CellKind kind = data[2] % 2 == 0 ? CellKind::Braille : CellKind::HalfBlock;
  const int marked = data[3] == 255 ? -1 : data[3];
  SoundingRecord record{};
  for (size_t at = Head; at + LevelBytes <= size && record.LevelCount < MaxLevels;
       at += LevelBytes) {
    const uint8_t* p = data + at;
    SoundingLevel& l = record.Levels[record.LevelCount++];
    l = {Word(p),
         static_cast<int16_t>(Word(p + 2)),
         static_cast<int16_t>(Word(p + 4)),
         static_cast<int16_t>(Word(p + 6)),
         static_cast<int16_t>(Word(p + 8)),
         static_cast<int16_t>(Word(p + 10)),
         p[12]};
  }
  LevelMarks marks;
  for (int i = 0; data[4] != 0 && i < record.LevelCount; i += data[4])
    marks.set(static_cast<size_t>(i));

  // The geometry: the pressure axis holds every level, and y and pressure invert each other.
  const SkewT chart = FitChart(160, 100, record);
  Check(chart.Range().bottom >= chart.Range().top && chart.Range().top > 0);
  Check(chart.Span() >= 80 && chart.Span() <= 400);
  for (double y : {0.0, 25.0, 100.0})
    Check(std::abs(chart.Y(chart.PressureAt(y)) - y) < 1e-6);
  Check(AdiabatsOver(chart, 10).size() <= 1000);

  CheckCells(record, columns, rows, kind, marks, marked);
  CheckSvg(record, marks);
  return 0;
}
