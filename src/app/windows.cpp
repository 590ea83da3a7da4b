#include "app/windows.h"

#include <memory>

#include "util/cp866.h"

namespace zontal {

TDeviceWindow::TDeviceWindow(const tui::Rect& bounds, std::string_view title, int number,
                             size_t buffer_size, int line_width)
    : tui::Window(bounds, title, number) {
  flags &= static_cast<uint8_t>(~tui::wfClose);
  tui::ScrollBar* h_bar = StandardScrollBar(false, true);
  tui::ScrollBar* v_bar = StandardScrollBar(true, true);
  view_ = Insert(std::make_unique<tui::TerminalView>(Extent().Shrunk(1, 1), h_bar, v_bar,
                                                     buffer_size, line_width));
  view_->HideCursor();
}

TProtocolWindow::TProtocolWindow(tui::Point d)
    : TDeviceWindow({0, 0, d.x, d.y / 2}, "Протокол:"_cp, 2, BufferSize, LineWidth) {}

TObservationsWindow::TObservationsWindow(tui::Point d)
    : TDeviceWindow({d.x / 2, 0, d.x, d.y}, "Наблюдения"_cp, 3, BufferSize, LineWidth) {}

TSourceWindow::TSourceWindow(tui::Point d)
    : TDeviceWindow({0, d.y / 2, d.x, d.y}, "Исходный текст"_cp, 1, BufferSize, LineWidth) {}

}  // namespace zontal
