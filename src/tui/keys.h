// The framework's 16-bit key codes: a scan code in the high byte and, for keys that type a
// character, the code page 866 character in the low byte. Modifier bits travel beside them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zontal::tui {

inline constexpr uint16_t kbNoKey = 0x0000;
inline constexpr uint16_t kbEsc = 0x011B;
inline constexpr uint16_t kbEnter = 0x1C0D;
inline constexpr uint16_t kbTab = 0x0F09;
inline constexpr uint16_t kbShiftTab = 0x0F00;
inline constexpr uint16_t kbBack = 0x0E08;
inline constexpr uint16_t kbUp = 0x4800;
inline constexpr uint16_t kbDown = 0x5000;
inline constexpr uint16_t kbLeft = 0x4B00;
inline constexpr uint16_t kbRight = 0x4D00;
inline constexpr uint16_t kbHome = 0x4700;
inline constexpr uint16_t kbEnd = 0x4F00;
inline constexpr uint16_t kbPgUp = 0x4900;
inline constexpr uint16_t kbPgDn = 0x5100;
inline constexpr uint16_t kbIns = 0x5200;
inline constexpr uint16_t kbDel = 0x5300;
inline constexpr uint16_t kbCtrlLeft = 0x7300;
inline constexpr uint16_t kbCtrlRight = 0x7400;
inline constexpr uint16_t kbCtrlHome = 0x7700;
inline constexpr uint16_t kbCtrlEnd = 0x7500;
inline constexpr uint16_t kbCtrlPgUp = 0x8400;
inline constexpr uint16_t kbCtrlPgDn = 0x7600;
inline constexpr uint16_t kbCtrlIns = 0x0400;
inline constexpr uint16_t kbShiftIns = 0x0500;
inline constexpr uint16_t kbCtrlDel = 0x0600;
inline constexpr uint16_t kbShiftDel = 0x0700;
inline constexpr uint16_t kbAltBack = 0x0800;

// F1..F10 are 3B00h..4400h; Shift, Ctrl and Alt move them to 5400h, 5E00h and 6800h.
constexpr uint16_t kbF(int n) {
  return static_cast<uint16_t>(n <= 10 ? (0x3A + n) << 8 : (0x85 + n - 11) << 8);
}
constexpr uint16_t kbShiftF(int n) {
  return static_cast<uint16_t>(n <= 10 ? (0x53 + n) << 8 : (0x87 + n - 11) << 8);
}
constexpr uint16_t kbCtrlF(int n) {
  return static_cast<uint16_t>(n <= 10 ? (0x5D + n) << 8 : (0x89 + n - 11) << 8);
}
constexpr uint16_t kbAltF(int n) {
  return static_cast<uint16_t>(n <= 10 ? (0x67 + n) << 8 : (0x8B + n - 11) << 8);
}
inline constexpr uint16_t kbF1 = kbF(1), kbF2 = kbF(2), kbF3 = kbF(3), kbF4 = kbF(4), kbF5 = kbF(5),
                          kbF6 = kbF(6), kbF9 = kbF(9), kbF10 = kbF(10);
inline constexpr uint16_t kbShiftF6 = kbShiftF(6);
inline constexpr uint16_t kbCtrlF5 = kbCtrlF(5);
inline constexpr uint16_t kbAltF3 = kbAltF(3);
inline constexpr uint16_t kbAltF9 = kbAltF(9);

// Modifier bits of a key event.
inline constexpr uint8_t kmShift = 0x01;
inline constexpr uint8_t kmCtrl = 0x04;
inline constexpr uint8_t kmAlt = 0x08;

// Alt with a Latin letter or a digit: Alt-X is 2D00h, Alt-1 7800h; 0 for other characters.
uint16_t AltCode(char c);
inline constexpr uint16_t kbAltX = 0x2D00;
// The Latin letter or digit of an Alt code, or 0.
char AltChar(uint16_t key);
// The Latin letter (upper case) on the same key of the Russian ЙЦУКЕН layout as the code page
// 866 Cyrillic letter `c`, or 0.
char LatinOnSameKey(char c);
// Upper case of a code page 866 character, Latin and Cyrillic.
char UpperCp866(char c);

// True when the key event (`key` with `mods`) answers the hot letter `hot`: Alt with the letter
// (or with the Latin letter on the same key), or, when `plain` is set, the letter itself typed
// in either layout.
bool HotKeyMatches(char hot, uint16_t key, bool plain);

// The hot letter of a "~x~" text, 0 when it has none.
char HotLetter(std::string_view text);

}  // namespace zontal::tui
