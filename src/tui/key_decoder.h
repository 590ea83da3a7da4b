// Turns what the terminal sends (curses key codes and characters) into the framework's events:
// Alt as Esc followed by a key already waiting, Cyrillic letters as code page 866, and the
// mouse reports (SGR and X10) that we parse ourselves.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "tui/event.h"

namespace zontal::tui {

// One unit of input: a curses key code, or a character (Unicode).
struct RawKey {
  bool code = false;
  uint32_t value = 0;
};

class RawInput {
 public:
  virtual ~RawInput() = default;
  // Waits up to `timeout_ms` (-1: without limit) for the next unit; false when none came.
  virtual bool Read(RawKey& key, int timeout_ms) = 0;
};

// Codes that need more than a table look-up.
enum class SpecialKey : uint8_t { SgrMouse, X10Mouse, Resize };

inline constexpr int kAutoRepeatMs = 100;  // evMouseAuto while a button is held
inline constexpr int kReportByteMs = 50;   // the rest of a mouse report is already on its way

class KeyDecoder {
 public:
  void Map(int code, uint16_t key, uint8_t mods = 0) { keys_[code] = {key, mods}; }
  void MapSpecial(int code, SpecialKey special) { specials_[code] = special; }
  bool Knows(int code) const { return keys_.count(code) || specials_.count(code); }

  // The next event; without `wait` false at once when nothing is waiting. A resize comes as
  // evResize without a size: the terminal fills it in.
  bool Next(RawInput& in, Event& out, bool wait);
  uint8_t HeldButtons() const { return held_; }
  // A unit read ahead and not yet turned into an event.
  bool Pending() const { return pending_.has_value(); }

 private:
  struct Key {
    uint16_t key;
    uint8_t mods;
  };
  bool ReadRaw(RawInput& in, RawKey& key, int timeout_ms);
  // Each returns true with `out` set, or false when the input meant nothing.
  bool FromRaw(RawInput& in, const RawKey& raw, Event& out);
  bool AfterEscape(RawInput& in, Event& out);
  bool Char(uint32_t c, Event& out) const;
  bool Sgr(RawInput& in, Event& out);
  bool X10(RawInput& in, Event& out);
  bool Mouse(int b, int x, int y, bool release, Event& out);

  std::unordered_map<int, Key> keys_;
  std::unordered_map<int, SpecialKey> specials_;
  std::optional<RawKey> pending_;
  uint8_t held_ = 0;
  Point last_{0, 0};
};

}  // namespace zontal::tui
