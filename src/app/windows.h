// The three text windows that fill the desktop: the protocol, the observations and the source
// text, each showing its text device in a scrolling terminal view.
#pragma once

#include <cstddef>
#include <string_view>

#include "ports/text_output.h"
#include "tui/terminal_window.h"

namespace zontal {

// A terminal window whose view, without a cursor, is the window's text device.
class TDeviceWindow : public tui::TerminalWindow {
 public:
  TextOutput& Device() { return View(); }

 protected:
  TDeviceWindow(const tui::Rect& bounds, std::string_view title, int number, size_t buffer_size,
                int line_width, tui::LineWidthRule rule = tui::LineWidthRule::Fixed);
};

// Each is placed by the desktop's size when it is created.
// The protocol scrolls sideways to its longest line (file names make lines of any length).
class TProtocolWindow final : public TDeviceWindow {
 public:
  static constexpr size_t BufferSize = 8192;
  static constexpr int LineWidth = 80;
  explicit TProtocolWindow(tui::Point desktop);
};

class TObservationsWindow final : public TDeviceWindow {
 public:
  // Room for one whole record of 255 levels (about 40 bytes a level line) and its heading.
  static constexpr size_t BufferSize = 16384;
  static constexpr int LineWidth = 40;
  explicit TObservationsWindow(tui::Point desktop);
};

class TSourceWindow final : public TDeviceWindow {
 public:
  static constexpr size_t BufferSize = 16384;
  static constexpr int LineWidth = 120;
  explicit TSourceWindow(tui::Point desktop);
};

}  // namespace zontal
