/*
 * Draws and operates framed windows, arranges them on a desktop, and turns clicks and keys on
 * scroll bars into values. Events go to the base Group first, and the window or desktop acts on
 * what its children left uncleared. Moves and keyboard resizes pass through Limited before
 * ChangeBounds. Drags run their own event loops, and dragging_ changes the frame's look while they
 * last. The desktop takes its child order, back to front, as the window order, so switching,
 * tiling and cascading all depend on it. Scroll bars take their colours from the owning window and
 * report new values through on_change.
 */
#include "tui/window.h"

#include <algorithm>
#include <cmath>

#include "tui/application.h"

namespace zontal::tui {

// Only the direct owner is tried: a view inside a nested plain group gets null, and OwnerColors
// then uses its fallback.
Window* OwnerWindow(const View& view) {
  return dynamic_cast<Window*>(view.Owner());
}

const WindowColors& OwnerColors(const View& view, WindowPalette fallback) {
  const Window* window = OwnerWindow(view);
  return window != nullptr ? window->Colors() : ColorsOf(fallback);
}

namespace {

// Frame characters: corners and edges, single and double line.
struct FrameChars {
  char tl, tr, bl, br, h, v;
};
constexpr FrameChars kSingle{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
constexpr FrameChars kDouble{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};

// Lists visible, selectable windows from back to front, so front() is the rearmost and back() the
// one on top. The result is a snapshot: reordering the children afterwards does not change it.
std::vector<Window*> WindowsOf(const Group& group, bool tileable_only) {
  std::vector<Window*> out;
  for (auto& child : group.Children()) {
    auto* w = dynamic_cast<Window*>(child.get());
    if (w == nullptr || !w->GetState(sfVisible) || !(w->options & ofSelectable)) continue;
    if (tileable_only && !(w->options & ofTileable)) continue;
    out.push_back(w);
  }
  return out;
}

}  // namespace

Window::Window(const Rect& bounds, std::string_view title, int number)
    : Group(bounds), title_(title), number_(number), zoom_rect_(bounds) {
  options |= ofSelectable | ofTopSelect;
  grow_mode = gfGrowAll | gfGrowRel;
  min_size = {16, 6};
  state_ |= sfShadow;
}

// Being current is not enough: the current window of a desktop without the focus is passive.
bool Window::Active() const {
  return Selected() && (Owner() == nullptr || Owner()->Focused());
}

// Paints from the bottom up: background, frame, icons and title, then the children, so that a
// scroll bar placed on the edge covers the frame characters there.
void Window::Draw(Canvas& canvas) {
  const WindowColors& c = Colors();
  bool active = Active();
  Attr frame = dragging_ ? c.icons : active ? c.frame_active : c.frame_passive;
  const FrameChars& f = active && !dragging_ ? kDouble : kSingle;
  int w = Size().x, h = Size().y;
  canvas.Fill({1, 1, w - 1, h - 1}, ' ', c.text);
  for (int x = 1; x < w - 1; ++x) {
    canvas.Put(x, 0, f.h, frame);
    canvas.Put(x, h - 1, f.h, frame);
  }
  for (int y = 1; y < h - 1; ++y) {
    canvas.Put(0, y, f.v, frame);
    canvas.Put(w - 1, y, f.v, frame);
  }
  canvas.Put(0, 0, f.tl, frame);
  canvas.Put(w - 1, 0, f.tr, frame);
  canvas.Put(0, h - 1, f.bl, frame);
  canvas.Put(w - 1, h - 1, f.br, frame);

  int right = w - 2;  // first column taken by the icons on the right
  if (active && (flags & wfZoom)) {
    // Zoomed is worked out from the bounds, by the same test Zoom uses, so the icon shows what a
    // click would do.
    bool zoomed = Owner() != nullptr && Bounds() == Owner()->Extent();
    canvas.Text(w - 5, 0, "[ ]", frame);
    canvas.Put(w - 4, 0, zoomed ? '\x12' : '\x18', c.icons);
    right = w - 6;
  }
  if (number_ > 0 && number_ < 10) {
    canvas.Put(right - 1, 0, static_cast<char>('0' + number_), frame);
    right -= 2;
  }
  int left = 1;
  if (active && (flags & wfClose)) {
    canvas.Text(2, 0, "[ ]", frame);
    canvas.Put(3, 0, '\xFE', c.icons);
    left = 5;
  }
  if (!title_.empty()) {
    // Two cells are kept for the blanks around the title. With w = 40, both icons and a number,
    // left is 5 and right is 32, which leaves room for 25 characters.
    int room = right - left - 2;
    if (room > 0) {
      std::string_view t(title_);
      if (static_cast<int>(t.size()) > room) t = t.substr(0, static_cast<size_t>(room));
      int tw = static_cast<int>(t.size()) + 2;
      int x = (w - tw) / 2;
      // Centring uses the whole width, so the result is pulled back between the icons. Cutting the
      // title to `room` keeps the upper limit at or above `left`, as std::clamp requires: 25
      // characters take 27 cells, and x may be 5 or 6.
      x = std::clamp(x, left, right - tw + 1);
      canvas.Put(x, 0, ' ', frame);
      canvas.Text(x + 1, 0, t, frame);
      canvas.Put(x + tw - 1, 0, ' ', frame);
    }
  }
  if (active && (flags & wfGrow)) {
    canvas.Put(w - 2, h - 1, f.h, c.icons);
    canvas.Put(w - 1, h - 1, f.br, c.icons);
  }
  Group::Draw(canvas);
}

void Window::HandleEvent(Event& event) {
  // Children come first. A click on a scroll bar on the edge is cleared by the bar and so does not
  // start a resize below.
  Group::HandleEvent(event);
  int w = Size().x, h = Size().y;
  if (event.what == evMouseDown) {
    Point p = MakeLocal(event.where);
    bool active = Active();
    if (p.y == 0) {
      if (active && (flags & wfClose) && p.x >= 2 && p.x <= 4) {
        // The close is queued, not done inside the mouse event, and carries this window as its
        // info so that no other window takes it.
        PutEvent(Event::Command(cmClose, this));
        ClearEvent(event);
      } else if ((flags & wfZoom) &&
                 (event.double_click || (active && p.x >= w - 5 && p.x <= w - 3))) {
        // The icon counts only on an active window, where it is drawn. A double click works on an
        // inactive one too, and is tested before the move so that it does not start a drag.
        Zoom();
        ClearEvent(event);
      } else if (flags & wfMove) {
        DragByMouse(event, false);
        ClearEvent(event);
      }
    } else if ((flags & wfGrow) && p.y == h - 1 && p.x >= w - 2) {
      DragByMouse(event, true);
      ClearEvent(event);
    }
  } else if (event.what == evCommand) {
    // A command without a target is meant for whichever window it reaches; one naming another
    // window is left alone.
    bool mine = event.info == nullptr || event.info == this;
    if (event.command == cmClose && (flags & wfClose) && mine) {
      ClearEvent(event);
      Close();
    } else if (event.command == cmZoom && (flags & wfZoom) && mine) {
      ClearEvent(event);
      Zoom();
    } else if (event.command == cmResize && (flags & (wfMove | wfGrow)) && mine) {
      ClearEvent(event);
      DragByKeyboard();
    }
  } else if (event.what == evKeyDown) {
    // Tab gets here only when no child used it, so a control can keep the key for itself.
    if (event.key == kbTab) {
      SelectNext(false);
      ClearEvent(event);
    } else if (event.key == kbShiftTab) {
      SelectNext(true);
      ClearEvent(event);
    }
  }
}

// Valid may refuse, and then the window stays. Destroy puts off the freeing until the event is
// done, so the handlers that led here can still return through this object.
void Window::Close() {
  if (!Valid(cmClose)) return;
  if (Owner() != nullptr) Owner()->Destroy(this);
}

void Window::Zoom() {
  if (Owner() == nullptr) return;
  Rect full = Owner()->Extent();
  if (Bounds() != full) {
    // The old place is saved only on the way to full size; saving it on the way back would
    // overwrite it with the full rectangle.
    zoom_rect_ = Bounds();
    ChangeBounds(full);
  } else {
    ChangeBounds(zoom_rect_);
  }
}

Rect Window::GrownBounds(Point owner_size) const {
  return Limited(Group::GrownBounds(owner_size), owner_size);
}

// Fixes the size first, then moves the origin so that the whole window fits. In an 80 by 25 owner,
// {70, 5, 100, 15} keeps its width of 30 and becomes {50, 5, 80, 15}. An owner smaller than
// min_size lowers the minimum to its own size, which also keeps each clamp's lower limit from
// passing its upper one.
Rect Window::Limited(Rect r, Point owner_size) const {
  const Point s{std::max(owner_size.x, 0), std::max(owner_size.y, 0)};
  int w = std::clamp(r.Width(), std::min(min_size.x, s.x), s.x);
  int h = std::clamp(r.Height(), std::min(min_size.y, s.y), s.y);
  int x = std::clamp(r.a.x, 0, s.x - w);
  int y = std::clamp(r.a.y, 0, s.y - h);
  return {x, y, x + w, y + h};
}

void Window::DragByMouse(Event& event, bool grow) {
  if (Owner() == nullptr) return;
  // The grip is measured once, before anything moves: MakeLocal depends on the window's own
  // position, which changes during the drag. The loop therefore works in the owner's coordinates.
  Point grip = MakeLocal(event.where);
  Point corner = Size() - grip;  // from the grip to the lower-right corner
  dragging_ = true;
  Event e = event;
  while (NextMouseEvent(e, evMouseMove | evMouseAuto)) {
    Point p = Owner()->MakeLocal(e.where);
    Rect r = grow ? Rect(Origin(), p + corner) : Rect(p - grip, p - grip + Size());
    if (grow) {
      // Growing keeps the origin; only the size is limited.
      Point s = Owner()->Size();
      // Limited would shift the origin to make the window fit, so the edges are bounded here
      // instead. The minimum is applied last and wins over the owner's edge.
      r.b.x = std::max(std::min(r.b.x, s.x), r.a.x + std::min(min_size.x, s.x));
      r.b.y = std::max(std::min(r.b.y, s.y), r.a.y + std::min(min_size.y, s.y));
      ChangeBounds(r);
    } else {
      ChangeBounds(Limited(r));
    }
  }
  dragging_ = false;
}

// Runs a modal loop that takes events straight from the application and drops everything except
// key presses until Enter or Esc.
void Window::DragByKeyboard() {
  Application* app = App();
  if (app == nullptr || Owner() == nullptr) return;
  Rect saved = Bounds();
  dragging_ = true;
  for (;;) {
    Event e;
    app->GetEvent(e);
    if (e.what != evKeyDown) continue;
    if (e.key == kbEnter) break;
    if (e.key == kbEsc) {
      ChangeBounds(saved);
      break;
    }
    int dx = 0, dy = 0;
    switch (e.key) {
      case kbLeft:
        dx = -1;
        break;
      case kbRight:
        dx = 1;
        break;
      case kbUp:
        dy = -1;
        break;
      case kbDown:
        dy = 1;
        break;
      case kbHome:
        // A step as wide as the owner surely overshoots, and Limited stops it at the edge: from x
        // = 50 in an 80-column owner, Home gives -30, which becomes 0.
        dx = -Owner()->Size().x;
        break;
      case kbEnd:
        dx = Owner()->Size().x;
        break;
      case kbPgUp:
        dy = -Owner()->Size().y;
        break;
      case kbPgDn:
        dy = Owner()->Size().y;
        break;
      default:
        break;
    }
    Rect r = Bounds();
    if (e.mods & kmShift) {
      if (flags & wfGrow) ChangeBounds(Limited({r.a, {r.b.x + dx, r.b.y + dy}}));
    } else if (flags & wfMove) {
      ChangeBounds(Limited(r.Moved(dx, dy)));
    }
  }
  dragging_ = false;
}

// The bar lies on the frame itself, between the corners. The horizontal one also leaves free the
// two cells at the lower right that start a mouse resize. The window owns the bar; the caller gets
// a plain pointer.
ScrollBar* Window::StandardScrollBar(bool vertical, bool keyboard) {
  int w = Size().x, h = Size().y;
  auto bar =
      std::make_unique<ScrollBar>(vertical ? Rect(w - 1, 1, w, h - 1) : Rect(2, h - 1, w - 2, h));
  // Both edges across the bar follow the window's edge, which keeps the bar one cell thick, while
  // along its length only the far end moves.
  bar->grow_mode =
      vertical ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiY | gfGrowHiX);
  bar->HandleKeyboard(keyboard);
  return Insert(std::move(bar));
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
  options |= ofSelectable;
  grow_mode = gfGrowHiX | gfGrowHiY;
}

void Desktop::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), kTheme.desktop_pattern, kTheme.desktop);
  Group::Draw(canvas);
}

