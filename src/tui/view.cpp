/*
 * Views form a tree: a group owns its children, each child points back through owner_, and bounds
 * are relative to the owner. The order of children_ is the stacking order from back to front, so
 * Draw goes forward through it and ChildAt backward. Events go down the tree through HandleEvent,
 * while focus, coordinates and the application are found by climbing owner_. Destroy parks a view
 * until Reap frees it, so Reap must run when no event is under way in the tree.
 */
#include "tui/view.h"

#include <algorithm>

#include "tui/application.h"

namespace zontal::tui {

View::View(const Rect& bounds) : bounds_(bounds) {}

View::~View() = default;

void View::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), ' ', MakeAttr(LightGray, Black));
}

void View::HandleEvent(Event& event) {
  if (event.what == evMouseDown && (options & ofSelectable) && !Selected()) Select();
}

bool View::Valid(uint16_t) {
  return true;
}

void View::GetData(std::span<std::byte>) const {}

void View::SetData(std::span<const std::byte>) {}

void View::ChangeBounds(const Rect& bounds) {
  bounds_ = bounds;
}

void View::MoveTo(Point origin) {
  ChangeBounds({origin, origin + Size()});
}

Rect View::GrownBounds(Point old_size, Point new_size) const {
  Rect r = bounds_;
  Point delta = new_size - old_size;
  if (grow_mode & gfGrowRel) {
    // Rounds to the nearest cell: an edge at 10 in an owner that grows from 80 to 120 goes to
    // (1200 + 40) / 80 = 15. An owner without size leaves the edge where it is.
    auto scale = [](int v, int from, int to) { return from <= 0 ? v : (v * to + from / 2) / from; };
    if (grow_mode & gfGrowLoX) r.a.x = scale(r.a.x, old_size.x, new_size.x);
    if (grow_mode & gfGrowHiX) r.b.x = scale(r.b.x, old_size.x, new_size.x);
    if (grow_mode & gfGrowLoY) r.a.y = scale(r.a.y, old_size.y, new_size.y);
    if (grow_mode & gfGrowHiY) r.b.y = scale(r.b.y, old_size.y, new_size.y);
    // Scaled up from an owner smaller than its minimum size, a view would come out larger than
    // its owner, and larger again with every such resize: it stays within the owner.
    r.b.x = std::min(r.b.x, new_size.x);
    r.b.y = std::min(r.b.y, new_size.y);
    r.a.x = std::min(r.a.x, r.b.x);
    r.a.y = std::min(r.a.y, r.b.y);
  } else {
    if (grow_mode & gfGrowLoX) r.a.x += delta.x;
    if (grow_mode & gfGrowHiX) r.b.x += delta.x;
    if (grow_mode & gfGrowLoY) r.a.y += delta.y;
    if (grow_mode & gfGrowHiY) r.b.y += delta.y;
  }
  // Keep the minimum size, growing to the right and down.
  if (r.Width() < min_size.x) r.b.x = r.a.x + min_size.x;
  // This comes after the clamp to the owner, so the minimum wins and the view may reach past a
  // small owner.
  if (r.Height() < min_size.y) r.b.y = r.a.y + min_size.y;
  return r;
}

void View::SetState(uint16_t flag, bool on) {
  if (on) {
    state_ |= flag;
  } else {
    state_ &= static_cast<uint16_t>(~flag);
  }
}

bool View::Selected() const {
  return owner_ != nullptr && owner_->Current() == this;
}

// True when each view on the way up is its owner's current one. A modal view ends the climb,
// whatever is current above it.
bool View::Focused() const {
  const View* v = this;
  while (v->owner_ != nullptr) {
    if (v->GetState(sfModal)) return true;
    if (v->owner_->Current() != v) return false;
    v = v->owner_;
  }
  return true;
}

// Changes the direct owner only; the levels above keep their current view, so Focused may still be
// false afterwards.
void View::Select() {
  if (owner_ == nullptr) return;
  owner_->SetCurrent(this);
  if (options & ofTopSelect) owner_->BringToFront(this);
}

Point View::MakeGlobal(Point local) const {
  for (const View* v = this; v != nullptr; v = v->owner_)
    local = local + v->Origin();
  return local;
}

Point View::MakeLocal(Point global) const {
  // In a root at (10, 5), a view at (2, 1) has its corner at global (12, 6), so global (15, 8) is
  // local (3, 2).
  return global - MakeGlobal({0, 0});
}

// Null when the root of the tree is not an Application, as in a detached tree; the callers here
// each have a way to go on without one.
Application* View::App() const {
  const View* v = this;
  while (v->owner_ != nullptr)
    v = v->owner_;
  return dynamic_cast<Application*>(const_cast<View*>(v));
}

