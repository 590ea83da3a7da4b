// The memo editor: a multi-line editor whose data is a 16-bit length and the text, and the
// line:column indicator on its window's frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/view.h"

namespace zontal::tui {

class ScrollBar;

// Shows "line:column" of the editor's cursor on the frame, and a mark while the text is
// modified; drawn only while its window is active.
class Indicator : public View {
 public:
  explicit Indicator(const Rect& bounds);
  void Draw(Canvas& canvas) override;
  void SetValue(Point location, bool modified);
  Point Location() const { return location_; }

 private:
  Point location_{1, 1};
  bool modified_ = false;
};

class Memo : public View {
 public:
  // Holds at most `buffer_size` (at most 65535) characters of code page 866, lines ending with
  // CR LF.
  Memo(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, Indicator* indicator,
       size_t buffer_size);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void ChangeBounds(const Rect& bounds) override;

  // Data: a 16-bit length in the machine's order, then buffer_size characters.
  size_t DataSize() const override { return 2 + buffer_size_; }
  void GetData(std::span<std::byte> record) const override;
  void SetData(std::span<const std::byte> record) override;

  // Replaces the text with at most buffer_size characters of `text`; the cursor goes to the
  // start, the undo step and the modified flag are cleared.
  void SetText(std::string_view text);
  std::string_view Text() const { return text_; }
  size_t BufferSize() const { return buffer_size_; }
  bool Modified() const { return modified_; }
  // The indicator's mark follows.
  void SetModified(bool on);
  bool Overwrite() const { return GetState(sfCursorIns); }
  // Cursor as a text offset, and as 1-based line and column.
  size_t CursorOffset() const { return cur_; }
  Point Location() const;
  std::string_view Selection() const;

  // The edit commands: cmCut, cmCopy, cmPaste, cmClear, cmUndo.
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void Undo();

 private:
  size_t LineOf(size_t pos) const;
  size_t LineStart(size_t line) const { return starts_[line]; }
  size_t LineEnd(size_t line) const;
  void Reindex();
  void MoveTo(size_t pos, bool select);
  void Replace(size_t from, size_t to, std::string_view with, bool typing);
  void Snapshot(bool typing);
  void TrackCursor();
  void Sync();
  std::string& Clipboard();

  ScrollBar* h_bar_;
  ScrollBar* v_bar_;
  Indicator* indicator_;
  size_t buffer_size_;
  std::string text_;
  std::vector<size_t> starts_{0};
  size_t cur_ = 0;
  size_t anchor_ = 0;  // the selection runs from anchor_ to cur_
  int goal_col_ = -1;
  Point delta_{0, 0};
  bool modified_ = false;
  // One undo step: the text and cursor before the last change (or run of typing).
  std::string undo_text_;
  size_t undo_cur_ = 0;
  bool has_undo_ = false;
  bool typing_ = false;
  std::string own_clipboard_;
};

}  // namespace zontal::tui
