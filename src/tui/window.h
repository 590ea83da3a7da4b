// Windows with frames, the desktop that holds them, and scroll bars.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tui/view.h"

namespace zontal::tui {

inline constexpr uint8_t wfMove = 0x01;
inline constexpr uint8_t wfGrow = 0x02;
inline constexpr uint8_t wfClose = 0x04;
inline constexpr uint8_t wfZoom = 0x08;

class ScrollBar;
class Window;

// The window that owns `view`, or null.
Window* OwnerWindow(const View& view);
// The colours a control draws with: those of the window that owns it, else of `fallback`.
const WindowColors& OwnerColors(const View& view, WindowPalette fallback);

class Window : public Group {
 public:
  // `title` is code page 866; `number` 1..9 shows on the frame and answers to Alt-1..9, 0 is none.
  Window(const Rect& bounds, std::string_view title, int number);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Following the desktop's size it stays on it, smaller than its minimum when it must.
  Rect GrownBounds(Point owner_size) const override;

  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title) { title_ = title; }
  int Number() const { return number_; }
  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  WindowPalette palette = WindowPalette::Blue;
  const WindowColors& Colors() const { return ColorsOf(palette); }
  // Selected on a focused desktop: drawn with the double frame.
  bool Active() const;

  // Closes the window when its check before closing allows (cmClose).
  virtual void Close();
  void Zoom();
  // Move with the arrows, resize with Shift and the arrows; Enter keeps, Esc puts it back.
  void DragByKeyboard();
  // A scroll bar on the right (vertical) or bottom frame edge.
  ScrollBar* StandardScrollBar(bool vertical, bool keyboard);

 protected:
  // Limits of a move or resize: the origin stays on the owner, the size within min and owner.
  Rect Limited(Rect r) const { return Limited(r, Owner() != nullptr ? Owner()->Size() : r.b); }
  Rect Limited(Rect r, Point owner_size) const;

 private:
  void DragByMouse(Event& event, bool grow);
  std::string title_;
  int number_;
  Rect zoom_rect_;
  bool dragging_ = false;
};

class Desktop : public Group {
 public:
  explicit Desktop(const Rect& bounds);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Windows with ofTileable, side by side or one behind the other.
  void Tile();
  void Cascade();
  // F6 and Shift-F6: the window behind comes to the front, or the front one goes behind.
  void NextWindow();
  void PrevWindow();
  Window* WindowNumber(int number) const;
};

class ScrollBar : public View {
 public:
  // Vertical when one column wide, horizontal otherwise.
  explicit ScrollBar(const Rect& bounds);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

  void SetParams(int value, int min, int max, int page_step, int arrow_step);
  void SetValue(int value) { SetParams(value, min_, max_, page_step_, arrow_step_); }
  void SetRange(int min, int max) { SetParams(value_, min, max, page_step_, arrow_step_); }
  int Value() const { return value_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  bool Vertical() const { return Size().x == 1; }
  // Keys reach the bar after the focused view left them: arrows, PgUp/PgDn, Home/End.
  void HandleKeyboard(bool on);
  std::function<void(ScrollBar&)> on_change;

 private:
  int Length() const { return (Vertical() ? Size().y : Size().x) - 2; }
  int ThumbPos() const;
  int PartAt(Point local) const;
  int value_ = 0, min_ = 0, max_ = 0, page_step_ = 1, arrow_step_ = 1;
};

}  // namespace zontal::tui
