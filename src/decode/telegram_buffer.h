// The text of the telegram being decoded, lines separated by CR LF, laid out as the editor's
// data: a 16-bit length and the characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zontal {

inline constexpr uint16_t TelegramCapacity = 8192;

struct TelegramBuffer {
  uint16_t Length = 0;
  std::array<char, TelegramCapacity> Text{};

  // Length 0 and every character zero.
  void Clear() {
    Length = 0;
    Text.fill('\0');
  }
  // Appends `line` and CR LF; false, with nothing appended, when they do not fit.
  bool AppendLine(std::string_view line) {
    if (static_cast<size_t>(Length) + line.size() + 2 > TelegramCapacity) return false;
    for (char c : line)
      Text[Length++] = c;
    Text[Length++] = '\r';
    Text[Length++] = '\n';
    return true;
  }
  // Replaces the text with at most TelegramCapacity characters of `text`.
  void Assign(std::string_view text) {
    Clear();
    Length = static_cast<uint16_t>(text.size() < TelegramCapacity ? text.size() : TelegramCapacity);
    for (uint16_t i = 0; i < Length; ++i)
      Text[i] = text[i];
  }
  std::string_view View() const { return std::string_view(Text.data(), Length); }
};

}  // namespace zontal
