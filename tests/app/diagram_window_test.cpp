// The diagram window: when it can be opened, where the curves land on the screen, the marker
// and its values, the mouse, the code page 866 fallback, closing, resizing and redrawing after
// a decoding.
#include "app/diagram_window.h"

#include "app_fixture.h"
#include "diagram/cell_chart.h"
#include "diagram/hydrostatic_marks.h"
#include "tui/keys.h"

namespace zontal {
namespace {

using diagram::CellChart;
using diagram::CellKind;

class DiagramWindowTest : public AppTest {
 protected:
  // F9 over `text`, the new term as proposed, every question of the end answered.
  void RunOver(std::string_view text) {
    WriteTelegrams("T.TXT", text);
    Open("T.TXT");
    Key(tui::kbF9);
    Key(tui::kbEnter);
    Key(tui::kbEnter);  // "Файл весь!"
    Key(tui::kbEsc);    // "Сохранить срок?"
  }
  TDiagramWindow* Diagram() { return app->DiagramWindow(); }
  const SoundingRecord& Shown() {
    int32_t index = 0;
    return *app->DiagramSounding(index);
  }
  // The chart as the view lays it out, and the screen cell of its cell (x, y).
  CellChart Chart(CellKind kind) {
    const tui::Point size = Diagram()->Chart().Size();
    return CellChart(Shown(), size.x, size.y - 1, kind);
  }
  tui::Cell ScreenCell(int x, int y) {
    const tui::Point at = Diagram()->Chart().MakeGlobal({x, y});
    return screen.At(at.x, at.y);
  }
  tui::Cell CellOf(const CellChart& chart, double t, double p) {
    return ScreenCell(chart.ColumnOf(t, p), chart.RowOf(p));
  }
  // The level of `hpa` in the shown record.
  LevelValues Level(double hpa) {
    const SoundingRecord& r = Shown();
    for (int i = 0; i < r.LevelCount; ++i) {
      const LevelValues v = ValuesOf(r.Levels[i]);
      if (v.Pressure() && *v.Pressure() == hpa) return v;
    }
    ADD_FAILURE() << "no level of " << hpa;
    return {};
  }
  std::string ValueLine() {
    ScreenText();
    return screen.Line(app->GetDesktop().Origin().y + Diagram()->Size().y - 2);
  }
  // The chart's row `y` as the screen shows it.
  std::string ChartRow(int y) {
    ScreenText();
    return screen.Line(Diagram()->Chart().MakeGlobal({0, y}).y);
  }
  static bool IsBraille(const tui::Cell& c) { return c.wide >= 0x2801 && c.wide <= 0x28FF; }
  static int Fg(const tui::Cell& c) { return c.attr & 0x0F; }
};

TEST_F(DiagramWindowTest, DisabledUntilASoundingIsDecoded) {
  Call([&] {
    EXPECT_FALSE(app->CommandEnabled(cmDiagram));
    ScreenText();
  });
  Key(tui::kbF(8));
  Command(cmDiagram);  // a posted command finds nothing to show either
  Call([&] {
    EXPECT_EQ(Diagram(), nullptr);
    EXPECT_FALSE(Shows("Диаграмма"));
  });
  RunOver(MoskvaA);
  Call([&] { EXPECT_TRUE(app->CommandEnabled(cmDiagram)); });
  Key(tui::kbF(8));
  Call([&] {
    ASSERT_NE(Diagram(), nullptr);
    EXPECT_EQ(Utf8(Diagram()->Title()), "Диаграмма 27612");
    EXPECT_EQ(Diagram()->Bounds(), app->GetDesktop().Extent());
    EXPECT_EQ(app->GetDesktop().Current(), Diagram());
  });
  // F8 again brings the same window forward.
  Key(tui::AltCode('1'));
  Key(tui::kbF(8));
  Call([&] {
    EXPECT_EQ(app->GetDesktop().Current(), Diagram());
    EXPECT_EQ(app->GetDesktop().Children().size(), 4u);
  });
  Run();
}

TEST_F(DiagramWindowTest, BothCurvesInBrailleWhereTheirValuesPutThem) {
  RunOver(MoskvaA);
  Key(tui::kbF(8));
  Call([&] {
    ScreenText();
    const CellChart chart = Chart(CellKind::Braille);
    // Every temperature of the record, red, in braille.
    int levels = 0;
    const SoundingRecord& r = Shown();
    for (int i = 0; i < r.LevelCount; ++i) {
      const LevelValues v = ValuesOf(r.Levels[i]);
      const std::optional<double> p = diagram::AxisPressure(v), t = v.Temperature();
      if (!p || !t) continue;
      const tui::Cell c = CellOf(chart, *t, *p);
      EXPECT_TRUE(IsBraille(c)) << *p;
      EXPECT_EQ(Fg(c), tui::LightRed) << *p;
      ++levels;
    }
    EXPECT_GT(levels, 10);
    // The dew points of 850 and 500 hPa, green, clear of the temperature curve.
    for (double p : {850.0, 500.0}) {
      const tui::Cell c = CellOf(chart, *Level(p).DewPoint(), p);
      EXPECT_TRUE(IsBraille(c)) << p;
      EXPECT_EQ(Fg(c), tui::LightGreen) << p;
    }
    // The 500 hPa label in the margin, the winds at the right.
    EXPECT_TRUE(Shows(" 500"));
    EXPECT_TRUE(Shows("260/34"));  // 500 hPa
  });
  Run();
}

TEST_F(DiagramWindowTest, TheMarkerMovesLevelByLevelAndShowsItsValues) {
  RunOver(MoskvaA);
  Key(tui::kbF(8));
  Call([&] {
    EXPECT_EQ(Diagram()->Chart().Marker(), 0);
    EXPECT_EQ(ValueLine().find("║ 1008.0 гПа  H 187 м  T -3.3  Td -4.5  ветер 160/4 м/с "), 0u)
        << ValueLine();
    // The surface shares its row with 1000 hPa: the row names the marked level's wind.
    const CellChart chart = Chart(CellKind::Braille);
    ASSERT_EQ(chart.RowOf(1008), chart.RowOf(1000));
    EXPECT_NE(ChartRow(chart.RowOf(1000)).find("►"), std::string::npos);
    EXPECT_NE(ChartRow(chart.RowOf(1000)).find("◄160/04"), std::string::npos)
        << ChartRow(chart.RowOf(1000));
  });
  Key(tui::kbDown);  // the surface is the lowest: it stays
  Key(tui::kbUp);
  Call([&] {
    EXPECT_EQ(Diagram()->Chart().Marker(), 1);
    EXPECT_NE(ValueLine().find("1000.0 гПа  H 254 м  T -2.7  Td -4.3  ветер 180/8 м/с"),
              std::string::npos)
        << ValueLine();
    const CellChart chart = Chart(CellKind::Braille);
    const tui::Cell left = ScreenCell(CellChart::PressureColumns - 1, chart.RowOf(1000));
    EXPECT_EQ(left.ch, '\x10');  // ►
    EXPECT_NE(ChartRow(chart.RowOf(1000)).find("◄180/08"), std::string::npos)
        << ChartRow(chart.RowOf(1000));
  });
  Key(tui::kbUp);
  Key(tui::kbDown);
  Call([&] { EXPECT_EQ(Diagram()->Chart().Marker(), 1); });
  // End: the highest level, Home: the lowest.
  Key(tui::kbEnd);
  Call([&] {
    EXPECT_EQ(Diagram()->Chart().Marker(), Shown().LevelCount - 1);
    EXPECT_EQ(ValueLine().find("║ 100.0 гПа"), 0u) << ValueLine();
  });
  Key(tui::kbHome);
  Call([&] { EXPECT_EQ(Diagram()->Chart().Marker(), 0); });
  // A click on the row of 500 hPa selects it. The rows depend only on the pressure axis, 1050
  // to 100 hPa here, and the view's size: the desktop's less the frame.
  const CellChart rows(SoundingRecord{}, 78, 20, CellKind::Braille);
  Click({20, 2 + rows.RowOf(500)});
  Call([&] { EXPECT_EQ(ValueLine().find("║ 500.0 гПа  H 5420 м  T -31.5"), 0u) << ValueLine(); });
  Run();
}

TEST_F(DiagramWindowTest, HalfBlocksWhereTheTerminalIsNotUtf8) {
  screen.SetUnicode(false);
  RunOver(MoskvaA);
  Key(tui::kbF(8));
  Call([&] {
    const std::string text = ScreenText();
    EXPECT_EQ(text.find("\xE2\xA0"), std::string::npos);  // no braille
    const CellChart chart = Chart(CellKind::HalfBlock);
    const tui::Cell c = CellOf(chart, *Level(500).Temperature(), 500);
    EXPECT_EQ(c.wide, 0u);
    EXPECT_TRUE(c.ch == '\xDF' || c.ch == '\xDC' || c.ch == '\xDB') << int(c.ch);
    EXPECT_EQ(Fg(c), tui::LightRed);
    const tui::Cell d = CellOf(chart, *Level(500).DewPoint(), 500);
    EXPECT_TRUE(d.ch == '\xDF' || d.ch == '\xDC' || d.ch == '\xDB') << int(d.ch);
    EXPECT_EQ(Fg(d), tui::LightGreen);
  });
  Run();
}

TEST_F(DiagramWindowTest, EscOrAltF3ClosesItAndItFollowsTheScreen) {
  RunOver(MoskvaA);
  for (uint16_t close : {tui::kbEsc, tui::kbAltF3}) {
    Key(tui::kbF(8));
    Call([&] { ASSERT_NE(Diagram(), nullptr); });
    Key(close);
    Call([&] {
      EXPECT_EQ(Diagram(), nullptr) << close;
      EXPECT_FALSE(Shows("Диаграмма"));
    });
  }
  Key(tui::kbF(8));
  events.script.Add(tui::Event::Resize({120, 40}));
  Call([&] {
    EXPECT_EQ(Diagram()->Bounds(), app->GetDesktop().Extent());
    EXPECT_EQ(Diagram()->Size(), (tui::Point{120, 38}));
    ScreenText();
    const CellChart chart = Chart(CellKind::Braille);
    EXPECT_EQ(chart.Columns(), 118);
    EXPECT_EQ(Fg(CellOf(chart, *Level(500).Temperature(), 500)), tui::LightRed);
  });
  Run();
}

TEST_F(DiagramWindowTest, TheEditedRecordIsRedrawnAfterEveryDecoding) {
  settings.AutoEdit = true;  // the telegram comes to the editor undecoded
  WriteTelegrams("T.TXT", MoskvaA);
  Open("T.TXT");
  Key(tui::kbF9);
  Key(tui::kbEnter);
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_TRUE(app->CommandEnabled(cmDiagram));
  });
  Key(tui::kbF(8));
  auto red_cells = [&] {
    ScreenText();
    int n = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x)
        n += IsBraille(screen.At(x, y)) && Fg(screen.At(x, y)) == tui::LightRed;
    }
    return n;
  };
  Call([&] {
    ASSERT_NE(Diagram(), nullptr);
    EXPECT_EQ(Shown().LevelCount, 0);
    EXPECT_EQ(red_cells(), 0);
  });
  Key(tui::kbAltF9);
  Call([&] {
    EXPECT_GT(Shown().LevelCount, 10);
    EXPECT_GT(red_cells(), 20);
    EXPECT_EQ(Utf8(Diagram()->Title()), "Диаграмма 27612");
  });
  Key(tui::kbEsc);  // the diagram
  Key(tui::kbEsc);  // the editor, decoded and filed
  Call([&] { EXPECT_EQ(Editing(), nullptr); });
  Key(tui::kbEnter);
  Key(tui::kbEsc);
  Run();
}

