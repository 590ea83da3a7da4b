/*
 * Runs the event loop and keeps the screen in step with the views. ExecView alternates GetEvent
 * and the view's HandleEvent until the view holds an end state that its Valid accepts; dialogs
 * nest the same loop inside the outer one. GetEvent serves posted events first and redraws just
 * before it asks for input, so a run of posted events is handled without a frame between them. An
 * exception unwinds through each nested ExecView, which puts its modal state back, and EndRequest
 * stops at Run.
 */
#include "tui/application.h"

#include <time.h>

#include <stdexcept>

#include "tui/dialog.h"
#include "tui/menu.h"
#include "tui/window.h"

namespace zontal::tui {

namespace {
constexpr uint64_t kDoubleClickMs = 400;
constexpr size_t kHistoryLimit = 20;
}  // namespace

Clock SteadyClock() {
  // The coarse clock (a few milliseconds' resolution) costs a memory read: the devices ask for
  // a flush on every write.
  return [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
  };
}

Application::Application(Screen& screen, EventSource& source, Clock clock)
    : Group({{0, 0}, screen.Size()}), screen_(screen), source_(source), clock_(std::move(clock)) {
  frame_.Resize(Size());
  menu_bar_ = Insert(std::make_unique<MenuBar>(MenuBarBounds(), std::vector<MenuItem>{}));
  desktop_ = Insert(std::make_unique<Desktop>(Rect(0, 1, Size().x, Size().y - 1)));
  status_line_ = Insert(std::make_unique<StatusLine>(StatusLineBounds(), StandardStatusKeys()));
  SetCurrent(desktop_);
}

Application::~Application() {
  // Windows are destroyed while the application is still whole: their destructors may use it.
  desktop_->DestroyChildren();
  DestroyChildren();
}

void Application::SetMenuBar(std::unique_ptr<MenuBar> menu_bar) {
  MenuBar* old = menu_bar_;
  // The member points to the new bar before the old one is destroyed, so it never refers to a dead
  // view.
  menu_bar_ = Insert(std::move(menu_bar));
  Destroy(old);
  SetCurrent(desktop_);
}

void Application::SetStatusLine(std::unique_ptr<StatusLine> status_line) {
  StatusLine* old = status_line_;
  status_line_ = Insert(std::move(status_line));
  Destroy(old);
  SetCurrent(desktop_);
}

uint16_t Application::Run() {
  try {
    return ExecView(*this);
  } catch (const EndRequest&) {
    // Asked to end from outside: every modal view has been left on the way here; nothing is
    // asked and no check before closing runs.
    return cmQuit;
  }
}

void Application::HandleEvent(Event& event) {
  Group::HandleEvent(event);
  // The views have seen the command by now; it ends the loop only if none of them has cleared it.
  if (event.what == evCommand && event.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void Application::GetEvent(Event& event) {
  if (!queue_.empty()) {
    event = queue_.front();
    queue_.pop_front();
  } else {
    Update();
    if (!source_.NextEvent(event, true)) event = Event{};
    if (event.what == evMouseDown) {
      uint64_t now = clock_();
      // A double click is a second press in the same cell within 400 ms. After one the stored time
      // is 0, so a third press starts afresh: of presses at 1000, 1300 and 1500 ms the second is
      // double and the third single.
      event.double_click =
          event.where == last_click_where_ && now - last_click_time_ <= kDoubleClickMs;
      last_click_time_ = event.double_click ? 0 : now;
      last_click_where_ = event.where;
    }
  }
  if (event.what == evResize) {
    Resize(event.where);
    event.Clear();
    return;
  }
  // A posted event arrives here without an Update, so the close command is matched to the selected
  // window again before the status line handles the event.
  FollowSelectedWindow();
  if (status_line_ != nullptr &&
      (event.what == evKeyDown ||
       (event.what == evMouseDown && status_line_->MouseInView(event.where)))) {
    status_line_->HandleEvent(event);
  }
}

bool Application::PollInput(Event& event) {
  // Resizes are passed over within one call, and the first other event ends it. With a mouse
  // release and then a key waiting, the first call gives false and the next one the key. Posted
  // events are not looked at.
  while (source_.NextEvent(event, false)) {
    if (event.what == evResize) {
      // Drawn with the run's next coalesced update, so that a storm of resizes costs no more.
      Resize(event.where);
      FlushSoon();
      continue;
    }
    return event.what == evKeyDown || event.what == evMouseDown;
  }
  return false;
}

uint16_t Application::ExecView(View& view) {
  bool was_modal = view.GetState(sfModal);
  view.SetState(sfModal, true);
  ++loop_depth_;
  uint16_t result = 0;
  try {
    do {
      view.ResetEndState();
      while (view.EndState() == 0) {
        Event event;
        GetEvent(event);
        if (event.what != evNothing) view.HandleEvent(event);
        // Reap waits for the outermost loop: a nested ExecView runs inside a handler of the loop
        // around it, and that handler goes on using its view afterwards.
        if (loop_depth_ == 1) Reap();
      }
      // When Valid refuses the command, the outer loop clears the end state and the view goes on
      // taking events.
      result = view.EndState();
    } while (!view.Valid(result));
  } catch (...) {
    --loop_depth_;
    view.SetState(sfModal, was_modal);
    throw;
  }
  --loop_depth_;
  view.SetState(sfModal, was_modal);
  view.ResetEndState();
  return result;
}

uint16_t Application::ExecDialog(std::unique_ptr<View> dialog, std::span<std::byte> data) {
  return ExecKeptDialog(dialog, data);
}

uint16_t Application::ExecKeptDialog(std::unique_ptr<View>& dialog, std::span<std::byte> data) {
  if (!data.empty() && data.size() != dialog->DataSize()) {
    throw std::invalid_argument("dialog data of the wrong size");
  }
  View* view = desktop_->Insert(std::move(dialog));
  view->Select();
  if (!data.empty()) view->SetData(data);
  uint16_t result = 0;
  try {
    result = ExecView(*view);
  } catch (...) {
    // The dialog goes back to the caller on an exception too, so the desktop keeps no view whose
    // run was broken off.
    dialog = desktop_->Remove(view);
    throw;
  }
  // Every command except cmCancel counts as acceptance, cmNo included. The broadcast lets history
  // buttons store their lines' texts; after cmCancel the caller's bytes stay as they were.
  if (result != cmCancel) {
    Event record = Event::Broadcast(cmRecordHistory);
    view->HandleEvent(record);
    if (!data.empty()) view->GetData(data);
  }
  dialog = desktop_->Remove(view);
  return result;
}

void Application::CursorOf(Point& where, CursorShape& shape) const {
  shape = CursorShape::Hidden;
  const View* v = this;
  // Goes down through the current children to the innermost view. A group without a current child,
  // or a hidden view on the way, leaves the cursor hidden.
  while (const auto* g = dynamic_cast<const Group*>(v)) {
    if (g->Current() == nullptr) return;
    v = g->Current();
    if (!v->GetState(sfVisible)) return;
  }
  if (!v->GetState(sfCursorVis) || !v->Extent().Contains(v->cursor)) return;
  where = v->MakeGlobal(v->cursor);
  shape = v->GetState(sfCursorIns) ? CursorShape::Block : CursorShape::Underline;
}

void Application::FollowSelectedWindow() {
  const auto* window = dynamic_cast<const Window*>(desktop_->Current());
  if (window != nullptr && (window->flags & wfClose) != 0) {
    EnableCommand(cmClose);
  } else {
    DisableCommand(cmClose);
  }
}

void Application::Update() {
  FollowSelectedWindow();
  if (frame_.Size() != Size()) frame_.Resize(Size());
  Canvas canvas(frame_, {0, 0}, Extent());
  Draw(canvas);
  Point where;
  CursorShape shape;
  // Asked for after Draw, because a view may place its cursor while drawing, as InputLine does.
  CursorOf(where, shape);
  screen_.Flush(frame_, where, shape);
  last_flush_ = clock_();
  flushed_once_ = true;
  ++updates_;
}

void Application::FlushSoon() {
  // A call that comes too early is dropped, not postponed: after a flush at 1000 ms, one at 1020
  // does nothing and one at 1033 draws.
  if (flushed_once_ && clock_() - last_flush_ < kFlushIntervalMs) return;
  Update();
}

void Application::Resize(Point size) {
  if (size == Size()) return;
  ChangeBounds({{0, 0}, size});
  frame_.Resize(size);
}

bool Application::ToggleScreenLines() {
  int lines = Size().y >= 43 ? 25 : 50;
  if (!screen_.RequestLines(lines)) return false;
  // A screen that changes at once (the test screen) is followed here; a terminal reports the
  // change as a resize event.
  Resize(screen_.Size());
  return true;
}

void Application::AddHistory(uint8_t id, std::string_view text) {
  if (text.empty()) return;
  auto& list = history_[id];
  // A repeated text moves to the newest place instead of standing twice; a 21st text pushes out
  // the oldest.
  std::erase(list, std::string(text));
  list.emplace_back(text);
  if (list.size() > kHistoryLimit) list.erase(list.begin());
}

bool ScriptedEvents::NextEvent(Event& event, bool wait) {
  while (!events_.empty()) {
    Item item = std::move(events_.front());
    // The item leaves the queue before its step runs, so a step that itself reads events goes on
    // with the next item.
    events_.pop_front();
    if (item.step) {
      item.step();
      continue;
    }
    event = item.event;
    return true;
  }
  if (wait) throw std::runtime_error("the event script ran out");
  return false;
}

void ScriptedEvents::Type(std::string_view text) {
  for (char c : text)
    Key(static_cast<uint16_t>(static_cast<unsigned char>(c)));
}

void ScriptedEvents::Click(Point where, uint8_t buttons) {
  Add(Event::Mouse(evMouseDown, where, buttons));
  Add(Event::Mouse(evMouseUp, where, buttons));
}

void ScriptedEvents::Call(std::function<void()> step) {
  events_.push_back({Event{}, std::move(step)});
}

}  // namespace zontal::tui
