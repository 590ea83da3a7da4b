// A scrolling view of a text output: the program's devices write into it line by line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "ports/text_output.h"
#include "tui/view.h"

namespace zontal::tui {

class ScrollBar;

// How wide the horizontal scroll range is: `line_width` columns whatever the lines hold, or
// as wide as the longest line held and never narrower than `line_width`.
enum class LineWidthRule { Fixed, AtLeast };

class TerminalView : public View, public TextOutput {
 public:
  // Keeps the newest text in a ring buffer of `buffer_size` bytes (a line end counts as one).
  TerminalView(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, size_t buffer_size,
               int line_width, LineWidthRule rule = LineWidthRule::Fixed);

  void Draw(Canvas& canvas) override;
  void ChangeBounds(const Rect& bounds) override;

  // TextOutput: "\n" in the text also ends a line and "\r" is dropped. After each write the
  // view shows the newest line and asks for a (coalesced) screen update.
  void Write(std::string_view text) override;
  void EndLine() override;

  // Lines held, the unfinished last one included.
  size_t LineCount() const { return starts_.size(); }
  std::string Line(size_t index) const;
  Point Delta() const { return delta_; }
  // The horizontal scroll range in columns.
  int ScrollWidth() const;
  void ScrollTo(int x, int y);

 private:
  void Put(std::string_view piece);
  void NewLine();
  void Adjust();
  char ByteAt(uint64_t pos) const { return ring_[pos % ring_.size()]; }

  ScrollBar* h_bar_;
  ScrollBar* v_bar_;
  std::vector<char> ring_;
  uint64_t end_ = 0;             // bytes ever written
  std::deque<uint64_t> starts_;  // where each held line starts
  int line_width_;
  LineWidthRule rule_;
  // The longest finished line held and how many lines have its length (AtLeast only);
  // counted again when the last of them is dropped.
  mutable uint64_t longest_ = 0;
  mutable size_t longest_lines_ = 0;
  mutable bool recount_ = false;
  Point delta_{0, 0};
};

}  // namespace zontal::tui
