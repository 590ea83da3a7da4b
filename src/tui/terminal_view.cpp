/*
 * Keeps the latest output text in a ring of bytes and shows it as scrollable lines. Write splits
 * incoming text at line ends into Put and NewLine calls, which drop the oldest lines when room
 * runs out. Positions are running offsets, reduced modulo the ring size when bytes are stored, and
 * `starts_` holds the offset where each kept line begins. Adjust then resets the scroll ranges and
 * jumps to the end, and Draw paints from `delta_`, which the scroll bars' handlers also set.
 */
#include "tui/terminal_view.h"

#include <algorithm>

#include "tui/window.h"

namespace zontal::tui {

TerminalView::TerminalView(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar,
                           size_t buffer_size, int line_width, LineWidthRule rule)
    : View(bounds),
      h_bar_(h_bar),
      v_bar_(v_bar),
      ring_(std::max<size_t>(buffer_size, 2)),
      line_width_(line_width),
      rule_(rule) {
  grow_mode = gfGrowHiX | gfGrowHiY;
  // There is always at least one line, the unfinished last one, so front() and back() are valid
  // everywhere.
  starts_.push_back(0);
  if (h_bar_ != nullptr) h_bar_->on_change = [this](ScrollBar& b) { delta_.x = b.Value(); };
  if (v_bar_ != nullptr) v_bar_->on_change = [this](ScrollBar& b) { delta_.y = b.Value(); };
  Adjust();
}

void TerminalView::Put(std::string_view piece) {
  // Room for the piece: the oldest lines go; a line longer than the buffer keeps its beginning.
  while (!piece.empty() && end_ + piece.size() - starts_.front() > ring_.size()) {
    if (starts_.size() == 1) {
      piece = piece.substr(0, ring_.size() - static_cast<size_t>(end_ - starts_.front()));
      break;
    }
    // The length without its line end: starts 0 and 4 give 3. When the last line of the longest
    // length goes, the new maximum is only searched for in ScrollWidth.
    const uint64_t dropped = starts_[1] - 1 - starts_.front();
    if (!recount_ && dropped == longest_ && --longest_lines_ == 0) recount_ = true;
    starts_.pop_front();
  }
  // The piece may wrap: with 8 bytes and `end_` 7, "xyz" puts "x" at 7 and "yz" at 0 and 1.
  const size_t at = static_cast<size_t>(end_ % ring_.size());
  const size_t first = std::min(piece.size(), ring_.size() - at);
  std::copy_n(piece.data(), first, ring_.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy_n(piece.data() + first, piece.size() - first, ring_.begin());
  end_ += piece.size();
}

void TerminalView::NewLine() {
  // Without this Put would cut the line end to nothing, yet Line and Draw take one byte off every
  // finished line for it.
  if (end_ + 1 - starts_.front() > ring_.size() && starts_.size() == 1) {
    // A line as long as the buffer: give up its last character for the line end.
    --end_;
  }
  const uint64_t length = end_ - starts_.back();
  if (length > longest_) {
    longest_ = length;
    longest_lines_ = 0;
  }
  if (length == longest_) ++longest_lines_;
  Put("\n");
  starts_.push_back(end_);
}

void TerminalView::Write(std::string_view text) {
  // Pieces between line ends go in whole; a CR is dropped.
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    Put(text.substr(from, i - from));
    if (text[i] == '\n') NewLine();
    from = i + 1;
  }
  // The tail stays an open line that the next Write continues.
  Put(text.substr(from));
  Adjust();
  RequestFlush();
}

void TerminalView::EndLine() {
  NewLine();
  Adjust();
  RequestFlush();
}

std::string TerminalView::Line(size_t index) const {
  std::string out;
  if (index >= starts_.size()) return out;
  uint64_t from = starts_[index];
  uint64_t to = index + 1 < starts_.size() ? starts_[index + 1] - 1 : end_;
  for (uint64_t p = from; p < to; ++p)
    out += ByteAt(p);
  return out;
}

int TerminalView::ScrollWidth() const {
  if (rule_ == LineWidthRule::Fixed) return line_width_;
  if (recount_) {
    longest_ = 0;
    longest_lines_ = 0;
    for (size_t i = 0; i + 1 < starts_.size(); ++i) {
      const uint64_t length = starts_[i + 1] - 1 - starts_[i];
      if (length > longest_) {
        longest_ = length;
        longest_lines_ = 0;
      }
      if (length == longest_) ++longest_lines_;
    }
    recount_ = false;
  }
  // `longest_` covers finished lines only, so the open one is compared here.
  const uint64_t widest = std::max(longest_, end_ - starts_.back());  // the last line unfinished
  return std::max(line_width_, static_cast<int>(std::min<uint64_t>(widest, ring_.size())));
}

void TerminalView::Adjust() {
  int h = Size().y, w = Size().x;
  int max_y = std::max(0, static_cast<int>(starts_.size()) - h);
  int max_x = std::max(0, ScrollWidth() - w);
  // Every write or resize returns the view to the last lines, while the column is kept if still in
  // range.
  delta_.y = max_y;
  delta_.x = std::clamp(delta_.x, 0, max_x);
  if (v_bar_ != nullptr) v_bar_->SetParams(delta_.y, 0, max_y, std::max(h - 1, 1), 1);
  if (h_bar_ != nullptr) h_bar_->SetParams(delta_.x, 0, max_x, std::max(w / 2, 1), 1);
}

void TerminalView::ChangeBounds(const Rect& bounds) {
  // The new size must be in place first, as Adjust computes the ranges from Size().
  View::ChangeBounds(bounds);
  Adjust();
}

void TerminalView::ScrollTo(int x, int y) {
  if (h_bar_ != nullptr) {
    // `delta_` follows through the bar's on_change.
    h_bar_->SetValue(x);
  } else {
    delta_.x = std::clamp(x, 0, std::max(0, ScrollWidth() - Size().x));
  }
  if (v_bar_ != nullptr) {
    v_bar_->SetValue(y);
  } else {
    delta_.y = std::clamp(y, 0, std::max(0, static_cast<int>(starts_.size()) - Size().y));
  }
}

void TerminalView::Draw(Canvas& canvas) {
  Attr a = OwnerColors(*this, WindowPalette::Blue).text;
  int w = Size().x, h = Size().y;
  for (int y = 0; y < h; ++y) {
    size_t index = static_cast<size_t>(delta_.y + y);
    int x = 0;
    if (index < starts_.size()) {
      uint64_t from = starts_[index];
      uint64_t to = index + 1 < starts_.size() ? starts_[index + 1] - 1 : end_;
      // Columns beyond the scroll range are never shown.
      uint64_t shown_end = std::min<uint64_t>(to, from + static_cast<uint64_t>(ScrollWidth()));
      for (uint64_t p = from + static_cast<uint64_t>(delta_.x); p < shown_end && x < w; ++p, ++x) {
        canvas.Put(x, y, ByteAt(p), a);
      }
    }
    for (; x < w; ++x)
      canvas.Put(x, y, ' ', a);
  }
}

}  // namespace zontal::tui