void View::RequestFlush() const {
  if (Application* app = App()) app->FlushSoon();
}

bool View::CommandEnabled(uint16_t command) const {
  Application* app = App();
  return app == nullptr || app->CommandEnabled(command);
}

void View::PutEvent(const Event& event) {
  if (Application* app = App()) {
    app->PutEvent(event);
    return;
  }
  View* top = this;
  while (top->owner_ != nullptr)
    top = top->owner_;
  // Without an application the root handles the event at once, inside the caller's own call. It
  // gets a copy, so the caller's event is not cleared.
  Event copy = event;
  top->HandleEvent(copy);
}

// Stores the command in the nearest modal view, this one included, or in the root if none is
// modal.
void View::EndModal(uint16_t command) {
  View* v = this;
  while (!v->GetState(sfModal) && v->owner_ != nullptr)
    v = v->owner_;
  v->end_state_ = command;
}

bool View::NextMouseEvent(Event& event, uint16_t mask) {
  Application* app = App();
  if (app == nullptr) return false;
  // Events that match neither the mask nor a button release are taken and dropped.
  do {
    app->GetEvent(event);
  } while ((event.what & (mask | evMouseUp)) == 0);
  return event.what != evMouseUp;
}

Group::~Group() {
  DestroyChildren();
}

void Group::DestroyChildren() {
  current_ = nullptr;
  zombies_.clear();
  while (!children_.empty()) {
    // Taken out of children_ before it dies, so that nothing run by its destructor finds it in the
    // list.
    std::unique_ptr<View> last = std::move(children_.back());
    children_.pop_back();
    last.reset();
  }
}

void Group::DrawChild(Canvas& canvas, View& child) {
  Canvas sub = canvas.Sub(child.Bounds());
  child.Draw(sub);
  if (!child.GetState(sfShadow)) return;
  Rect b = child.Bounds();
  // Drawn on the group's canvas, as the shadow lies outside the child: for a child from (5, 3) to
  // (25, 10) it covers columns 25 and 26 in rows 4 to 10, then row 10 from column 7 to 24.
  for (int y = b.a.y + 1; y <= b.b.y; ++y) {
    for (int x = b.b.x; x < b.b.x + 2; ++x)
      canvas.SetAttr(x, y, kTheme.shadow);
  }
  for (int x = b.a.x + 2; x < b.b.x; ++x)
    canvas.SetAttr(x, b.b.y, kTheme.shadow);
}

void Group::Draw(Canvas& canvas) {
  for (auto& child : children_) {
    if (child->GetState(sfVisible)) DrawChild(canvas, *child);
  }
}

View* Group::ChildAt(Point global) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    View* v = it->get();
    // A disabled view is passed over, so the mouse event goes to whatever lies beneath it.
    if (v->GetState(sfVisible) && !v->GetState(sfDisabled) && v->MouseInView(global)) return v;
  }
  return nullptr;
}

void Group::HandleEvent(Event& event) {
  if (event.what & evMouse) {
    View* target = ChildAt(event.where);
    if (target == nullptr) return;
    if (event.what == evMouseDown && target != current_ && (target->options & ofSelectable)) {
      target->Select();
    }
    target->HandleEvent(event);
    return;
  }
  // Views may be removed while an event travels; they are freed only afterwards.
  std::vector<View*> snapshot;
  // The owner_ checks below skip a child that an earlier handler removed. They read the child
  // itself, so a handler must remove it with Destroy, which keeps it alive.
  snapshot.reserve(children_.size());
  for (auto& child : children_)
    snapshot.push_back(child.get());
  auto usable = [](View* v) { return v->GetState(sfVisible) && !v->GetState(sfDisabled); };
  if (event.what & (evKeyDown | evCommand)) {
    // The event stops once a handler sets it to evNothing. Until then a current child that also
    // has ofPreProcess or ofPostProcess gets it again in that phase.
    phase_ = Phase::PreProcess;
    for (View* v : snapshot) {
      if (event.what == evNothing) break;
      if ((v->options & ofPreProcess) && usable(v) && v->owner_ == this) v->HandleEvent(event);
    }
    phase_ = Phase::Focused;
    if (event.what != evNothing && current_ != nullptr && usable(current_)) {
      current_->HandleEvent(event);
    }
    phase_ = Phase::PostProcess;
    for (View* v : snapshot) {
      if (event.what == evNothing) break;
      if ((v->options & ofPostProcess) && usable(v) && v->owner_ == this) v->HandleEvent(event);
    }
    phase_ = Phase::Focused;
    return;
  }
  if (event.what & evBroadcast) {
    // Hidden and disabled children get broadcasts too.
    for (View* v : snapshot) {
      if (event.what == evNothing) break;
      if (v->owner_ == this) v->HandleEvent(event);
    }
  }
}

