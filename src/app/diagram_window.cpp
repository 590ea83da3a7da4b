/*
 * Shows a sounding as a chart in character cells and turns keys and mouse presses into moves of a
 * marked level. Drawing and event handling each ask the application for the sounding again and
 * stop when it has none, so no record pointer is kept between calls. What lasts from one event to
 * the next is the marker index, which Draw fits to the record before using it. The window adds the
 * frame, a title renewed at each drawing and closing by Esc. The application holds a plain pointer
 * to the open window: OpenDiagram sets it and the destructor reports the window gone.
 */
#include "app/diagram_window.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/temp_app.h"
#include "diagram/cell_chart.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

using diagram::CellChart;
using diagram::CellKind;
using diagram::Ink;
using tui::MakeAttr;

constexpr tui::Attr Background = MakeAttr(tui::LightGray, tui::Black);
constexpr tui::Attr ValueLine = MakeAttr(tui::Black, tui::Cyan);
constexpr tui::Attr MarkerAttr = MakeAttr(tui::Yellow, tui::Black);

// Ink::None gives Black, the same as the view's background, so a cell with ink but no second
// colour blends into the empty area around it.
tui::PcColor ColourOf(Ink ink) {
  switch (ink) {
    case Ink::Adiabat:
      return tui::Brown;
    case Ink::Isotherm:
    case Ink::Isobar:
      return tui::Cyan;
    case Ink::DewPoint:
      return tui::LightGreen;
    case Ink::Temperature:
      return tui::LightRed;
    case Ink::Mark:
      return tui::Yellow;
    case Ink::None:
      break;
  }
  return tui::Black;
}

std::string Tenths(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// "850.0 гПа  H 1456 м  T -5.3  Td -8.1  ветер 270/15 м/с"; a missing value is "///".
std::string ValueText(const SoundingLevel& level) {
  const LevelValues v = ValuesOf(level);
  const std::optional<double> p = diagram::AxisPressure(v), t = v.Temperature(), td = v.DewPoint();
  const std::string none = "///";
  std::string text = (p ? Tenths(*p) : none) + std::string(" гПа  H "_cp);
  text += (v.Height ? FormatInt(*v.Height) + std::string(" м"_cp) : none);
  text += "  T " + (t ? Tenths(*t) : none);
  text += "  Td " + (td ? Tenths(*td) : none);
  text += std::string("  ветер "_cp);
  // HasWind is tested before the two wind values are dereferenced. The direction is padded to
  // three figures, so 5 degrees at 7 m/s reads "005/7".
  text += diagram::HasWind(v) ? PadLeft(FormatInt(*v.WindDir), '0', 3) + "/" +
                                    FormatInt(*v.WindSpeed) + std::string(" м/с"_cp)
                              : none;
  return text;
}

// "Диаграмма 27612"; without the index once a new run has nothing decoded yet.
std::string TitleOf(TTempApp& app) {
  int32_t index = 0;
  if (app.DiagramSounding(index) == nullptr) return std::string("Диаграмма"_cp);
  return std::string("Диаграмма "_cp) + FormatInt(index);
}

}  // namespace

TDiagramView::TDiagramView(const tui::Rect& bounds, TTempApp& app) : tui::View(bounds), app_(app) {
  options |= tui::ofSelectable | tui::ofFirstClick;
  grow_mode = tui::gfGrowHiX | tui::gfGrowHiY;
}

void TDiagramView::Draw(tui::Canvas& canvas) {
  canvas.Fill(Extent(), ' ', Background);
  int32_t index = 0;
  const SoundingRecord* record = app_.DiagramSounding(index);
  if (record == nullptr) return;
  const int count = std::min<int>(record->LevelCount, MaxLevels);
  // A new decoding can leave fewer levels than the marker points at: marker 12 in a record of 8
  // levels becomes 7. The inner max keeps the upper bound at 0 for an empty record, because
  // std::clamp must not get a bound below the lower one.
  marker_ = std::clamp(marker_, 0, std::max(count - 1, 0));
  const CellKind kind =
      App() != nullptr && App()->GetScreen().Unicode() ? CellKind::Braille : CellKind::HalfBlock;
  // The marker's row shows the marked level's wind, the one the values line names.
  const CellChart chart(*record, Size().x, Size().y - 1, kind, app_.DiagramMarks(*record, index),
                        count > 0 ? marker_ : -1);
  for (int y = 0; y < chart.Rows(); ++y) {
    for (int x = 0; x < chart.Columns(); ++x) {
      const diagram::ChartCell& cell = chart.At(x, y);
      // Cells without ink are skipped, so the fill made at the start of the drawing stays visible
      // there.
      if (cell.ink == Ink::None) continue;
      // The mask drops the bright bit, leaving one of the eight dark colours for the background; a
      // light colour becomes its dark counterpart.
      canvas.PutWide(x, y, cell.glyph, MakeAttr(ColourOf(cell.ink), ColourOf(cell.back) & 7));
    }
  }
  for (const diagram::ChartLabel& label : chart.Labels())
    canvas.Text(label.x, label.y, label.text, MakeAttr(ColourOf(label.ink), tui::Black));
  if (count > 0) {
    // A marked level without a pressure has no place on the axis: the arrows are left out, but the
    // values line below is still written.
    if (const std::optional<double> p = diagram::AxisPressure(record->Levels[marker_])) {
      const int row = chart.RowOf(*p);
      canvas.Put(CellChart::PressureColumns - 1, row, '\x10', MarkerAttr);          // ►
      canvas.Put(chart.PlotLeft() + chart.PlotColumns(), row, '\x11', MarkerAttr);  // ◄
    }
    // The chart was built with Size().y - 1 rows, which leaves this last row free for the values.
    canvas.Fill({0, Size().y - 1, Size().x, Size().y}, ' ', ValueLine);
    canvas.Text(1, Size().y - 1, ValueText(record->Levels[marker_]), ValueLine);
  }
}

