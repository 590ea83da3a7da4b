// Number parsing and formatting, padding, trimming and word picking on code page 866 text.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zontal {

namespace detail {
// 10 to the powers 0 to 19, for counting the figures of a 64-bit magnitude.
inline constexpr std::array<uint64_t, 20> PowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();
// "00" to "99", the figures of the numbers below 100.
inline constexpr std::array<char, 200> FigurePairs = [] {
  std::array<char, 200> pairs{};
  for (size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
}  // namespace detail

// Eight characters tested at once: whether all are blanks, figures or "/" (codes 20h and 2Fh
// to 39h, the bulk of any telegram), and, when they are, which are blanks.
struct EightCharacters {
  bool all = false;
  uint64_t blanks = 0;  // the top bit of each byte of the word read that holds a blank
};
inline EightCharacters FiguresAndBlanks(const char* p) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  constexpr uint64_t High = 0x8080808080808080u;
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if ((w & High) != 0) return {};
  // Below 80h, adding 80h - x to a byte sets its top bit exactly when the byte is at least x.
  const uint64_t figures = (w + (0x80 - 0x2F) * Ones) & ~(w + (0x80 - 0x3A) * Ones) & High;
  const uint64_t x = w ^ (0x20 * Ones);  // zero where a blank stands
  const uint64_t blanks = ~(((x & ~High) + ~High) | x) & High;
  return {(figures | blanks) == High, blanks};
}

// A set of 8-bit character codes.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr explicit CharSet(std::string_view chars) {
    for (char c : chars)
      Add(c);
  }
  constexpr void Add(char c) {
    auto u = static_cast<unsigned char>(c);
    bits_[u / 64] |= uint64_t{1} << (u % 64);
  }
  constexpr bool Contains(char c) const {
    auto u = static_cast<unsigned char>(c);
    return (bits_[u / 64] >> (u % 64)) & 1;
  }

 private:
  std::array<uint64_t, 4> bits_{};
};

// Reads a whole number: trailing blanks removed, leading blanks skipped, optional sign, then
// decimal figures or "$" and hexadecimal figures; the value must fit 32 bits signed. On failure
// `value` receives the 1-based position of the first character that cannot be used.
bool ParseInt32(std::string_view text, int32_t& value);
// As ParseInt32, keeping the low 16 bits of the value read as signed (70000 gives 4464).
bool ParseInt16(std::string_view text, int16_t& value);

// Decimal figures with a leading "-" when negative, no padding.
std::string FormatInt(int32_t value);
// Fixed point with `places` decimals, rounded half away from zero, padded left to `width`.
std::string FormatReal(double value, uint8_t width, uint8_t places);
// A whole number `scaled` read as having `places` decimals (8500 with 1 place is 850.0),
// padded left to `width`; never cut. The exact form of FormatReal for values held in tenths.
std::string FormatScaled(int64_t scaled, int width, int places);
// FormatScaled written into `out`, which must hold FormatScaledLimit characters (or, with
// `places` at most 1 and `width` at most 22, 24); returns the number of characters of the
// field. The characters after the field, up to 16 from its start, may be overwritten. For lines
// built field by field in a fixed buffer. Widths and places beyond 255 count as 255, negative
// ones as 0. Inline, so that fixed widths and places fold away where the result text calls it.
inline constexpr size_t FormatScaledLimit = 300;
inline size_t FormatScaledTo(char* out, int64_t scaled, int width, int places) {
  places = places < 0 ? 0 : (places > 255 ? 255 : places);
  width = width < 0 ? 0 : (width > 255 ? 255 : width);
  const bool negative = scaled < 0;
  uint64_t m = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  // The whole part has at least one figure: 5 with 3 places is 0.005. A number whose figures
  // fit the room that the width leaves fills exactly the width, without counting them.
  const int room = width - (places > 0 ? places + 1 : 0) - (negative ? 1 : 0);
  int total = width;
  if (room < 1 ||
      (room + places < 20 && m >= detail::PowersOfTen[static_cast<size_t>(room + places)])) {
    int figures = 1;
    while (figures < 20 && m >= detail::PowersOfTen[static_cast<size_t>(figures)])
      ++figures;
    const int whole = figures > places ? figures - places : 1;
    const int length = whole + places + (places > 0 ? 1 : 0) + (negative ? 1 : 0);
    if (length > total) total = length;
  }
  // Blanks first (a short field as 16, what follows it being the caller's to overwrite), then
  // from the right: decimals, point, whole figures, sign.
  constexpr int Short = 16;
  if (total <= Short) {
    std::memset(out, ' ', Short);
  } else {
    std::memset(out, ' ', static_cast<size_t>(total));
  }
  char* p = out + total;
  for (int i = 0; i < places; ++i) {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  if (places > 0) *--p = '.';
  // The whole figures two at a time, which halves the chain of divisions.
  while (m >= 100) {
    const size_t pair = 2 * static_cast<size_t>(m % 100);
    m /= 100;
    p -= 2;
    p[0] = detail::FigurePairs[pair];
    p[1] = detail::FigurePairs[pair + 1];
  }
  if (m >= 10) {
    p -= 2;
    p[0] = detail::FigurePairs[2 * m];
    p[1] = detail::FigurePairs[2 * m + 1];
  } else {
    *--p = static_cast<char>('0' + m);
  }
  if (negative) *--p = '-';
  return static_cast<size_t>(total);
}

std::string PadLeft(std::string_view text, char fill, uint8_t length);
// `text` without its trailing characters of code 32 or below.
std::string_view TrimTrailing(std::string_view text);
// The n-th (from 1) maximal run of characters not in `delimiters`; empty when there is none.
std::string NthWord(uint8_t n, std::string_view text, const CharSet& delimiters);
// The maximal runs of characters other than a blank, in order.
std::vector<std::string_view> BlankSeparatedWords(std::string_view text);
// The lines of a text file's contents, each without its line end (LF, or CR LF); a last line
// without a line end counts, an empty rest after the last line end does not.
std::vector<std::string_view> TextLines(std::string_view text);
// "a".."z" to "A".."Z"; every other character unchanged.
char UpperChar(char c);

// Position (from 1) of `pattern` in `text`, 0 when absent.
int FindPos(std::string_view pattern, std::string_view text);

}  // namespace zontal
