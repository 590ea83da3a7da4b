// A length-prefixed string of at most N characters held in place, so that records holding it
// stay fixed-size and copy by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zontal {

template <size_t N>
struct FixedString {
  static_assert(N < 256);
  uint8_t length = 0;
  char chars[N] = {};

  // Takes at most N characters of `text`.
  constexpr void Assign(std::string_view text) {
    length = static_cast<uint8_t>(text.size() < N ? text.size() : N);
    size_t i = 0;
    for (; i < length; ++i)
      chars[i] = text[i];
    for (; i < N; ++i)
      chars[i] = '\0';
  }
  constexpr void Clear() { Assign({}); }
  constexpr void Append(char c) {
    if (length < N) chars[length++] = c;
  }
  constexpr std::string_view View() const { return std::string_view(chars, length); }
  constexpr size_t Size() const { return length; }
  constexpr bool Empty() const { return length == 0; }
  constexpr bool operator==(std::string_view text) const { return View() == text; }
};

}  // namespace zontal
