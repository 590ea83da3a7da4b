// The application object: the event loop, the desktop between the menu bar and the status line,
// the enabled-command set, the queue of posted events, modal execution and message boxes.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ports/operator.h"
#include "tui/event.h"
#include "tui/screen.h"
#include "tui/view.h"

namespace zontal::tui {

class Desktop;
class MenuBar;
class StatusLine;

// Milliseconds from any fixed start; tests give their own.
using Clock = std::function<uint64_t()>;
Clock SteadyClock();

// Flushes that long operations may cause per second, at most.
inline constexpr uint64_t kFlushIntervalMs = 33;

class Application : public Group {
 public:
  Application(Screen& screen, EventSource& source, Clock clock = SteadyClock());
  ~Application() override;

  // Runs the event loop until a quit is accepted, or the event source asks the program to end
  // (EndRequest: then at once, whatever modal view is open); returns the command that ended it.
  uint16_t Run();
  void HandleEvent(Event& event) override;
  Application* AsApplication() override { return this; }

  // The next event: a posted one first, otherwise the next input (after bringing the screen up
  // to date). The status line sees keys and clicks first and turns its keys into commands.
  void GetEvent(Event& event);
  // Queues an event for the next GetEvent; posted events are taken in order and never lost.
  void PutEvent(const Event& event) { queue_.push_back(event); }
  // Puts back an event that was taken too early: it comes next.
  void PutEventFront(const Event& event) { queue_.push_front(event); }
  // An Ins key press for the next event read: a dialog's input line starts in overwrite mode.
  void PutInsertKey() { PutEvent(Event::Key(kbIns)); }
  size_t PendingEvents() const { return queue_.size(); }

  // Non-blocking look at the input for a stop request: a key press or a mouse-button press is
  // taken and returned; a mouse release, movement or repeat is taken and counts as nothing.
  bool PollInput(Event& event);

  // Runs `view` modally (it must already be inserted) until it ends with a command that its
  // check before closing accepts; returns that command.
  uint16_t ExecView(View& view);
  // Inserts `dialog` on the desktop, copies `data` in, runs it, copies the data back out unless
  // it ended with cmCancel, removes it and returns the closing command. `data` is empty or
  // exactly dialog->DataSize() bytes long.
  uint16_t ExecDialog(std::unique_ptr<View> dialog, std::span<std::byte> data = {});
  // As ExecDialog, but the caller keeps the dialog: it is inserted for the run and handed back
  // in `dialog` afterwards, so that more than its data record can be read from it.
  uint16_t ExecKeptDialog(std::unique_ptr<View>& dialog, std::span<std::byte> data = {});

  // Shows a modal message box and returns the button pressed, Cancel for Esc. In `text` code 3
  // centres the rest of its line and code 13 breaks the line.
  Answer MessageBox(BoxKind kind, std::string_view text, uint16_t buttons);
  // The enabled-command set; a posted command is queued for the event loop.
  void EnableCommand(uint16_t command) { disabled_.reset(command); }
  void DisableCommand(uint16_t command) { disabled_.set(command); }
  void PostCommand(uint16_t command) { PutEvent(Event::Command(command)); }
  bool CommandEnabled(uint16_t command) const { return !disabled_.test(command); }

  Desktop& GetDesktop() const { return *desktop_; }
  MenuBar& GetMenuBar() const { return *menu_bar_; }
  StatusLine& GetStatusLine() const { return *status_line_; }
  void SetMenuBar(std::unique_ptr<MenuBar> menu_bar);
  void SetStatusLine(std::unique_ptr<StatusLine> status_line);
  // The places of the top and bottom lines for the current screen size.
  Rect MenuBarBounds() const { return {0, 0, Size().x, 1}; }
  Rect StatusLineBounds() const { return {0, Size().y - 1, Size().x, Size().y}; }

  // Draws everything and flushes the changed cells.
  void Update();
  // Update, unless the last one was less than kFlushIntervalMs ago.
  void FlushSoon();
  int Updates() const { return updates_; }

  // Re-lays the views for a new screen size.
  void Resize(Point size);
  // Switches between 25 and 50 lines; false when the terminal cannot be asked.
  bool ToggleScreenLines();

  // The clipboard of the editors.
  std::string& Clipboard() { return clipboard_; }
  // History lists by number, newest last.
  std::vector<std::string>& History(uint8_t id) { return history_[id]; }
  void AddHistory(uint8_t id, std::string_view text);

  Screen& GetScreen() const { return screen_; }

 private:
  void CursorOf(Point& where, CursorShape& shape) const;
  // The close command is enabled while the selected window has a close icon.
  void FollowSelectedWindow();

  Screen& screen_;
  EventSource& source_;
  Clock clock_;
  ScreenBuffer frame_;
  std::bitset<65536> disabled_;
  std::deque<Event> queue_;
  Desktop* desktop_ = nullptr;
  MenuBar* menu_bar_ = nullptr;
  StatusLine* status_line_ = nullptr;
  int loop_depth_ = 0;
  uint64_t last_flush_ = 0;
  bool flushed_once_ = false;
  int updates_ = 0;
  uint64_t last_click_time_ = 0;
  Point last_click_where_{-1, -1};
  std::string clipboard_;
  std::map<uint8_t, std::vector<std::string>> history_;
};

// Events for tests: keys, text, clicks and commands played in order. Waiting on an empty script
// throws, so a test that forgot its last key ends instead of hanging.
class ScriptedEvents final : public EventSource {
 public:
  bool NextEvent(Event& event, bool wait) override;
  void Add(const Event& event) { events_.push_back({event, nullptr}); }
  void Key(uint16_t key, uint8_t mods = 0) { Add(Event::Key(key, mods)); }
  // Each code page 866 character as a key press.
  void Type(std::string_view text);
  void Click(Point where, uint8_t buttons = mbLeftButton);
  void Command(uint16_t command) { Add(Event::Command(command)); }
  // Runs `step` when the script reaches it (to look at the screen inside a modal view).
  void Call(std::function<void()> step);
  size_t Left() const { return events_.size(); }

 private:
  struct Item {
    Event event;
    std::function<void()> step;
  };
  std::deque<Item> events_;
};

}  // namespace zontal::tui
