// The chart in text cells: where the curves, the grid and the labels land, gaps, the half
// blocks.
#include "diagram/cell_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sounding.h"
#include "util/strings.h"

namespace zontal::diagram {
namespace {

constexpr int Columns = 80, Rows = 24;

// The ink of the dot of `t` at `p` is in its cell, and (braille) the dot itself is set.
::testing::AssertionResult InkAt(const CellChart& chart, double t, double p, Ink ink) {
  const int x = chart.ColumnOf(t, p), y = chart.RowOf(p);
  const ChartCell& cell = chart.At(x, y);
  if (cell.ink != ink) {
    return ::testing::AssertionFailure()
           << "cell " << x << "," << y << " has ink " << static_cast<int>(cell.ink);
  }
  if (chart.DotsY() == 4) {
    const int dx = static_cast<int>(chart.Geometry().X(t, p)) % 2;
    const int dy = std::min(static_cast<int>(chart.Geometry().Y(p)), chart.PlotRows() * 4 - 1) % 4;
    static constexpr int Bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    if (cell.glyph < 0x2800 || cell.glyph > 0x28FF || ((cell.glyph - 0x2800) & Bit[dy][dx]) == 0) {
      return ::testing::AssertionFailure()
             << "dot not set in U+" << std::hex << static_cast<uint32_t>(cell.glyph);
    }
  }
  return ::testing::AssertionSuccess();
}

int InkCount(const CellChart& chart, Ink ink) {
  int n = 0;
  for (int y = 0; y < chart.Rows(); ++y) {
    for (int x = 0; x < chart.Columns(); ++x)
      n += chart.At(x, y).ink == ink;
  }
  return n;
}

TEST(CellChart, BothCurvesWhereTheWorkedPointsPutThem) {
  for (CellKind kind : {CellKind::Braille, CellKind::HalfBlock}) {
    const CellChart chart(WorkedSounding(), Columns, Rows, kind);
    EXPECT_EQ(chart.PlotColumns(), Columns - CellChart::PressureColumns - CellChart::WindColumns);
    EXPECT_EQ(chart.PlotRows(), Rows - 1);
    EXPECT_EQ(chart.DotsX(), kind == CellKind::Braille ? 2 : 1);
    EXPECT_TRUE(InkAt(chart, 20, 1000, Ink::Temperature));
    EXPECT_TRUE(InkAt(chart, -32.7, 500, Ink::Temperature));
    EXPECT_TRUE(InkAt(chart, 0, 1000, Ink::DewPoint));
    EXPECT_TRUE(InkAt(chart, -43, 500, Ink::DewPoint));
    // The surface is near the bottom, 500 hPa some two thirds down a 1050 to 100 hPa axis.
    EXPECT_GE(chart.RowOf(1000), chart.PlotRows() - 2);
    EXPECT_NEAR(chart.RowOf(500), 0.68 * chart.PlotRows(), 1.0);
  }
}

TEST(CellChart, HalfBlocksShowTwoDotsACell) {
  const CellChart chart(WorkedSounding(), Columns, Rows, CellKind::HalfBlock);
  for (int y = 0; y < chart.Rows(); ++y) {
    for (int x = 0; x < chart.Columns(); ++x) {
      const ChartCell& c = chart.At(x, y);
      ASSERT_TRUE(c.glyph == U' ' || c.glyph == U'\u2580' || c.glyph == U'\u2584' ||
                  c.glyph == U'\u2588')
          << x << "," << y;
      // Only an upper half has a different ink behind it.
      if (c.back != Ink::None) {
        EXPECT_EQ(static_cast<uint32_t>(c.glyph), 0x2580u);
      }
    }
  }
}

TEST(CellChart, MissingValuesLeaveAGap) {
  // 850 hPa reports no temperature: nothing joins 1000 to 700 hPa, nothing is drawn at zero.
  SoundingRecord gap = MakeSounding({{1000, 20, 5}, {850, NoValue, NoValue}, {700, -8.4, 5}});
  const CellChart chart(gap, Columns, Rows, CellKind::Braille);
  EXPECT_TRUE(InkAt(chart, 20, 1000, Ink::Temperature));
  EXPECT_TRUE(InkAt(chart, -8.4, 700, Ink::Temperature));
  const double mid = 845;  // on the line from 1000 to 700 hPa, were there one
  const double t_mid = 20 + (chart.Geometry().Y(mid) - chart.Geometry().Y(1000)) /
                                (chart.Geometry().Y(700) - chart.Geometry().Y(1000)) * (-28.4);
  EXPECT_NE(chart.At(chart.ColumnOf(t_mid, mid), chart.RowOf(mid)).ink, Ink::Temperature);
  EXPECT_NE(chart.At(chart.ColumnOf(0, 850), chart.RowOf(850)).ink, Ink::Temperature);
  EXPECT_NE(chart.At(chart.ColumnOf(-100, 850), chart.RowOf(850)).ink, Ink::Temperature);

  // A wind level has no temperature to miss: the curve goes on past it.
  SoundingRecord wind = gap;
  wind.Levels[1].Flags = lfSigWind;
  const CellChart through(wind, Columns, Rows, CellKind::Braille);
  EXPECT_EQ(through.At(through.ColumnOf(t_mid, mid), through.RowOf(mid)).ink, Ink::Temperature);
  EXPECT_GT(InkCount(through, Ink::Temperature), InkCount(chart, Ink::Temperature));
}

TEST(CellChart, LabelsWindsAndMarks) {
  LevelMarks marks;
  marks.set(2);
  const CellChart chart(WorkedSounding(), Columns, Rows, CellKind::Braille, marks);
  auto label_at = [&](int x, int y) -> std::string {
    for (const ChartLabel& l : chart.Labels()) {
      if (l.x == x && l.y == y) return l.text;
    }
    return "";
  };
  EXPECT_EQ(label_at(0, chart.RowOf(500)), " 500");
  EXPECT_EQ(label_at(0, chart.RowOf(1000)), "1000");
  EXPECT_EQ(label_at(CellChart::PressureColumns - 1, chart.RowOf(700)), "!");
  EXPECT_EQ(label_at(CellChart::PressureColumns - 1, chart.RowOf(850)), "");
  const int winds = chart.PlotLeft() + chart.PlotColumns() + 1;
  EXPECT_EQ(label_at(winds, chart.RowOf(1000)), "270/10");
  EXPECT_EQ(label_at(winds, chart.RowOf(500)), "250/30");
  // The isotherms along the bottom: 0 under its own isotherm.
  bool zero = false;
  for (const ChartLabel& l : chart.Labels()) {
    if (l.y != chart.PlotRows() || l.text != "0") continue;
    zero = true;
    EXPECT_EQ(l.x, chart.ColumnOf(0, chart.Geometry().Range().bottom));
  }
  EXPECT_TRUE(zero);
}

// Winds every 10 hPa from 1000 to 100 hPa: far more than the rows. Standard surfaces blow
// from 100 degrees, the others from 200; the speed is the level's index.
SoundingRecord WindyRecord() {
  SoundingRecord r{};
  for (int hpa = 1000; hpa >= 100; hpa -= 10) {
    const bool standard =
        std::find(ChartPressures.begin(), ChartPressures.end(), hpa) != ChartPressures.end();
    SoundingLevel& l = r.Levels[r.LevelCount];
    l = {static_cast<uint16_t>(hpa * 10),
         1000,
         50,
         NoValue,
         static_cast<int16_t>(standard ? 100 : 200),
         static_cast<int16_t>(r.LevelCount),
         static_cast<uint8_t>(standard ? lfStandard : lfSigWind)};
    ++r.LevelCount;
  }
  return r;
}

TEST(CellChart, OneWindARowStandardSurfacesFirstAndTheMarkedLevelsOnItsRow) {
  const SoundingRecord r = WindyRecord();
  for (int marked : {-1, 1, 5}) {
    const CellChart chart(r, Columns, Rows, CellKind::Braille, {}, marked);
    const int winds = chart.PlotLeft() + chart.PlotColumns() + 1;
    std::vector<int> per_row(static_cast<size_t>(chart.Rows()), 0);
    for (const ChartLabel& l : chart.Labels()) {
      if (l.x != winds) continue;
      ++per_row.at(static_cast<size_t>(l.y));
      // A standard surface's wind wherever one shares the row, but on the marked level's row.
      const int speed = std::stoi(l.text.substr(4));
      bool standard_in_row = false;
      for (int i = 0; i < r.LevelCount; ++i) {
        standard_in_row |=
            (r.Levels[i].Flags & lfStandard) != 0 && chart.RowOf(*AxisPressure(r.Levels[i])) == l.y;
      }
      if (speed == marked) continue;
      EXPECT_EQ(l.text.substr(0, 3), standard_in_row ? "100" : "200") << l.y;
      EXPECT_EQ(chart.RowOf(*AxisPressure(r.Levels[speed])), l.y);
    }
    for (int n : per_row)
      EXPECT_LE(n, 1) << marked;
    if (marked >= 0) {
      const int row = chart.RowOf(*AxisPressure(r.Levels[marked]));
      bool shown = false;
      for (const ChartLabel& l : chart.Labels())
        shown |=
            l.x == winds && l.y == row && l.text == "200/" + PadLeft(FormatInt(marked), '0', 2);
      EXPECT_TRUE(shown) << marked;
    }
  }
  // A marked level without a wind: its row shows none rather than another level's.
  const CellChart chart(WorkedSounding(), Columns, Rows, CellKind::Braille, {}, 1);  // 850 hPa
  for (const ChartLabel& l : chart.Labels()) {
    if (l.y == chart.RowOf(850) && l.x == chart.PlotLeft() + chart.PlotColumns() + 1) {
      EXPECT_EQ(l.text, "   ///");
    }
  }
}

TEST(CellChart, DryAdiabatsAcrossTheWholePlot) {
  // Up to 10 hPa: the old set of adiabats left the upper right of the plot bare.
  const SoundingRecord r = MakeSounding({{1000, 10, 5}, {500, -20, 5}, {10, -50, 5}});
  const CellChart chart(r, Columns, Rows, CellKind::Braille);
  for (int qx : {0, 1}) {
    for (int qy : {0, 1}) {
      int adiabat = 0;
      for (int y = qy * chart.PlotRows() / 2; y < (qy + 1) * chart.PlotRows() / 2; ++y) {
        for (int x = 0; x < chart.PlotColumns() / 2; ++x)
          adiabat +=
              chart.At(chart.PlotLeft() + qx * chart.PlotColumns() / 2 + x, y).ink == Ink::Adiabat;
      }
      EXPECT_GT(adiabat, 10) << "quarter " << qx << "," << qy;
    }
  }
}

TEST(CellChart, TinyAndEmptyAreasDrawNothingOutside) {
  for (auto [columns, rows] : {std::pair{0, 0}, {1, 1}, {13, 2}, {200, 80}}) {
    const CellChart chart(WorkedSounding(), columns, rows, CellKind::Braille);
    EXPECT_EQ(chart.At(columns, 0).ink, Ink::None);
    EXPECT_EQ(chart.At(-1, 0).ink, Ink::None);
  }
  const CellChart empty(SoundingRecord{}, Columns, Rows, CellKind::Braille);
  EXPECT_EQ(InkCount(empty, Ink::Temperature), 0);
  EXPECT_GT(InkCount(empty, Ink::Isobar), 0);
}

}  // namespace
}  // namespace zontal::diagram