void TDiagramView::HandleEvent(tui::Event& event) {
  tui::View::HandleEvent(event);
  int32_t index = 0;
  const SoundingRecord* record = app_.DiagramSounding(index);
  if (record == nullptr) return;
  if (event.what == tui::evKeyDown && (event.key == tui::kbUp || event.key == tui::kbDown)) {
    // Levels are indexed from the lowest upwards, so Up adds one to the index and Down takes one
    // away.
    MoveMarker(*record, event.key == tui::kbUp ? 1 : -1);
    ClearEvent(event);
  } else if (event.what == tui::evKeyDown &&
             (event.key == tui::kbHome || event.key == tui::kbEnd)) {
    // The lowest level or the highest.
    const bool top = event.key == tui::kbEnd;
    const int count = std::min<int>(record->LevelCount, MaxLevels), kept = marker_;
    // Starts one place outside the range, so that the search tests the end level itself first:
    // with 20 levels, End sets 20 and MoveMarker begins at 19. If the search finds nothing, the
    // marker is still out of range and the old one is put back below.
    marker_ = top ? count : -1;
    MoveMarker(*record, top ? -1 : 1);
    if (marker_ < 0 || marker_ >= count) marker_ = kept;  // no level has a pressure
    ClearEvent(event);
  } else if (event.what == tui::evMouseDown && MouseInView(event.where)) {
    SelectRow(*record, MakeLocal(event.where).y);
    ClearEvent(event);
  }
}

// Levels without a pressure are passed over. When none is left in that direction the marker stays
// where it was, so there is no wrap-around at the ends.
void TDiagramView::MoveMarker(const SoundingRecord& record, int step) {
  const int count = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = marker_ + step; i >= 0 && i < count; i += step) {
    if (diagram::AxisPressure(record.Levels[i])) {
      marker_ = i;
      return;
    }
  }
}

void TDiagramView::SelectRow(const SoundingRecord& record, int row) {
  // The level nearest the middle of the row, in the chart's own dots.
  const bool braille = App() == nullptr || App()->GetScreen().Unicode();
  // The chart is laid out again with the size Draw uses, so that a row clicked on the screen is
  // measured on the same pressure scale.
  const CellChart chart(record, Size().x, Size().y - 1,
                        braille ? CellKind::Braille : CellKind::HalfBlock);
  // Half a row is added to aim at the middle of the cell: with 4 dots to a cell, row 10 gives 42.
  const double y = (row + 0.5) * chart.DotsY();
  double best = 1e9;
  const int count = std::min<int>(record.LevelCount, MaxLevels);
  for (int i = 0; i < count; ++i) {
    const std::optional<double> p = diagram::AxisPressure(record.Levels[i]);
    if (!p) continue;
    const double d = std::abs(chart.Geometry().Y(*p) - y);
    // The strict comparison keeps the lower index when two levels are equally near. If no level
    // has a pressure, the marker is not touched.
    if (d < best) {
      best = d;
      marker_ = i;
    }
  }
}

TDiagramWindow::TDiagramWindow(TTempApp& app)
    : tui::Window(app.GetDesktop().Extent(), TitleOf(app), WindowNumber), app_(app) {
  view_ = Insert(std::make_unique<TDiagramView>(Extent().Shrunk(1, 1), app));
  view_->Select();
}

// The application must drop its pointer here, or OpenDiagram would select a window that no longer
// exists.
TDiagramWindow::~TDiagramWindow() {
  app_.DiagramWindowGone(this);
}

void TDiagramWindow::Draw(tui::Canvas& canvas) {
  // The station can change while the window is open, so the title is made anew before the frame is
  // drawn.
  SetTitle(TitleOf(app_));
  tui::Window::Draw(canvas);
}

void TDiagramWindow::HandleEvent(tui::Event& event) {
  tui::Window::HandleEvent(event);
  if (event.what == tui::evKeyDown && event.Char() == '\x1b') {
    // Esc is looked at after the base class has handled the event, and closing is posted as a
    // command, so the window is not destroyed inside its own handler.
    PutEvent(tui::Event::Command(tui::cmClose, this));
    ClearEvent(event);
  }
}

void OpenDiagram(TTempApp& app) {
  if (app.DiagramWindow() != nullptr) {
    app.DiagramWindow()->Select();
    return;
  }
  int32_t index = 0;
  if (app.DiagramSounding(index) == nullptr) return;
  auto window = std::make_unique<TDiagramWindow>(app);
  // The raw pointer is taken before the move, which leaves `window` empty; from then on the
  // desktop owns the window.
  app.SetDiagramWindow(window.get());
  app.GetDesktop().Insert(std::move(window));
}

}  // namespace zontal
