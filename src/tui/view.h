// Views and groups of views: the drawing, focus, z-order, event routing, modal state and data
// transfer that every part of the screen shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tui/commands.h"
#include "tui/event.h"
#include "tui/geometry.h"
#include "tui/screen.h"

namespace zontal::tui {

class Group;
class Application;

// Options.
inline constexpr uint16_t ofSelectable = 0x0001;
inline constexpr uint16_t ofTopSelect = 0x0002;    // selecting it brings it to the front
inline constexpr uint16_t ofFirstClick = 0x0004;   // the click that selects it also acts
inline constexpr uint16_t ofPreProcess = 0x0010;   // sees keys and commands before the focus
inline constexpr uint16_t ofPostProcess = 0x0020;  // sees them after the focus left them
inline constexpr uint16_t ofCenterX = 0x0100;
inline constexpr uint16_t ofCenterY = 0x0200;
inline constexpr uint16_t ofCentered = ofCenterX | ofCenterY;
inline constexpr uint16_t ofTileable = 0x0800;

// Grow modes: which edges follow the owner's lower-right corner when it changes size.
inline constexpr uint8_t gfGrowLoX = 0x01;
inline constexpr uint8_t gfGrowLoY = 0x02;
inline constexpr uint8_t gfGrowHiX = 0x04;
inline constexpr uint8_t gfGrowHiY = 0x08;
inline constexpr uint8_t gfGrowAll = 0x0F;
inline constexpr uint8_t gfGrowRel = 0x10;  // every edge keeps its relative place instead

// States.
inline constexpr uint16_t sfVisible = 0x0001;
inline constexpr uint16_t sfCursorVis = 0x0002;
inline constexpr uint16_t sfCursorIns = 0x0004;  // block cursor: overwrite mode
inline constexpr uint16_t sfShadow = 0x0008;
inline constexpr uint16_t sfDisabled = 0x0100;
inline constexpr uint16_t sfModal = 0x0200;

// Broadcasts.
inline constexpr uint16_t cmDefault = 0xFF01;      // Enter: the default button presses
inline constexpr uint16_t cmGrabDefault = 0xFF02;  // a focused button takes the default role
inline constexpr uint16_t cmReleaseDefault = 0xFF03;

class View {
 public:
  explicit View(const Rect& bounds);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  virtual void Draw(Canvas& canvas);
  virtual void HandleEvent(Event& event);
  // The check before closing, given the command that ends the view (0: plain validity check).
  virtual bool Valid(uint16_t command);

  // Data transfer: the view's part of a dialog's data record.
  virtual size_t DataSize() const { return 0; }
  virtual void GetData(std::span<std::byte> record) const;
  virtual void SetData(std::span<const std::byte> record);

  Rect Bounds() const { return bounds_; }
  Point Origin() const { return bounds_.a; }
  Point Size() const { return bounds_.Size(); }
  Rect Extent() const { return {{0, 0}, bounds_.Size()}; }
  virtual void ChangeBounds(const Rect& bounds);
  void MoveTo(Point origin);
  // The bounds for an owner of `owner_size`: the grow mode applied to where the view was last
  // placed (and its owner's size then), not to where the last size change left it, so that a
  // storm of size changes ends where it began. Never less than nothing; a centred view is
  // centred again, but kept at the upper left when it does not fit.
  virtual Rect GrownBounds(Point owner_size) const;
  // Follows a change of the owner's size (ChangeBounds with GrownBounds); the place stays.
  void FollowOwner(Point owner_size);

  uint16_t options = 0;
  uint8_t grow_mode = 0;
  Point min_size{0, 0};

  uint16_t State() const { return state_; }
  bool GetState(uint16_t flag) const { return (state_ & flag) == flag; }
  virtual void SetState(uint16_t flag, bool on);
  void Show() { SetState(sfVisible, true); }
  void Hide() { SetState(sfVisible, false); }

  Group* Owner() const { return owner_; }
  // The owner's current view.
  bool Selected() const;
  // Selected in every group up to the modal view or the top: keys reach it.
  bool Focused() const;
  // Makes it its owner's current view.
  void Select();

  // Cursor, in the view's coordinates.
  Point cursor{0, 0};
  void ShowCursor() { SetState(sfCursorVis, true); }
  void HideCursor() { SetState(sfCursorVis, false); }

  Point MakeGlobal(Point local) const;
  Point MakeLocal(Point global) const;
  bool MouseInView(Point global) const { return Extent().Contains(MakeLocal(global)); }

  // The application this view belongs to, null when it is not inside one.
  Application* App() const;
  // This view as the application, if it is one (App() asks the root; no cast on every write).
  virtual Application* AsApplication() { return nullptr; }
  // Asks for the screen to be brought up to date; long operations call it freely, the
  // application coalesces the flushes.
  void RequestFlush() const;
  bool CommandEnabled(uint16_t command) const;
  // Puts an event into the application's queue; without an application, handles it itself.
  void PutEvent(const Event& event);
  // Ends the modal view that holds this view with `command`.
  void EndModal(uint16_t command);
  uint16_t EndState() const { return end_state_; }
  void ResetEndState() { end_state_ = 0; }
  void ClearEvent(Event& event) {
    event.what = evNothing;
    event.info = this;
  }
  // For drags: waits for the next mouse event of `mask`; false when the button was released.
  bool NextMouseEvent(Event& event, uint16_t mask);

 protected:
  uint16_t state_ = sfVisible;

 private:
  friend class Group;
  Rect bounds_;
  Group* owner_ = nullptr;
  uint16_t end_state_ = 0;
  // Where the view was last placed other than by following its owner, and the owner's size.
  Rect placed_;
  Point placed_in_;
  bool following_ = false;
};

// How keys and commands are being routed inside a group.
enum class Phase : uint8_t { Focused, PreProcess, PostProcess };

class Group : public View {
 public:
  explicit Group(const Rect& bounds) : View(bounds) {}
  ~Group() override;

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  bool Valid(uint16_t command) override;
  size_t DataSize() const override;
  void GetData(std::span<std::byte> record) const override;
  void SetData(std::span<const std::byte> record) override;
  void ChangeBounds(const Rect& bounds) override;

  // Puts `view` in front of the others. A view with ofTopSelect becomes current, others only when
  // nothing is current yet. A view with ofCentered is centred first.
  template <class T>
  T* Insert(std::unique_ptr<T> view) {
    T* raw = view.get();
    InsertView(std::unique_ptr<View>(std::move(view)));
    return raw;
  }
  void InsertView(std::unique_ptr<View> view);
  std::unique_ptr<View> Remove(View* view);
  // Removes `view` and frees it once the event being handled is done.
  void Destroy(View* view);
  // Frees destroyed views, in this group and below.
  void Reap();
  // Frees every child, the frontmost first; each still knows its owner while it goes.
  void DestroyChildren();

  View* Current() const { return current_; }
  void SetCurrent(View* view);
  // Selects the next (or previous) selectable view in insertion order.
  void SelectNext(bool backwards);
  // Children from back to front.
  const std::vector<std::unique_ptr<View>>& Children() const { return children_; }
  void BringToFront(View* view);
  void SendToBack(View* view);
  Phase CurrentPhase() const { return phase_; }
  // The frontmost visible child at `global`, or null.
  View* ChildAt(Point global) const;

 protected:
  // Draws one child with its shadow.
  void DrawChild(Canvas& canvas, View& child);

 private:
  std::vector<std::unique_ptr<View>> children_;
  std::vector<std::unique_ptr<View>> zombies_;
  View* current_ = nullptr;
  Phase phase_ = Phase::Focused;
};

}  // namespace zontal::tui