bool Group::Valid(uint16_t command) {
  for (auto& child : children_) {
    if (!child->Valid(command)) return false;
  }
  return true;
}

size_t Group::DataSize() const {
  size_t n = 0;
  for (auto& child : children_)
    n += child->DataSize();
  return n;
}

// The record is the children's data end to end in children_ order, so a change of that order
// changes the layout. Sizes 2, 0 and 4 put data at offsets 0 and 2; a record of 5 bytes gets only
// the first child's.
void Group::GetData(std::span<std::byte> record) const {
  size_t offset = 0;
  for (auto& child : children_) {
    size_t n = child->DataSize();
    if (n == 0) continue;
    if (offset + n > record.size()) return;
    child->GetData(record.subspan(offset, n));
    offset += n;
  }
}

void Group::SetData(std::span<const std::byte> record) {
  size_t offset = 0;
  for (auto& child : children_) {
    size_t n = child->DataSize();
    if (n == 0) continue;
    if (offset + n > record.size()) return;
    child->SetData(record.subspan(offset, n));
    offset += n;
  }
}

void Group::ChangeBounds(const Rect& bounds) {
  Point old_size = Size();
  View::ChangeBounds(bounds);
  if (old_size == Size()) return;
  for (auto& child : children_)
    child->ChangeBounds(child->GrownBounds(old_size, Size()));
}

void Group::InsertView(std::unique_ptr<View> view) {
  View* v = view.get();
  if (v->options & ofCentered) {
    Point s = v->Size();
    Point o = v->Origin();
    if (v->options & ofCenterX) o.x = (Size().x - s.x) / 2;
    if (v->options & ofCenterY) o.y = (Size().y - s.y) / 2;
    v->bounds_ = {o, o + s};
  }
  v->owner_ = this;
  children_.push_back(std::move(view));
  // A view with ofTopSelect becomes current at once, another selectable one only if nothing is
  // current yet.
  if ((v->options & ofSelectable) && v->GetState(sfVisible) &&
      ((v->options & ofTopSelect) || current_ == nullptr)) {
    SetCurrent(v);
  }
}

std::unique_ptr<View> Group::Remove(View* view) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& p) { return p.get() == view; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<View> out = std::move(*it);
  children_.erase(it);
  out->owner_ = nullptr;
  if (current_ == view) {
    current_ = nullptr;
    // A window gives the focus to the frontmost window left; a control to the first control.
    bool top = view->options & ofTopSelect;
    auto pick = [&](View* v) {
      return (v->options & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled);
    };
    if (top) {
      for (auto r = children_.rbegin(); r != children_.rend(); ++r) {
        if (pick(r->get())) {
          current_ = r->get();
          break;
        }
      }
    } else {
      for (auto& c : children_) {
        if (pick(c.get())) {
          current_ = c.get();
          break;
        }
      }
    }
  }
  return out;
}

void Group::Destroy(View* view) {
  std::unique_ptr<View> v = Remove(view);
  if (v) zombies_.push_back(std::move(v));
}

void Group::Reap() {
  zombies_.clear();
  for (auto& child : children_) {
    if (auto* g = dynamic_cast<Group*>(child.get())) g->Reap();
  }
}

void Group::SetCurrent(View* view) {
  current_ = view;
}

void Group::SelectNext(bool backwards) {
  if (children_.empty()) return;
  int n = static_cast<int>(children_.size());
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (children_[static_cast<size_t>(i)].get() == current_) start = i;
  }
  for (int k = 1; k <= n; ++k) {
    // Adding n brings a negative remainder back into range: with n = 3 and start 0, one step
    // backwards gives -1, then 2. At k == n the start itself is tried last.
    int i = ((start + (backwards ? -k : k)) % n + n) % n;
    View* v = children_[static_cast<size_t>(i)].get();
    if ((v->options & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
      v->Select();
      return;
    }
  }
}

void Group::BringToFront(View* view) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& p) { return p.get() == view; });
  if (it == children_.end()) return;
  std::rotate(it, it + 1, children_.end());
}

void Group::SendToBack(View* view) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& p) { return p.get() == view; });
  if (it == children_.end()) return;
  // Sending C back turns A, B, C, D into C, A, B, D; the others keep their order.
  std::rotate(children_.begin(), it, it + 1);
}

}  // namespace zontal::tui