void Desktop::HandleEvent(Event& event) {
  Group::HandleEvent(event);
  if (event.what == evCommand) {
    switch (event.command) {
      case cmNext:
        NextWindow();
        break;
      case cmPrev:
        PrevWindow();
        break;
      case cmTile:
        Tile();
        break;
      case cmCascade:
        Cascade();
        break;
      case cmCloseAll:
        // The loop runs over a snapshot because closing changes the children, and its pointers
        // hold since Destroy delays the freeing. A window without wfClose, or one whose Valid
        // refuses, stays open and the rest are still asked.
        for (Window* w : WindowsOf(*this, false)) {
          Event close = Event::Command(cmClose, w);
          w->HandleEvent(close);
        }
        break;
      default:
        // Unknown commands leave uncleared, so that views further up can handle them.
        return;
    }
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    char c = AltChar(event.key);
    if (c >= '1' && c <= '9') {
      if (Window* w = WindowNumber(c - '0')) {
        w->Select();
        ClearEvent(event);
      }
    }
  }
}

Window* Desktop::WindowNumber(int number) const {
  for (Window* w : WindowsOf(*this, false)) {
    if (w->Number() == number) return w;
  }
  return nullptr;
}

// Selecting the rearmost window raises it through ofTopSelect. With A, B, C from back to front,
// the order becomes B, C, A, so repeated calls visit every window.
void Desktop::NextWindow() {
  auto windows = WindowsOf(*this, false);
  if (windows.size() >= 2) windows.front()->Select();
}

