// A window that holds one terminal view inside its frame, with both scroll bars and no close
// icon, so that neither the mouse nor the close command closes it.
#pragma once

#include <cstddef>
#include <string_view>

#include "tui/terminal_view.h"
#include "tui/window.h"

namespace zontal::tui {

class TerminalWindow : public Window {
 public:
  // `buffer_size`, `line_width` and `rule` are the terminal view's.
  TerminalWindow(const Rect& bounds, std::string_view title, int number, size_t buffer_size,
                 int line_width, LineWidthRule rule = LineWidthRule::Fixed);

  TerminalView& View() { return *view_; }
  ScrollBar& HScrollBar() { return *h_bar_; }
  ScrollBar& VScrollBar() { return *v_bar_; }

 private:
  ScrollBar* h_bar_;
  ScrollBar* v_bar_;
  TerminalView* view_;
};

}  // namespace zontal::tui
