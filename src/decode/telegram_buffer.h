// The text of the telegram being decoded, lines separated by CR LF, laid out as the editor's
// data: a 16-bit length and the characters.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace zontal {

inline constexpr uint16_t TelegramCapacity = 8192;

// Every character at or beyond Length is zero: Clear, AppendLine and Assign keep it, and the
// scanner changes characters only below Length. Whoever stores into Text directly must keep it
// too.
struct TelegramBuffer {
  uint16_t Length = 0;
  std::array<char, TelegramCapacity> Text{};

  // Length 0 and every character zero (those beyond Length are zero already).
  void Clear() {
    std::fill_n(Text.begin(), Length, '\0');
    Length = 0;
  }
  // Appends `line` and CR LF; false, with nothing appended, when they do not fit.
  bool AppendLine(std::string_view line) {
    if (static_cast<size_t>(Length) + line.size() + 2 > TelegramCapacity) return false;
    char* end = std::copy(line.begin(), line.end(), Text.begin() + Length);
    *end++ = '\r';
    *end = '\n';
    Length = static_cast<uint16_t>(Length + line.size() + 2);
    return true;
  }
  // Replaces the text with at most TelegramCapacity characters of `text`; the rest of the
  // buffer is zero, as after Clear.
  void Assign(std::string_view text) {
    Length = static_cast<uint16_t>(text.size() < TelegramCapacity ? text.size() : TelegramCapacity);
    std::copy_n(text.begin(), Length, Text.begin());
    std::fill(Text.begin() + Length, Text.end(), '\0');
  }
  std::string_view View() const { return std::string_view(Text.data(), Length); }
};

}  // namespace zontal