// Undoes NextWindow: B, C, A turns into A, B, C. The list is fetched again because SendToBack has
// changed the order.
void Desktop::PrevWindow() {
  auto windows = WindowsOf(*this, false);
  if (windows.size() < 2) return;
  SendToBack(windows.back());
  windows = WindowsOf(*this, false);
  windows.back()->Select();
}

void Desktop::Tile() {
  auto windows = WindowsOf(*this, true);
  int n = static_cast<int>(windows.size());
  if (n == 0) return;
  std::reverse(windows.begin(), windows.end());  // the front window goes to the upper left
  // The grid is as near to square as possible, with the last row sharing its width among fewer
  // windows. Five windows give 3 columns and 2 rows: three on top, two wider ones below.
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int rows = (n + cols - 1) / cols;
  int W = Size().x, H = Size().y;
  for (int i = 0; i < n; ++i) {
    int row = i / cols;
    int in_row = row == rows - 1 ? n - row * cols : cols;
    int col = i % cols;
    // Multiplying before dividing makes neighbours compute the same edge, so no gaps appear: 80
    // columns in three parts split at 26 and 53.
    Rect r(W * col / in_row, H * row / rows, W * (col + 1) / in_row, H * (row + 1) / rows);
    windows[static_cast<size_t>(i)]->ChangeBounds(r);
  }
}

