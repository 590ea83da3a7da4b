/*
 * Decodes terminal input one unit at a time: a key code goes through the special and ordinary
 * tables, a character becomes a key, and an escape or mouse code makes the decoder read on. A unit
 * read too far waits in a one-place slot that is served before new input. Helpers that return
 * false have used up input that gives no event, and the main loop then goes on to the next unit.
 * The held buttons and last mouse position outlive each report, because auto-repeat is built from
 * them.
 */
#include "tui/key_decoder.h"

#include <string>

#include "util/cp866.h"

namespace zontal::tui {

// The put-back unit comes first, whatever the timeout. One place is enough: a unit is put back
// only after being read through here, which has just emptied the slot.
bool KeyDecoder::ReadRaw(RawInput& in, RawKey& key, int timeout_ms) {
  if (pending_) {
    key = *pending_;
    pending_.reset();
    return true;
  }
  return in.Read(key, timeout_ms);
}

bool KeyDecoder::Next(RawInput& in, Event& out, bool wait) {
  for (;;) {
    RawKey raw;
    // Polling never waits. A waiting call wakes every kAutoRepeatMs while a button is down, and
    // otherwise sleeps without limit.
    int timeout = wait ? (held_ != 0 ? kAutoRepeatMs : -1) : 0;
    if (!ReadRaw(in, raw, timeout)) {
      if (wait && held_ != 0) {
        out = Event::Mouse(evMouseAuto, last_, held_);
        return true;
      }
      if (!wait) return false;
      continue;
    }
    if (FromRaw(in, raw, out)) return true;
  }
}

bool KeyDecoder::FromRaw(RawInput& in, const RawKey& raw, Event& out) {
  if (raw.code) {
    int code = static_cast<int>(raw.value);
    // Special codes are looked up first, so a code present in both tables acts as the special one.
    if (auto s = specials_.find(code); s != specials_.end()) {
      switch (s->second) {
        case SpecialKey::SgrMouse:
          return Sgr(in, out);
        case SpecialKey::X10Mouse:
          return X10(in, out);
        case SpecialKey::Resize:
          out = Event::Resize({0, 0});
          return true;
      }
    }
    if (auto k = keys_.find(code); k != keys_.end()) {
      out = Event::Key(k->second.key, k->second.mods);
      return true;
    }
    return false;
  }
  if (raw.value == 27) return AfterEscape(in, out);
  return Char(raw.value, out);
}

bool KeyDecoder::Char(uint32_t c, Event& out) const {
  uint16_t key = 0;
  if (c == 13 || c == 10) {
    key = kbEnter;
  } else if (c == 9) {
    key = kbTab;
  } else if (c == 8 || c == 127) {
    key = kbBack;
  } else if (c == 0) {
    return false;
  } else if (c < 128) {
    // ASCII has no scan code here: "a" becomes 0061h, with the high byte zero.
    key = static_cast<uint16_t>(c);
  } else {
    int cp = UnicodeToCp866(static_cast<char32_t>(c));
    if (cp < 0x80) return false;  // no code page 866 form
    key = static_cast<uint16_t>(cp);
  }
  out = Event::Key(key);
  return true;
}

bool KeyDecoder::AfterEscape(RawInput& in, Event& out) {
  RawKey next;
  // A zero timeout tells the Esc key from a sequence: with nothing waiting right behind it, it is
  // the key itself.
  if (!ReadRaw(in, next, 0)) {
    out = Event::Key(kbEsc);
    return true;
  }
  if (next.code) {
    // Esc before a function key: the key with Alt.
    if (specials_.count(static_cast<int>(next.value))) {
      // The special code is put back so that Esc is delivered now and the mouse report or resize
      // by the next call.
      pending_ = next;
      out = Event::Key(kbEsc);
      return true;
    }
    auto k = keys_.find(static_cast<int>(next.value));
    if (k == keys_.end()) return false;
    uint16_t key = k->second.key;
    if (key == kbBack) {
      key = kbAltBack;
    } else {
      // Plain function keys move to their Alt codes, so F3 goes from 3D00h to 6A00h. Other keys
      // keep their code and only gain kmAlt.
      for (int n = 1; n <= 12; ++n) {
        if (key == kbF(n)) key = kbAltF(n);
      }
    }
    out = Event::Key(key, static_cast<uint8_t>(k->second.mods | kmAlt));
    return true;
  }
  uint32_t c = next.value;
  if (c == 27) {
    pending_ = next;
    out = Event::Key(kbEsc);
    return true;
  }
  if (c == 127 || c == 8) {
    out = Event::Key(kbAltBack, kmAlt);
    return true;
  }
  if (c == '[') {
    // A sequence that no table knows: an SGR mouse report, or something to skip whole.
    RawKey k;
    if (!ReadRaw(in, k, 0)) {
      out = Event::Key(AltCode('['), kmAlt);
      return out.key != 0;
    }
    if (!k.code && k.value == '<') return Sgr(in, out);
    if (!k.code && k.value == 'M') return X10(in, out);
    // Reads up to the final byte, 40h to 7Eh, so that the rest of the sequence is not taken for
    // typing: after "1;5" the "Q" ends it. The guard bounds a sequence that never ends.
    for (int guard = 0; guard < 16 && !k.code && !(k.value >= 0x40 && k.value <= 0x7E); ++guard) {
      if (!ReadRaw(in, k, kReportByteMs)) break;
    }
    return false;
  }
  // Esc O P to Esc O S are F1 to F4. Any other unit after the O is put back, and the O falls
  // through to become Alt-O.
  if (c == 'O') {
    RawKey k;
    if (ReadRaw(in, k, 0)) {
      if (!k.code && k.value >= 'P' && k.value <= 'S') {
        out = Event::Key(kbF(static_cast<int>(k.value - 'P') + 1));
        return true;
      }
      pending_ = k;
    }
  }
  // Alt with a character: Latin letters and digits give their Alt codes, a Cyrillic letter the
  // code of the Latin letter on its key.
  char latin = 0;
  if (c < 128) {
    latin = static_cast<char>(c);
  } else {
    int cp = UnicodeToCp866(static_cast<char32_t>(c));
    if (cp >= 0x80) latin = LatinOnSameKey(static_cast<char>(cp));
  }
  uint16_t code = latin != 0 ? AltCode(latin) : 0;
  // Characters without an Alt code, such as punctuation, keep their ordinary key and carry only
  // the kmAlt bit.
  if (code == 0) {
    if (!Char(c, out)) return false;
    out.mods |= kmAlt;
    return true;
  }
  out = Event::Key(code, kmAlt);
  return true;
}

bool KeyDecoder::Sgr(RawInput& in, Event& out) {
  // ESC [ < b ; x ; y M (press, motion) or m (release).
  std::string body;
  RawKey k;
  while (body.size() < 24 && ReadRaw(in, k, kReportByteMs) && !k.code) {
    if (k.value == 'M' || k.value == 'm') {
      int v[3] = {0, 0, 0};
      int n = 0;
      for (char ch : body) {
        if (ch == ';') {
          if (++n > 2) return false;
        } else if (ch >= '0' && ch <= '9') {
          v[n] = v[n] * 10 + (ch - '0');
          // Checked after each digit, so the multiplication by ten cannot overflow an int.
          if (v[n] > 100000) return false;
        } else {
          return false;
        }
      }
      if (n != 2) return false;
      return Mouse(v[0], v[1], v[2], k.value == 'm', out);
    }
    body += static_cast<char>(k.value);
  }
  return false;
}

bool KeyDecoder::X10(RawInput& in, Event& out) {
  // ESC [ M then three bytes, each the value plus 32.
  int v[3];
  for (int& x : v) {
    RawKey k;
    if (!ReadRaw(in, k, kReportByteMs) || k.code || k.value < 32) return false;
    x = static_cast<int>(k.value) - 32;
  }
  // This form names no button on release: low bits 3 mean a release, unless the motion bit 32 is
  // set too.
  bool release = (v[0] & 3) == 3 && !(v[0] & 32);
  return Mouse(v[0], v[1], v[2], release, out);
}

// Reports count cells from 1 and events from 0. Motion is tested before release, so a move never
// changes the held buttons.
bool KeyDecoder::Mouse(int b, int x, int y, bool release, Event& out) {
  if (b & 64) return false;  // the wheel
  last_ = {x - 1, y - 1};
  int button = b & 3;
  uint8_t mask = button == 0   ? mbLeftButton
                 : button == 1 ? mbMiddleButton
                 : button == 2 ? mbRightButton
                               : 0;
  if (b & 32) {
    out = Event::Mouse(evMouseMove, last_, held_);
    return true;
  }
  if (release) {
    // A release that names no button lets go of all held ones, and the event carries that whole
    // mask.
    uint8_t released = mask != 0 ? mask : held_;
    held_ = static_cast<uint8_t>(held_ & ~released);
    if (mask == 0) held_ = 0;
    out = Event::Mouse(evMouseUp, last_, released);
    return true;
  }
  if (mask == 0) return false;
  held_ |= mask;
  out = Event::Mouse(evMouseDown, last_, mask);
  return true;
}

}  // namespace zontal::tui
