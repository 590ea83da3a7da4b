/*
 * Places the three text windows and hides their terminal cursor. Halves are integer divisions: on
 * a desktop 23 rows high the protocol ends and the source text begins at row 11, without a gap,
 * while the observations overlap the right half of both.
 */
#include "app/windows.h"

#include <memory>

#include "util/cp866.h"

namespace zontal {

TDeviceWindow::TDeviceWindow(const tui::Rect& bounds, std::string_view title, int number,
                             size_t buffer_size, int line_width, tui::LineWidthRule rule)
    : tui::TerminalWindow(bounds, title, number, buffer_size, line_width, rule) {
  View().HideCursor();
}

TProtocolWindow::TProtocolWindow(tui::Point d)
    : TDeviceWindow({0, 0, d.x, d.y / 2}, "Протокол:"_cp, 2, BufferSize, LineWidth,
                    tui::LineWidthRule::AtLeast) {}

TObservationsWindow::TObservationsWindow(tui::Point d)
    : TDeviceWindow({d.x / 2, 0, d.x, d.y}, "Наблюдения"_cp, 3, BufferSize, LineWidth) {}

TSourceWindow::TSourceWindow(tui::Point d)
    : TDeviceWindow({0, d.y / 2, d.x, d.y}, "Исходный текст"_cp, 1, BufferSize, LineWidth) {}

}  // namespace zontal
