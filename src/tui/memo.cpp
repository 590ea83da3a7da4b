/*
 * Edits one flat string, with the cursor and selection anchor kept as offsets into it and a table
 * of line starts for turning offsets into rows and columns. Typing, deleting and pasting go
 * through one replace step that saves the undo state, changes the text and rebuilds the table.
 * Event handling then scrolls the cursor into view and afterwards updates the scroll bars and
 * indicator, in that order because the bars show the new scroll position. The edit commands called
 * directly do not do those last two steps.
 */
#include "tui/memo.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tui/application.h"
#include "tui/window.h"
#include "util/strings.h"

namespace zontal::tui {

Indicator::Indicator(const Rect& bounds) : View(bounds) {
  grow_mode = gfGrowLoY | gfGrowHiY;
}

void Indicator::SetValue(Point location, bool modified) {
  location_ = location;
  modified_ = modified;
}

void Indicator::Draw(Canvas& canvas) {
  const Window* window = OwnerWindow(*this);
  if (window == nullptr || !window->Active()) return;
  Attr a = window->Colors().frame_active;
  canvas.Fill(Extent(), '\xCD', a);
  if (modified_) canvas.Put(0, 0, '\x0F', window->Colors().icons);
  std::string text = " " + FormatInt(location_.y) + ":" + FormatInt(location_.x) + " ";
  // Keeps the colon in column 8 as the line number grows: in " 12:5 " it is at 3, so the text
  // starts at 5.
  int x = std::max(0, 8 - static_cast<int>(text.find(':')));
  canvas.Text(x, 0, text, a);
}

Memo::Memo(const Rect& bounds, ScrollBar* h_bar, ScrollBar* v_bar, Indicator* indicator,
           size_t buffer_size)
    : View(bounds),
      h_bar_(h_bar),
      v_bar_(v_bar),
      indicator_(indicator),
      buffer_size_(std::min<size_t>(buffer_size, 65535)) {
  options |= ofSelectable | ofFirstClick;
  grow_mode = gfGrowHiX | gfGrowHiY;
  // Scrolling by a bar moves only the view and leaves the cursor where it is. The callbacks hold
  // `this`, so they must not run after the memo is gone.
  if (h_bar_ != nullptr) h_bar_->on_change = [this](ScrollBar& b) { delta_.x = b.Value(); };
  if (v_bar_ != nullptr) v_bar_->on_change = [this](ScrollBar& b) { delta_.y = b.Value(); };
  Sync();
}

void Memo::GetData(std::span<std::byte> record) const {
  if (record.size() < DataSize()) return;
  // Clears the whole record first, so the part behind a short text holds zeros. The 16-bit length
  // cannot be cut, since the text never exceeds buffer_size_, itself at most 65535.
  std::memset(record.data(), 0, DataSize());
  auto length = static_cast<uint16_t>(text_.size());
  std::memcpy(record.data(), &length, 2);
  std::memcpy(record.data() + 2, text_.data(), text_.size());
}

void Memo::SetData(std::span<const std::byte> record) {
  if (record.size() < DataSize()) return;
  uint16_t length = 0;
  std::memcpy(&length, record.data(), 2);
  // The stored length may claim more than the record is sized for, so it is limited before the
  // text is read.
  size_t n = std::min<size_t>(length, buffer_size_);
  SetText(std::string_view(reinterpret_cast<const char*>(record.data() + 2), n));
}

void Memo::SetText(std::string_view text) {
  // The text is copied before the old one is replaced, so `text` may be a view of this memo's own
  // text.
  text_ = std::string(text.substr(0, std::min(text.size(), buffer_size_)));
  cur_ = anchor_ = 0;
  goal_col_ = -1;
  delta_ = {0, 0};
  has_undo_ = typing_ = false;
  modified_ = false;
  Reindex();
  Sync();
}

void Memo::SetModified(bool on) {
  modified_ = on;
  Sync();
}

void Memo::Reindex() {
  // There is always a first line at 0, even for empty text. "ab\r\nc" gives {0, 4}, and a final
  // line feed opens an empty last line.
  starts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') starts_.push_back(i + 1);
  }
}