void Desktop::Cascade() {
  auto windows = WindowsOf(*this, true);
  int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    // All share the lower-right corner, and each window nearer the front starts one cell further
    // in, which leaves the top and left edges of those behind in sight.
    windows[static_cast<size_t>(i)]->ChangeBounds({i, i, Size().x, Size().y});
  }
}

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {}

void ScrollBar::HandleKeyboard(bool on) {
  if (on) {
    options |= ofPostProcess;
  } else {
    options &= static_cast<uint16_t>(~ofPostProcess);
  }
}

void ScrollBar::SetParams(int value, int min, int max, int page_step, int arrow_step) {
  // An inverted range shrinks to the single value min, since std::clamp needs ordered limits.
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  bool changed = value != value_;
  value_ = value, min_ = min, max_ = max, page_step_ = page_step, arrow_step_ = arrow_step;
  // Called after all fields are stored, so the callback reads the new state and may set the value
  // again. A change of range or steps alone is not reported.
  if (changed && on_change) on_change(*this);
}

// Scales the value to a cell from 1 to len, rounding to the nearest. With a range of 0 to 100 and
// len 10, value 50 gives 1 + (450 + 50) / 100 = 6, and 100 gives 10.
int ScrollBar::ThumbPos() const {
  int len = Length();
  if (max_ <= min_ || len <= 1) return 1;
  return 1 + ((value_ - min_) * (len - 1) + (max_ - min_) / 2) / (max_ - min_);
}

