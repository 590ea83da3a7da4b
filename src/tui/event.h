// Events: key presses, mouse actions, commands, broadcasts and terminal size changes.
#pragma once

#include <cstdint>

#include "tui/geometry.h"
#include "tui/keys.h"

namespace zontal::tui {

enum EventKind : uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,  // a button held down, repeated while nothing else happens
  evKeyDown = 0x0010,
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  evResize = 0x0400,  // the terminal has a new size, in `where`
  evMouse = 0x000F,
  evMessage = 0xFF00,
};

inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;

struct Event {
  uint16_t what = evNothing;
  uint16_t key = kbNoKey;  // evKeyDown
  uint8_t mods = 0;        // evKeyDown: kmShift, kmCtrl, kmAlt
  Point where;             // mouse events: screen cell; evResize: new size
  uint8_t buttons = 0;     // mouse events
  bool double_click = false;
  uint16_t command = 0;  // evCommand, evBroadcast
  void* info = nullptr;  // evCommand, evBroadcast; set to the handler by ClearEvent

  // The character typed, 0 for keys without one.
  char Char() const { return static_cast<char>(key & 0xFF); }
  void Clear() { what = evNothing; }

  static Event Key(uint16_t key, uint8_t mods = 0) {
    Event e;
    e.what = evKeyDown;
    e.key = key;
    e.mods = mods;
    return e;
  }
  static Event Command(uint16_t command, void* info = nullptr) {
    Event e;
    e.what = evCommand;
    e.command = command;
    e.info = info;
    return e;
  }
  static Event Broadcast(uint16_t command, void* info = nullptr) {
    Event e = Command(command, info);
    e.what = evBroadcast;
    return e;
  }
  static Event Mouse(uint16_t what, Point where, uint8_t buttons = mbLeftButton) {
    Event e;
    e.what = what;
    e.where = where;
    e.buttons = buttons;
    return e;
  }
  static Event Resize(Point size) {
    Event e;
    e.what = evResize;
    e.where = size;
    return e;
  }
};

// Thrown by an event source when the program is asked to end from outside (SIGTERM, SIGHUP and
// the other end signals, the terminal gone): Application::Run ends at once, as after a quit that
// asks nothing.
struct EndRequest {
  int signal;
};

// Where events come from: the terminal, or a script in tests.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // The next input event. With `wait`, blocks until there is one; without, returns false at
  // once when nothing is waiting.
  virtual bool NextEvent(Event& event, bool wait) = 0;
};

}  // namespace zontal::tui
