// Dialogs and their controls: buttons, static texts, labels, input lines, list boxes and
// history lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/operator.h"
#include "tui/window.h"

namespace zontal::tui {

// Broadcast when a dialog ends with anything but cmCancel: history lists take their lines.
inline constexpr uint16_t cmRecordHistory = 0xFF04;

// A grey framed window that ends with cmOK, cmCancel, cmYes or cmNo when it runs modally; Esc
// and the close icon give cmCancel, Enter presses the default button.
class Dialog : public Window {
 public:
  Dialog(const Rect& bounds, std::string_view title);
  void HandleEvent(Event& event) override;
  // cmCancel closes at once; other commands ask the controls.
  bool Valid(uint16_t command) override;
  void Close() override;
  // A dialog keeps its size when the screen changes (its controls stay where they are): it is
  // clipped, centred again if it is centred.
  Rect GrownBounds(Point owner_size) const override { return View::GrownBounds(owner_size); }
};

inline constexpr uint8_t bfNormal = 0x00;
inline constexpr uint8_t bfDefault = 0x01;

class Button : public View {
 public:
  // `title` with "~" around its hot letter; the last row and column are the shadow.
  Button(const Rect& bounds, std::string_view title, uint16_t command, uint8_t flags = bfNormal);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Puts the button's command into the event queue, if the command is enabled.
  void Press();
  bool IsDefault() const { return flags_ & bfDefault; }
  uint16_t Command() const { return command_; }
  const std::string& Title() const { return title_; }

 private:
  std::string title_;
  uint16_t command_;
  uint8_t flags_;
  bool down_ = false;
};

// Text laid out in lines: code 13 (and 10) breaks a line, code 3 centres the rest of its line,
// words wrap at `width`.
std::vector<std::string> LayoutText(std::string_view text, int width);

class StaticText : public View {
 public:
  StaticText(const Rect& bounds, std::string_view text);
  void Draw(Canvas& canvas) override;
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text) { text_ = text; }

 protected:
  std::string text_;
};

// A text with a hot letter that focuses the control it names.
class Label : public StaticText {
 public:
  Label(const Rect& bounds, std::string_view text, View* link);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  View* link_;
};

// An input line's data: a length byte and `N` characters.
template <size_t N>
struct InputData {
  static_assert(N <= 255);
  uint8_t length = 0;
  std::array<char, N> text{};
  void Set(std::string_view s) {
    length = static_cast<uint8_t>(s.size() < N ? s.size() : N);
    text.fill('\0');
    for (size_t i = 0; i < length; ++i)
      text[i] = s[i];
  }
  std::string_view View() const { return {text.data(), length}; }
};

class InputLine : public View {
 public:
  // Holds at most `max_length` (1..255) characters of code page 866.
  InputLine(const Rect& bounds, int max_length);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Data: a length byte and max_length characters (InputData<max_length>).
  size_t DataSize() const override { return static_cast<size_t>(max_length_) + 1; }
  void GetData(std::span<std::byte> record) const override;
  void SetData(std::span<const std::byte> record) override;

  const std::string& Text() const { return text_; }
  // Replaces the text (cut to the maximum); the cursor goes to its start.
  void SetText(std::string_view text);
  int MaxLength() const { return max_length_; }
  int CursorPos() const { return cur_; }
  bool Overwrite() const { return GetState(sfCursorIns); }
  void SelectAll();
  // The selected characters: from the first to behind the last; equal when none is.
  std::pair<int, int> SelectionRange() const {
    return {std::min(sel_start_, sel_end_), std::max(sel_start_, sel_end_)};
  }

 private:
  bool HasSelection() const { return sel_start_ != sel_end_; }
  void DeleteSelection();
  void MakeVisible();
  std::string text_;
  int max_length_;
  int cur_ = 0;
  int first_ = 0;
  // The selection runs from sel_start_ to sel_end_, which is the cursor's place; none when they
  // are equal. Every key that keeps it (Ins among them) keeps both.
  int sel_start_ = 0;
  int sel_end_ = 0;
};

class ListBox : public View {
 public:
  ListBox(const Rect& bounds, ScrollBar* v_bar);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  int Focused() const { return focused_; }
  void FocusItem(int index);
  // Called when the focused item changes, and when an item is chosen (Enter, double click).
  std::function<void(int)> on_focus;
  std::function<void(int)> on_choose;

 private:
  ScrollBar* v_bar_;
  std::vector<std::string> items_;
  int focused_ = 0;
  int top_ = 0;
};

// The small button right of an input line that opens the history list `id`; the Down key in
// the input line opens it too. Lines are recorded when the dialog ends with anything but Cancel.
class HistoryButton : public View {
 public:
  HistoryButton(const Rect& bounds, InputLine* link, uint8_t id);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Shows the list below the input line; a chosen line replaces the input line's text.
  void Open();

 private:
  InputLine* link_;
  uint8_t id_;
};

// The message box dialog; Application::MessageBox runs it.
std::unique_ptr<Dialog> MakeMessageBox(BoxKind kind, std::string_view text, uint16_t buttons);

}  // namespace zontal::tui
