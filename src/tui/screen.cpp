/*
 * Stores character cells, draws clipped text into them and supplies the window colour sets. Views
 * draw through a canvas, which shifts their own coordinates to screen positions, drops what lies
 * outside its clip and writes to the shared buffer. A finished buffer goes to a screen's flush;
 * the in-memory screen here copies the cells that differ and can return them as UTF-8 text or
 * search them. Cells hold code page 866 bytes, with a separate field for characters that page
 * lacks.
 */
#include "tui/screen.h"

#include "util/cp866.h"

namespace zontal::tui {

// Negative sizes become 0, as they would turn into huge counts when cast to size_t. All cells are
// reset to blanks, so the old contents are lost even if the size is unchanged.
void ScreenBuffer::Resize(Point size) {
  size_ = {std::max(size.x, 0), std::max(size.y, 0)};
  cells_.assign(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y), Cell{});
}

Cell ScreenBuffer::At(int x, int y) const {
  // Row() does no checking of its own, and an x past the end would land in the next row.
  if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return Cell{};
  return Row(y)[x];
}

void ScreenBuffer::Set(int x, int y, Cell cell) {
  if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return;
  Row(y)[x] = cell;
}

std::string ScreenBuffer::RowText(int y) const {
  std::string out;
  if (y < 0 || y >= size_.y) return out;
  for (int x = 0; x < size_.x; ++x) {
    const Cell& cell = Row(y)[x];
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative.
    AppendUtf8(out, cell.wide != 0 ? cell.wide
                                   : Cp866ToUnicode(static_cast<unsigned char>(cell.ch), true));
  }
  return out;
}

// The origin stays at the child's true corner even when that is clipped away, so its coordinates
// do not shift. From origin (10, 5), a child at (2, 1) gets origin (12, 6). Intersecting the clips
// keeps a child inside its parent.
Canvas Canvas::Sub(const Rect& bounds) const {
  Rect screen = bounds.Moved(origin_.x, origin_.y);
  return Canvas(buffer_, screen.a, clip_.Intersect(screen));
}

void Canvas::Put(int x, int y, char c, Attr attr) {
  // The new cell has `wide` at 0, so a plain character fully replaces a wide one.
  if (Visible(x, y)) buffer_.Set(origin_.x + x, origin_.y + y, Cell{c, attr});
}

void Canvas::PutWide(int x, int y, char32_t c, Attr attr) {
  if (!Visible(x, y)) return;
  const int byte = UnicodeToCp866(c);
  buffer_.Set(origin_.x + x, origin_.y + y,
              byte >= 0 ? Cell{static_cast<char>(byte), attr} : Cell{'?', attr, c});
}

void Canvas::SetAttr(int x, int y, Attr attr) {
  if (!Visible(x, y)) return;
  // Reads the whole cell back so that both the byte and `wide` survive the change of colour.
  Cell cell = buffer_.At(origin_.x + x, origin_.y + y);
  cell.attr = attr;
  buffer_.Set(origin_.x + x, origin_.y + y, cell);
}

// One byte is one cell. The result is the full length, including characters that were clipped.
int Canvas::Text(int x, int y, std::string_view text, Attr attr) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(x + static_cast<int>(i), y, text[i], attr);
  return static_cast<int>(text.size());
}

// Each tilde switches the colour and takes no column, so "~F~ile" fills 4 cells with a hot F. The
// result equals HotTextWidth(), on which the menu and status line layouts rely.
int Canvas::HotText(int x, int y, std::string_view text, Attr normal, Attr hot) {
  bool in_hot = false;
  int col = 0;
  for (char c : text) {
    if (c == '~') {
      in_hot = !in_hot;
      continue;
    }
    Put(x + col, y, c, in_hot ? hot : normal);
    ++col;
  }
  return col;
}

// The right and bottom edges are exclusive, so an empty rectangle paints nothing.
void Canvas::Fill(const Rect& r, char c, Attr attr) {
  for (int y = r.a.y; y < r.b.y; ++y) {
    for (int x = r.a.x; x < r.b.x; ++x)
      Put(x, y, c, attr);
  }
}

int HotTextWidth(std::string_view text) {
  int n = 0;
  for (char c : text)
    n += c != '~';
  return n;
}

void HeadlessScreen::Flush(const ScreenBuffer& frame, Point cursor, CursorShape shape) {
  // After a resize the stored cells are blank, so the count below covers only cells of the frame
  // that are not default blanks.
  if (shown_.Size() != frame.Size()) shown_.Resize(frame.Size());
  last_changed_ = 0;
  for (int y = 0; y < frame.Size().y; ++y) {
    for (int x = 0; x < frame.Size().x; ++x) {
      if (shown_.At(x, y) != frame.At(x, y)) {
        shown_.Set(x, y, frame.At(x, y));
        ++last_changed_;
      }
    }
  }
  cursor_ = cursor;
  shape_ = shape;
  ++flushes_;
}

bool HeadlessScreen::RequestLines(int lines) {
  // Only the reported size changes here; the stored cells keep their old size until a frame of
  // another size is flushed.
  size_.y = lines;
  return true;
}

