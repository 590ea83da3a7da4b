// The three text windows that fill the desktop: the protocol, the observations and the source
// text, each showing its text device in a scrolling terminal view.
#pragma once

#include <cstddef>
#include <string_view>

#include "tui/terminal_view.h"
#include "tui/window.h"
#include "util/text_output.h"

namespace zontal {

// A window holding one terminal view, which is the window's text device. It has no close
// icon, so neither the mouse nor the close command closes it.
class TDeviceWindow : public tui::Window {
 public:
  TextOutput& Device() { return *view_; }
  tui::TerminalView& View() { return *view_; }

 protected:
  TDeviceWindow(const tui::Rect& bounds, std::string_view title, int number, size_t buffer_size,
                int line_width);

 private:
  tui::TerminalView* view_;
};

// Each is placed by the desktop's size when it is created.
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
