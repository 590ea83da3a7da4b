// Code page 866, the program's internal text encoding, and its conversion to and from UTF-8
// at the edges (terminal, UTF-8 files and file names).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace zontal {

namespace detail {
// 0x80..0xFF.
inline constexpr char32_t kCp866High[128] = {
    // 0x80-0xAF: А..Я, а..п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: pseudo-graphics, as in code page 437
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0-0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// Screen glyphs of 0x00..0x1F.
inline constexpr char32_t kCp866Glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
inline constexpr char32_t kCp866GlyphDel = 0x2302;
}  // namespace detail

// The Unicode character of a code page 866 byte. With `glyphs`, the control codes 1 to 31 and
// 127 give their classic screen glyphs (01 is a smiling face, 07 a bullet) and 0 a blank, as a
// text screen shows them; without, they stay control characters.
constexpr char32_t Cp866ToUnicode(unsigned char c, bool glyphs) {
  if (c >= 0x80) return detail::kCp866High[c - 0x80];
  if (glyphs) {
    if (c < 0x20) return detail::kCp866Glyphs[c];
    if (c == 0x7F) return detail::kCp866GlyphDel;
  }
  return c;
}
// The code page 866 byte of a Unicode character, or -1 when the code page has none. Control
// characters map to themselves; the screen glyphs of the control codes map back to them.
int UnicodeToCp866(char32_t u);

std::string Cp866ToUtf8(std::string_view text, bool glyphs = false);
// Appends the UTF-8 form of `text` to `out` (whose room is kept by a caller that reuses it).
void AppendCp866AsUtf8(std::string& out, std::string_view text, bool glyphs = false);
// Writes the UTF-8 form of `text` from `at`, which has room for three bytes a character and one
// more (a character is stored as four bytes, of which only its own count), and returns the end
// of what it wrote.
char* Cp866AsUtf8Into(char* at, std::string_view text, bool glyphs = false);
// Each character without a code page 866 form becomes `missing`.
std::string Utf8ToCp866(std::string_view text, char missing = '\0');

// Checks UTF-8 well-formedness one byte at a time, for text too long to hold.
// The length of a UTF-8 byte-order mark (EF BB BF) at the start of a file's first bytes, else
// 0. Editors on other systems put one before text they save as UTF-8; in code page 866 the
// three bytes would be "я╗┐", which begins no telegram file or table.
inline size_t ByteOrderMarkLength(std::string_view file_start) {
  return file_start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

class Utf8Validator {
 public:
  void Feed(unsigned char b) {
    if (b < 0x80 && need_ == 0) return;
    FeedBeyondAscii(b);
  }
  // Well-formed so far and not inside a character.
  bool Valid() const { return valid_ && need_ == 0; }
  // At least one byte outside ASCII was fed.
  bool BeyondAscii() const { return beyond_ascii_; }
  // Every character outside ASCII is one that text in UTF-8 plausibly holds: one of code page
  // 866, or a Latin, Greek or Cyrillic letter, punctuation, a currency sign, an arrow, a
  // mathematical or box-drawing sign. Russian words in code page 866 that happen to be
  // well-formed UTF-8 decode to rare scripts instead ("рак" to U+082A).
  bool Plausible() const { return !implausible_; }

 private:
  void FeedBeyondAscii(unsigned char b);

  int need_ = 0;                            // continuation bytes still due
  unsigned char low_ = 0x80, high_ = 0xBF;  // range of the next continuation byte
  char32_t code_ = 0;                       // the character being assembled
  bool valid_ = true;
  bool beyond_ascii_ = false;
  bool implausible_ = false;
};

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// True when `text` is well-formed UTF-8 and holds at least one character outside ASCII.
bool IsUtf8BeyondAscii(std::string_view text);

// Appends the UTF-8 form of `u`.
void AppendUtf8(std::string& out, char32_t u);
// Decodes one UTF-8 character at `pos`, advancing it; U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view text, size_t& pos);

// Russian texts are written in the sources as UTF-8 and turned into code page 866 when the
// program is compiled: "Файл весь! "_cp is a std::string_view of code page 866 bytes. A
// character that the code page lacks does not compile.
namespace detail {

// The code page 866 form of a literal: at most as many bytes as its UTF-8 form.
template <size_t N>
struct Cp866Bytes {
  char bytes[N + 1]{};
  size_t size = 0;
};

// constexpr, evaluated into a constexpr variable: the conversion runs when the program is
// compiled, and a character without a code page 866 form does not compile.
constexpr int Cp866Of(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int i = 0; i < 128; ++i) {
    if (kCp866High[i] == u) return 0x80 + i;
  }
  throw "character without a code page 866 form";
}

template <char... Utf8>
constexpr Cp866Bytes<sizeof...(Utf8)> ConvertToCp866() {
  constexpr char text[sizeof...(Utf8) + 1] = {Utf8..., '\0'};
  constexpr size_t n = sizeof...(Utf8);
  Cp866Bytes<n> r{};
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t u = b;
    size_t extra = 0;
    if ((b & 0xE0) == 0xC0) {
      u = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      u = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      u = b & 0x07;
      extra = 3;
    }
    for (size_t k = 1; k <= extra && i + k < n; ++k) {
      u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += extra + 1;
    r.bytes[r.size++] = static_cast<char>(Cp866Of(u));
  }
  return r;
}

template <char... Utf8>
inline constexpr Cp866Bytes<sizeof...(Utf8)> kCp866Literal = ConvertToCp866<Utf8...>();

}  // namespace detail

namespace literals {
// A string literal operator template over the characters (a GNU extension that GCC and clang
// share; the standard form with a class-type parameter crashes clang 14).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Utf8>
constexpr std::string_view operator""_cp() {
  static_assert(std::is_same_v<Char, char>);
  return std::string_view(detail::kCp866Literal<Utf8...>.bytes,
                          detail::kCp866Literal<Utf8...>.size);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}  // namespace literals
using namespace literals;  // NOLINT: the suffix is used throughout

}  // namespace zontal
