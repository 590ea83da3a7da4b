// The cell buffer that views draw into, the screens that show it, and the classic colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/geometry.h"

namespace zontal::tui {

// A PC text attribute: foreground in the low four bits, background in the high four.
using Attr = uint8_t;
constexpr Attr MakeAttr(int fg, int bg) {
  return static_cast<Attr>((fg & 0x0F) | (bg << 4));
}
enum PcColor : uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White
};

struct Cell {
  char ch = ' ';  // code page 866
  Attr attr = 0x07;
  // A character beyond code page 866 (braille, say), shown instead of `ch`; 0 for none.
  char32_t wide = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer() = default;
  explicit ScreenBuffer(Point size) { Resize(size); }
  void Resize(Point size);
  Point Size() const { return size_; }
  // Out-of-range reads give a blank; out-of-range writes are dropped.
  Cell At(int x, int y) const;
  void Set(int x, int y, Cell cell);
  Cell* Row(int y) { return cells_.data() + static_cast<size_t>(y) * size_.x; }
  const Cell* Row(int y) const { return cells_.data() + static_cast<size_t>(y) * size_.x; }
  // The row as UTF-8 text, control codes shown as their glyphs.
  std::string RowText(int y) const;

 private:
  Point size_;
  std::vector<Cell> cells_;
};

// A view's window onto the buffer: coordinates are the view's own, output is clipped.
class Canvas {
 public:
  Canvas(ScreenBuffer& buffer, Point origin, const Rect& clip)
      : buffer_(buffer), origin_(origin), clip_(clip.Intersect({{0, 0}, buffer.Size()})) {}
  // The part for a child at `bounds` (in this canvas's coordinates).
  Canvas Sub(const Rect& bounds) const;

  void Put(int x, int y, char c, Attr attr);
  // Any Unicode character: kept as its code page 866 byte when it has one.
  void PutWide(int x, int y, char32_t c, Attr attr);
  void SetAttr(int x, int y, Attr attr);
  // Writes `text` from (x, y) and returns the number of cells written.
  int Text(int x, int y, std::string_view text, Attr attr);
  // Writes a text with "~" around its hot letters, the hot part in `hot`; returns its width.
  int HotText(int x, int y, std::string_view text, Attr normal, Attr hot);
  void Fill(const Rect& r, char c, Attr attr);
  Point Origin() const { return origin_; }

 private:
  bool Visible(int x, int y) const { return clip_.Contains({origin_.x + x, origin_.y + y}); }
  ScreenBuffer& buffer_;
  Point origin_;  // screen position of the view's (0, 0)
  Rect clip_;     // screen coordinates
};

// Width of a "~x~" text without its tildes.
int HotTextWidth(std::string_view text);

enum class CursorShape : uint8_t { Hidden, Underline, Block };

// Where the finished frame goes: the terminal, or a test screen.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual Point Size() const = 0;
  // Shows `frame`, writing only the cells that differ from what is shown, and places the cursor.
  virtual void Flush(const ScreenBuffer& frame, Point cursor, CursorShape shape) = 0;
  // Asks for a screen of `lines` lines (25 or 50); true when the request was sent.
  virtual bool RequestLines(int lines) = 0;
  // The terminal's locale is UTF-8, so its font is expected to have every Unicode cell.
  virtual bool Unicode() const { return true; }
};

// A screen in memory for tests: keeps the last frame and reads it back as text.
class HeadlessScreen final : public Screen {
 public:
  explicit HeadlessScreen(Point size = {80, 25}) : size_(size), shown_(size) {}
  Point Size() const override { return size_; }
  void Flush(const ScreenBuffer& frame, Point cursor, CursorShape shape) override;
  // Changes the size at once, as a terminal that obeys does.
  bool RequestLines(int lines) override;
  void SetSize(Point size) { size_ = size; }
  bool Unicode() const override { return unicode_; }
  void SetUnicode(bool unicode) { unicode_ = unicode; }

  // Row `y` as UTF-8; the whole screen as lines joined by "\n".
  std::string Line(int y) const { return shown_.RowText(y); }
  std::string Text() const;
  Cell At(int x, int y) const { return shown_.At(x, y); }
  // Position of the first occurrence of the UTF-8 `text`, {-1, -1} when absent.
  Point Find(std::string_view text) const;
  bool Contains(std::string_view text) const { return Find(text).x >= 0; }
  Point CursorPos() const { return cursor_; }
  CursorShape Cursor() const { return shape_; }
  int Flushes() const { return flushes_; }
  // Cells written by the last flush.
  size_t LastChanged() const { return last_changed_; }

 private:
  Point size_;
  ScreenBuffer shown_;
  Point cursor_;
  CursorShape shape_ = CursorShape::Hidden;
  int flushes_ = 0;
  size_t last_changed_ = 0;
  bool unicode_ = true;
};

// Attributes of the classic look.
struct Theme {
  Attr desktop = MakeAttr(Blue, LightGray);
  char desktop_pattern = '\xB0';  // ░
  Attr menu_normal = MakeAttr(Black, LightGray);
  Attr menu_hot = MakeAttr(Red, LightGray);
  Attr menu_disabled = MakeAttr(DarkGray, LightGray);
  Attr menu_selected = MakeAttr(Black, Green);
  Attr menu_selected_hot = MakeAttr(Red, Green);
  Attr menu_selected_disabled = MakeAttr(DarkGray, Green);
  Attr shadow = MakeAttr(DarkGray, Black);
};

// Attributes of a window kind: blue windows, grey dialogs, cyan windows.
struct WindowColors {
  Attr frame_passive;
  Attr frame_active;
  Attr icons;
  Attr scroll_bar;
  Attr text;
  Attr selected_text;
  // Dialog controls.
  Attr static_text;
  Attr label;
  Attr label_hot;
  Attr label_focused;
  Attr button;
  Attr button_default;
  Attr button_focused;
  Attr button_disabled;
  Attr button_hot;
  Attr button_shadow;
  Attr input;
  Attr input_selected;
  Attr input_arrows;
  Attr list;
  Attr list_focused;
  Attr list_selected;
  Attr history;
};

enum class WindowPalette : uint8_t { Blue, Cyan, Gray };
const WindowColors& ColorsOf(WindowPalette palette);
inline constexpr Theme kTheme{};

}  // namespace zontal::tui