std::string HeadlessScreen::Text() const {
  std::string out;
  for (int y = 0; y < shown_.Size().y; ++y) {
    if (y > 0) out += '\n';
    out += shown_.RowText(y);
  }
  return out;
}

// Searches row by row, so a text that runs over a line end is not found.
Point HeadlessScreen::Find(std::string_view text) const {
  for (int y = 0; y < shown_.Size().y; ++y) {
    std::string line = shown_.RowText(y);
    size_t p = line.find(text);
    if (p == std::string::npos) continue;
    // Count the characters before the match to get its column.
    int col = 0;
    for (size_t i = 0; i < p; ++i)
      col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return {col, y};
  }
  return {-1, -1};
}

// The sets are static, so the returned reference stays valid. Each attribute packs two colours:
// Yellow on Blue is 14 + 1 * 16 = 0x1E. A field left out of a set would be 0, black on black.
const WindowColors& ColorsOf(WindowPalette palette) {
  static constexpr WindowColors kBlue{
      .frame_passive = MakeAttr(LightGray, Blue),
      .frame_active = MakeAttr(White, Blue),
      .icons = MakeAttr(LightGreen, Blue),
      .scroll_bar = MakeAttr(Blue, Cyan),
      .text = MakeAttr(Yellow, Blue),
      .selected_text = MakeAttr(Blue, LightGray),
      .static_text = MakeAttr(Yellow, Blue),
      .label = MakeAttr(LightGray, Blue),
      .label_hot = MakeAttr(Yellow, Blue),
      .label_focused = MakeAttr(White, Blue),
      .button = MakeAttr(Black, Green),
      .button_default = MakeAttr(LightCyan, Green),
      .button_focused = MakeAttr(White, Green),
      .button_disabled = MakeAttr(DarkGray, Green),
      .button_hot = MakeAttr(Yellow, Green),
      .button_shadow = MakeAttr(Black, Blue),
      .input = MakeAttr(White, Blue),
      .input_selected = MakeAttr(White, Green),
      .input_arrows = MakeAttr(LightGreen, Blue),
      .list = MakeAttr(Black, Cyan),
      .list_focused = MakeAttr(White, Green),
      .list_selected = MakeAttr(Yellow, Cyan),
      .history = MakeAttr(Green, Blue),
  };
  // The button faces are the same in all three sets; only the shadow takes the window's own
  // background.
  static constexpr WindowColors kCyan{
      .frame_passive = MakeAttr(LightGray, Cyan),
      .frame_active = MakeAttr(White, Cyan),
      .icons = MakeAttr(LightGreen, Cyan),
      .scroll_bar = MakeAttr(Cyan, Blue),
      .text = MakeAttr(Blue, Cyan),
      .selected_text = MakeAttr(Blue, Green),
      .static_text = MakeAttr(Black, Cyan),
      .label = MakeAttr(Black, Cyan),
      .label_hot = MakeAttr(Yellow, Cyan),
      .label_focused = MakeAttr(White, Cyan),
      .button = MakeAttr(Black, Green),
      .button_default = MakeAttr(LightCyan, Green),
      .button_focused = MakeAttr(White, Green),
      .button_disabled = MakeAttr(DarkGray, Green),
      .button_hot = MakeAttr(Yellow, Green),
      .button_shadow = MakeAttr(Black, Cyan),
      .input = MakeAttr(White, Blue),
      .input_selected = MakeAttr(White, Green),
      .input_arrows = MakeAttr(LightGreen, Cyan),
      .list = MakeAttr(Black, Cyan),
      .list_focused = MakeAttr(White, Green),
      .list_selected = MakeAttr(Yellow, Cyan),
      .history = MakeAttr(Green, Cyan),
  };
  static constexpr WindowColors kGray{
      .frame_passive = MakeAttr(Black, LightGray),
      .frame_active = MakeAttr(White, LightGray),
      .icons = MakeAttr(LightGreen, LightGray),
      .scroll_bar = MakeAttr(Cyan, Blue),
      .text = MakeAttr(Black, LightGray),
      .selected_text = MakeAttr(White, Blue),
      .static_text = MakeAttr(Black, LightGray),
      .label = MakeAttr(Black, LightGray),
      .label_hot = MakeAttr(Yellow, LightGray),
      .label_focused = MakeAttr(White, LightGray),
      .button = MakeAttr(Black, Green),
      .button_default = MakeAttr(LightCyan, Green),
      .button_focused = MakeAttr(White, Green),
      .button_disabled = MakeAttr(DarkGray, Green),
      .button_hot = MakeAttr(Yellow, Green),
      .button_shadow = MakeAttr(Black, LightGray),
      .input = MakeAttr(White, Blue),
      .input_selected = MakeAttr(White, Green),
      .input_arrows = MakeAttr(LightGreen, Blue),
      .list = MakeAttr(Black, Cyan),
      .list_focused = MakeAttr(White, Green),
      .list_selected = MakeAttr(Yellow, Cyan),
      .history = MakeAttr(Green, LightGray),
  };
  switch (palette) {
    case WindowPalette::Blue:
      return kBlue;
    case WindowPalette::Cyan:
      return kCyan;
    case WindowPalette::Gray:
      // Leaves the switch for the grey set, which also serves any value outside the enumerators.
      break;
  }
  return kGray;
}

}  // namespace zontal::tui
