/*
 * Translates between characters, Alt key codes and the two keyboard layouts, using one table of
 * scan codes and one of Cyrillic key positions. Hot letters are compared by reducing both sides to
 * the Latin letter of their key, so the active layout does not matter.
 */
#include "tui/keys.h"

#include <string_view>

#include "util/strings.h"

namespace zontal::tui {

namespace {

// Scan codes of the letters A..Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The ЙЦУКЕН layout: the Latin key of each upper-case Cyrillic letter А..Я (80h..9Fh).
constexpr char kCyrillicKey[32] = {'F', ',', 'D', 'U', 'L', 'T', ';', 'P',  'B', 'Q', 'R',
                                   'K', 'V', 'Y', 'J', 'G', 'H', 'C', 'N',  'E', 'A', '[',
                                   'W', 'X', 'I', 'O', ']', 'S', 'M', '\'', '.', 'Z'};

}  // namespace

uint16_t AltCode(char c) {
  char u = UpperChar(c);
  if (u >= 'A' && u <= 'Z') return static_cast<uint16_t>(kLetterScan[u - 'A'] << 8);
  // The digit row runs 1 to 9 and then 0, hence "3" is 7A00h and "0" comes last as 8100h.
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
  if (c == '0') return 0x8100;
  return 0;
}

char AltChar(uint16_t key) {
  // Alt codes carry no character, so a nonzero low byte rules one out.
  if ((key & 0xFF) != 0) return 0;
  int scan = key >> 8;
  for (int i = 0; i < 26; ++i) {
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  }
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + scan - 0x78);
  if (scan == 0x81) return '0';
  return 0;
}

// Lower-case Cyrillic lies in two separate runs with different distances to upper case: A0h
// becomes 80h, but E1h becomes 91h.
char UpperCp866(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 0xA0 && u <= 0xAF) return static_cast<char>(u - 0x20);
  if (u >= 0xE0 && u <= 0xEF) return static_cast<char>(u - 0x50);
  if (u == 0xF1) return static_cast<char>(0xF0);
  return UpperChar(c);
}

char LatinOnSameKey(char c) {
  auto u = static_cast<unsigned char>(UpperCp866(c));
  if (u >= 0x80 && u <= 0x9F) return kCyrillicKey[u - 0x80];
  if (u == 0xF0) return '`';
  return 0;
}

bool HotKeyMatches(char hot, uint16_t key, bool plain) {
  if (hot == 0) return false;
  char latin = LatinOnSameKey(hot);
  char hot_key = latin != 0 ? latin : UpperChar(hot);
  char alt = AltChar(key);
  // An Alt code decides the match alone, whatever `plain` says. For the hot letter Ф the key is
  // "A", so 1E00h matches.
  if (alt != 0) return alt == hot_key;
  if (!plain || (key >> 8) != 0) return false;
  char typed = static_cast<char>(key & 0xFF);
  if (typed == 0) return false;
  char upper = UpperCp866(typed);
  if (upper == UpperCp866(hot)) return true;
  // Typed in the other layout: a Latin letter for a Cyrillic hot letter or the reverse.
  char typed_latin = LatinOnSameKey(typed);
  return (typed_latin != 0 ? typed_latin : upper) == hot_key;
}

char HotLetter(std::string_view s) {
  size_t p = s.find('~');
  // A "~" at the very end has no letter after it and counts as no hot letter.
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return s[p + 1];
}

}  // namespace zontal::tui