void ScrollBar::Draw(Canvas& canvas) {
  const Window* window = OwnerWindow(*this);
  // Drawing nothing leaves the passive window's plain frame edge visible.
  if (window != nullptr && !window->Active()) return;
  Attr a = OwnerColors(*this, WindowPalette::Blue).scroll_bar;
  int len = Length();
  int thumb = ThumbPos();
  for (int i = 0; i < len + 2; ++i) {
    char c = '\xB1';
    if (i == 0) {
      c = Vertical() ? '\x1E' : '\x11';
    } else if (i == len + 1) {
      c = Vertical() ? '\x1F' : '\x10';
    } else if (i == thumb) {
      c = '\xFE';
    }
    if (Vertical()) {
      canvas.Put(0, i, c, a);
    } else {
      canvas.Put(i, 0, c, a);
    }
  }
}

// 0 the first arrow, 1 the second, 2 the track before the thumb, 3 after it, 4 the thumb.
int ScrollBar::PartAt(Point local) const {
  int i = Vertical() ? local.y : local.x;
  // Positions beyond either end count as the nearer arrow.
  if (i <= 0) return 0;
  if (i >= Length() + 1) return 1;
  int thumb = ThumbPos();
  if (i < thumb) return 2;
  if (i > thumb) return 3;
  return 4;
}

void ScrollBar::HandleEvent(Event& event) {
  if (event.what == evMouseDown) {
    int part = PartAt(MakeLocal(event.where));
    auto step = [&](int p) {
      switch (p) {
        case 0:
          SetValue(value_ - arrow_step_);
          break;
        case 1:
          SetValue(value_ + arrow_step_);
          break;
        case 2:
          SetValue(value_ - page_step_);
          break;
        case 3:
          SetValue(value_ + page_step_);
          break;
        default:
          break;
      }
    };
    Event e = event;
    if (part == 4) {
      while (NextMouseEvent(e, evMouseMove)) {
        Point p = MakeLocal(e.where);
        int i = std::clamp((Vertical() ? p.y : p.x) - 1, 0, std::max(Length() - 1, 0));
        // The reverse of ThumbPos, also rounded: for 0 to 100 and len 10, i = 5 gives (500 + 4) /
        // 9 = 56, which ThumbPos puts back in cell 6, under the pointer.
        if (Length() > 1)
          SetValue(min_ + (i * (max_ - min_) + (Length() - 1) / 2) / (Length() - 1));
      }
    } else {
      step(part);
      // Held down, the arrow or page click repeats while the pointer stays on that part.
      while (NextMouseEvent(e, evMouseAuto)) {
        // The part is looked up again each time, so paging stops once the thumb arrives under the
        // pointer.
        if (MouseInView(e.where) && PartAt(MakeLocal(e.where)) == part) step(part);
      }
    }
    ClearEvent(event);
    return;
  }
  // ofPostProcess is also the keyboard switch: a bar without it ignores keys however they reach
  // it.
  if (event.what != evKeyDown || !(options & ofPostProcess)) return;
  int v = value_;
  if (Vertical()) {
    switch (event.key) {
      case kbUp:
        v -= arrow_step_;
        break;
      case kbDown:
        v += arrow_step_;
        break;
      case kbPgUp:
        v -= page_step_;
        break;
      case kbPgDn:
        v += page_step_;
        break;
      case kbCtrlPgUp:
        v = min_;
        break;
      case kbCtrlPgDn:
        v = max_;
        break;
      default:
        return;
    }
  } else {
    switch (event.key) {
      case kbLeft:
        v -= arrow_step_;
        break;
      case kbRight:
        v += arrow_step_;
        break;
      case kbCtrlLeft:
        v -= page_step_;
        break;
      case kbCtrlRight:
        v += page_step_;
        break;
      case kbHome:
        v = min_;
        break;
      case kbEnd:
        v = max_;
        break;
      default:
        return;
    }
  }
  // SetParams clamps the value. The key is used up even when the bar already stands at its end.
  SetValue(v);
  ClearEvent(event);
}

}  // namespace zontal::tui