TEST_F(DiagramWindowTest, TheHydrostaticCheckMarksItsSuspects) {
  // The sample's heights do not all fit its temperatures: the check finds layers to doubt.
  for (bool check : {false, true}) {
    Call([&, check] { settings.Hydrostatic = check; });
    RunOver(MoskvaA);
    Key(tui::kbF(8));
    Call([&, check] {
      ScreenText();
      const CellChart chart = Chart(CellKind::Braille);
      const diagram::LevelMarks suspects = diagram::HydrostaticMarks(Shown(), true);
      ASSERT_TRUE(suspects.any());
      int marks = 0;
      const int marker_row = chart.RowOf(*diagram::AxisPressure(Shown().Levels[0]));
      for (int i = 0; i < Shown().LevelCount; ++i) {
        const int row = chart.RowOf(*diagram::AxisPressure(Shown().Levels[i]));
        if (row == marker_row) continue;  // the marker's ► stands there
        const char c = ScreenCell(CellChart::PressureColumns - 1, row).ch;
        if (suspects.test(static_cast<size_t>(i)) && check) {
          EXPECT_EQ(c, '!') << i;
          ++marks;
        } else if (!check) {
          EXPECT_NE(c, '!') << i;
        }
      }
      EXPECT_EQ(marks > 0, check);
    });
    Key(tui::kbEsc);
  }
  Run();
}

}  // namespace
}  // namespace zontal
