#include "tui/terminal_window.h"

#include <memory>

namespace zontal::tui {

TerminalWindow::TerminalWindow(const Rect& bounds, std::string_view title, int number,
                               size_t buffer_size, int line_width, LineWidthRule rule)
    : Window(bounds, title, number) {
  flags &= static_cast<uint8_t>(~wfClose);
  h_bar_ = StandardScrollBar(false, true);
  v_bar_ = StandardScrollBar(true, true);
  view_ = Insert(std::make_unique<TerminalView>(Extent().Shrunk(1, 1), h_bar_, v_bar_, buffer_size,
                                                line_width, rule));
}

}  // namespace zontal::tui