size_t Memo::LineOf(size_t pos) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<size_t>(it - starts_.begin()) - 1;
}

size_t Memo::LineEnd(size_t line) const {
  size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
  if (line + 1 < starts_.size() && end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

Point Memo::Location() const {
  size_t line = LineOf(cur_);
  return {static_cast<int>(cur_ - LineStart(line)) + 1, static_cast<int>(line) + 1};
}

std::string_view Memo::Selection() const {
  size_t a = std::min(anchor_, cur_), b = std::max(anchor_, cur_);
  return std::string_view(text_).substr(a, b - a);
}

void Memo::TrackCursor() {
  Point loc = Location();
  int x = loc.x - 1, y = loc.y - 1;
  int w = std::max(Size().x, 1), h = std::max(Size().y, 1);
  if (x < delta_.x) delta_.x = x;
  if (x >= delta_.x + w) delta_.x = x - w + 1;
  if (y < delta_.y) delta_.y = y;
  if (y >= delta_.y + h) delta_.y = y - h + 1;
}

void Memo::Sync() {
  int lines = static_cast<int>(starts_.size());
  int h = Size().y, w = Size().x;
  int widest = 0;
  for (size_t i = 0; i < starts_.size(); ++i) {
    // One column more than the longest line leaves a cell for the cursor behind its last
    // character.
    widest = std::max(widest, static_cast<int>(LineEnd(i) - LineStart(i)) + 1);
  }
  if (v_bar_ != nullptr) {
    // The limit never falls below the current scroll position, so a view already past the usual
    // end stays there.
    v_bar_->SetParams(delta_.y, 0, std::max(lines - h, delta_.y), std::max(h - 1, 1), 1);
  }
  if (h_bar_ != nullptr) {
    h_bar_->SetParams(delta_.x, 0, std::max(widest - w, delta_.x), std::max(w / 2, 1), 1);
  }
  if (indicator_ != nullptr) indicator_->SetValue(Location(), modified_);
}

void Memo::ChangeBounds(const Rect& bounds) {
  // The new size must be in place first, since both following steps read it.
  View::ChangeBounds(bounds);
  TrackCursor();
  Sync();
}

void Memo::MoveTo(size_t pos, bool select) {
  cur_ = std::min(pos, text_.size());
  if (!select) anchor_ = cur_;
  // Moving the cursor ends a run of typing, so the next character typed starts a new undo step.
  typing_ = false;
}

void Memo::Snapshot(bool typing) {
  // Typing "abc" saves the text only before the "a", and one undo removes all three letters.
  if (typing && typing_) return;  // a run of typing is undone as one
  undo_text_ = text_;
  undo_cur_ = cur_;
  has_undo_ = true;
  typing_ = typing;
}

// The old state must be saved before the text changes. Nothing here checks the size, so callers
// must first make sure that the result fits buffer_size_.
void Memo::Replace(size_t from, size_t to, std::string_view with, bool typing) {
  Snapshot(typing);
  text_.replace(from, to - from, with);
  cur_ = anchor_ = from + with.size();
  modified_ = true;
  Reindex();
}

std::string& Memo::Clipboard() {
  Application* app = App();
  return app != nullptr ? app->Clipboard() : own_clipboard_;
}

void Memo::Copy() {
  // With nothing selected the clipboard keeps its contents, which also makes Cut do nothing.
  if (!Selection().empty()) Clipboard() = std::string(Selection());
}

void Memo::Clear() {
  if (Selection().empty()) return;
  Replace(std::min(anchor_, cur_), std::max(anchor_, cur_), "", false);
}

void Memo::Cut() {
  Copy();
  Clear();
}

void Memo::Paste() {
  const std::string& clip = Clipboard();
  if (clip.empty()) return;
  size_t a = std::min(anchor_, cur_), b = std::max(anchor_, cur_);
  // A paste that does not fit whole is refused rather than cut short.
  if (text_.size() - (b - a) + clip.size() > buffer_size_) return;
  Replace(a, b, clip, false);
}

void Memo::Undo() {
  if (!has_undo_) return;
  // Swapping rather than copying keeps the undone state, so a second Undo brings the change back.
  std::swap(text_, undo_text_);
  std::swap(cur_, undo_cur_);
  cur_ = std::min(cur_, text_.size());
  anchor_ = cur_;
  typing_ = false;
  modified_ = true;
  Reindex();
}

void Memo::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Blue);
  size_t a = std::min(anchor_, cur_), b = std::max(anchor_, cur_);
  for (int y = 0; y < Size().y; ++y) {
    size_t line = static_cast<size_t>(delta_.y + y);
    int x = 0;
    if (line < starts_.size()) {
      size_t from = LineStart(line), to = LineEnd(line);
      // A line that ends left of the scrolled-to column draws nothing here, and the loop below
      // fills its row with blanks.
      for (size_t p = from + static_cast<size_t>(delta_.x); p < to && x < Size().x; ++p, ++x) {
        canvas.Put(x, y, text_[p], p >= a && p < b ? c.selected_text : c.text);
      }
    }
    for (; x < Size().x; ++x)
      canvas.Put(x, y, ' ', c.text);
  }
  Point loc = Location();
  cursor = {loc.x - 1 - delta_.x, loc.y - 1 - delta_.y};
  SetState(sfCursorVis, Focused());
}

