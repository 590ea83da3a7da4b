/*
 * Converts between text and numbers and cuts text into words and lines, with no state kept between
 * calls. The 16-bit parser narrows the result of the 32-bit one, and FormatReal scales its value
 * to a whole number so that FormatScaled can lay out the figures. TrimTrailing, TextLines and
 * BlankSeparatedWords return views into the caller's text, which must outlive them; NthWord and
 * the formatters return strings of their own.
 */
#include "util/strings.h"

#include <cmath>
#include <cstdio>

namespace zontal {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& value) {
  std::string_view s = text;
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  size_t i = 0;
  // Turns an index into the 1-based position: "12a" stops at index 2 and gives 3. Only trailing
  // blanks were cut, so indexes in s are those in text.
  auto fail = [&](size_t index) {
    value = static_cast<int32_t>(index + 1);
    return false;
  };
  if (s.empty()) return fail(0);
  while (i < s.size() && s[i] == ' ')
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or "$" with nothing after it fails just past the end: "+" gives 2.
  if (i >= s.size()) return fail(i);
  // The magnitude may reach 2^31 for a negative number.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    int digit = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return fail(i);
    magnitude = magnitude * base + digit;
    // Tested after each figure, so magnitude is at most 2^31 before the next multiplication and
    // cannot overflow 64 bits. 2147483648 fails at its tenth figure, while -2147483648 passes.
    if (magnitude > limit) return fail(i);
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool ParseInt16(std::string_view text, int16_t& value) {
  int32_t v = 0;
  bool ok = ParseInt32(text, v);
  // On failure this carries the position from ParseInt32, cut to 16 bits in the same way.
  value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF));
  return ok;
}

std::string FormatInt(int32_t value) {
  return std::to_string(value);
}

std::string FormatScaled(int64_t scaled, int width, int places) {
  char text[FormatScaledLimit];
  return std::string(text, FormatScaledTo(text, scaled, width, places));
}

std::string FormatReal(double value, uint8_t width, uint8_t places) {
  long double scaled = static_cast<long double>(value);
  for (int i = 0; i < places; ++i)
    scaled *= 10;
  // Rounding comes before the sign is laid out: -0.04 with 1 place becomes -0.4, then 0, and
  // prints as 0.0 without a minus.
  scaled = std::round(scaled);
  // The bound lies below 2^63 (about 9.22e18), as converting a larger value, an infinity or a NaN
  // to int64_t would be undefined.
  if (std::isfinite(static_cast<double>(scaled)) && std::fabs(scaled) < 9.0e18L) {
    return FormatScaled(static_cast<int64_t>(scaled), width, places);
  }
  // Beyond 64 bits the figures come from the C library; such values never occur in telegrams.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, places, value);
  return buffer;
}

std::string PadLeft(std::string_view text, char fill, uint8_t length) {
  std::string result;
  // The test keeps the unsigned subtraction from wrapping; longer text is returned uncut.
  if (text.size() < length) result.assign(length - text.size(), fill);
  result.append(text);
  return result;
}

std::string_view TrimTrailing(std::string_view text) {
  size_t n = text.size();
  // Without the cast, code page 866 letters from 80h up would be negative where char is signed,
  // and would be trimmed as well.
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32)
    --n;
  return text.substr(0, n);
}

std::string NthWord(uint8_t n, std::string_view text, const CharSet& delimiters) {
  int count = 0;
  size_t pos = 0;
  while (pos < text.size() && count != n) {
    while (pos < text.size() && delimiters.Contains(text[pos]))
      ++pos;
    // Counts only when a word starts here, so trailing delimiters do not add an empty one. With n
    // = 0 the outer loop does not run and the result is empty.
    if (pos < text.size()) ++count;
    const size_t start = pos;
    while (pos < text.size() && !delimiters.Contains(text[pos]))
      ++pos;
    if (count == n) return std::string(text.substr(start, pos - start));
  }
  return std::string();
}

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int FindPos(std::string_view pattern, std::string_view text) {
  // find would report an empty pattern at index 0, which would come out as position 1; here it
  // counts as absent.
  if (pattern.empty()) return 0;
  size_t p = text.find(pattern);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without LF this is one past the size, which ends the loop. "a\r\n\nb" gives
    // "a", "" and "b".
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    // Only the blank separates: a tab stays inside its word.
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace zontal