void Memo::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    // Turns a screen position into a text offset. Positions above or below the text go to the
    // first or last line, and those right of a line go to its end, before the line break.
    auto at = [&](Point global) {
      Point p = MakeLocal(global);
      size_t line =
          static_cast<size_t>(std::clamp(delta_.y + p.y, 0, static_cast<int>(starts_.size()) - 1));
      size_t pos = LineStart(line) + static_cast<size_t>(std::max(delta_.x + p.x, 0));
      return std::min(pos, LineEnd(line));
    };
    // The indicator and the scroll bars follow the press and the drag.
    MoveTo(at(event.where), (event.mods & kmShift) != 0);
    TrackCursor();
    Sync();
    Event e = event;
    // The drag is followed here until NextMouseEvent returns false. Auto events repeat with the
    // pointer at rest, so holding it below the view keeps scrolling and selecting.
    while (NextMouseEvent(e, evMouseMove | evMouseAuto)) {
      MoveTo(at(e.where), true);
      TrackCursor();
      Sync();
    }
    goal_col_ = -1;
    ClearEvent(event);
    return;
  }
  if (event.what == evCommand) {
    switch (event.command) {
      case cmCut:
        Cut();
        break;
      case cmCopy:
        Copy();
        break;
      case cmPaste:
        Paste();
        break;
      case cmClear:
        Clear();
        break;
      case cmUndo:
        Undo();
        break;
      default:
        // Other commands leave uncleared, so another view can still answer them.
        return;
    }
    TrackCursor();
    Sync();
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown || !Selected()) return;
  bool shift = event.mods & kmShift;
  size_t line = LineOf(cur_);
  int col = static_cast<int>(cur_ - LineStart(line));
  // Remembers the column where vertical movement began. From column 20 over a line of 5 characters
  // to one of 30, the cursor goes to 5 and then back to 20.
  auto vertical = [&](long lines) {
    if (goal_col_ < 0) goal_col_ = col;
    long target =
        std::clamp<long>(static_cast<long>(line) + lines, 0, static_cast<long>(starts_.size()) - 1);
    auto t = static_cast<size_t>(target);
    MoveTo(std::min(LineStart(t) + static_cast<size_t>(goal_col_), LineEnd(t)), shift);
  };
  bool keep_goal = false;
  int page = std::max(Size().y - 1, 1);
  switch (event.key) {
    case kbLeft:
      // At a line's start this goes to the end of the line before, stepping over CR LF as one. At
      // the start of the text, MoveTo still runs to drop the selection when Shift is up.
      if (cur_ > 0)
        MoveTo(cur_ == LineStart(line) && line > 0 ? LineEnd(line - 1) : cur_ - 1, shift);
      else
        MoveTo(cur_, shift);
      break;
    case kbRight:
      if (cur_ < LineEnd(line))
        MoveTo(cur_ + 1, shift);
      else if (line + 1 < starts_.size())
        MoveTo(LineStart(line + 1), shift);
      else
        MoveTo(cur_, shift);
      break;
    case kbUp:
      vertical(-1);
      keep_goal = true;
      break;
    case kbDown:
      vertical(1);
      keep_goal = true;
      break;
    case kbPgUp:
      vertical(-page);
      delta_.y = std::max(delta_.y - page, 0);
      keep_goal = true;
      break;
    case kbPgDn:
      vertical(page);
      // The view moves along with the cursor, keeping its row. If this runs past the text,
      // TrackCursor pulls the top back to the cursor's line.
      delta_.y += page;
      keep_goal = true;
      break;
    case kbHome:
      MoveTo(LineStart(line), shift);
      break;
    case kbEnd:
      MoveTo(LineEnd(line), shift);
      break;
    case kbCtrlHome:
    case kbCtrlPgUp:
      MoveTo(0, shift);
      break;
    case kbCtrlEnd:
    case kbCtrlPgDn:
      MoveTo(text_.size(), shift);
      break;
    case kbCtrlLeft: {
      size_t p = cur_;
      // Skips separators and then the word: in "foo, bar" the cursor goes from 8 to 5 to 0. The
      // cast is needed because isalnum is undefined for negative values other than EOF.
      while (p > 0 && !std::isalnum(static_cast<unsigned char>(text_[p - 1])))
        --p;
      while (p > 0 && std::isalnum(static_cast<unsigned char>(text_[p - 1])))
        --p;
      MoveTo(p, shift);
      break;
    }
    case kbCtrlRight: {
      size_t p = cur_;
      while (p < text_.size() && std::isalnum(static_cast<unsigned char>(text_[p])))
        ++p;
      while (p < text_.size() && !std::isalnum(static_cast<unsigned char>(text_[p])))
        ++p;
      MoveTo(p, shift);
      break;
    }
    case kbIns:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      break;
    case kbEnter:
      // The line break takes two characters, and the selection it replaces is counted as free.
      // When it does not fit, the text stays but the key is still used up.
      if (text_.size() - Selection().size() + 2 <= buffer_size_) {
        Replace(std::min(anchor_, cur_), std::max(anchor_, cur_), "\r\n", false);
      }
      break;
    case kbBack:
      if (!Selection().empty()) {
        Clear();
      } else if (cur_ > 0) {
        size_t from = cur_ - 1;
        // CR LF is deleted as a pair, so no half of a line break stays behind.
        if (text_[from] == '\n' && from > 0 && text_[from - 1] == '\r') --from;
        Replace(from, cur_, "", false);
      }
      break;
    case kbDel:
      if (!Selection().empty()) {
        Clear();
      } else if (cur_ < text_.size()) {
        size_t to = cur_ + 1;
        if (text_[cur_] == '\r' && to < text_.size() && text_[to] == '\n') ++to;
        Replace(cur_, to, "", false);
      }
      break;
    default: {
      auto ch = static_cast<unsigned char>(event.Char());
      // Keys that type no printable character return uncleared, so that others can use them.
      if ((event.key >> 8) != 0 || ch < 0x20 || ch == 0x7F) return;
      char c = static_cast<char>(ch);
      if (!Selection().empty()) {
        if (text_.size() - Selection().size() + 1 <= buffer_size_) {
          Replace(std::min(anchor_, cur_), std::max(anchor_, cur_), std::string_view(&c, 1), true);
        }
      } else if (Overwrite() && cur_ < LineEnd(line)) {
        Replace(cur_, cur_ + 1, std::string_view(&c, 1), true);
      } else if (text_.size() < buffer_size_) {
        Replace(cur_, cur_, std::string_view(&c, 1), true);
      }
      break;
    }
  }
  // Any handled key other than the vertical moves forgets the remembered column.
  if (!keep_goal) goal_col_ = -1;
  TrackCursor();
  Sync();
  ClearEvent(event);
}

}  // namespace zontal::tui
