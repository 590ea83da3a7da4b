#include "util/cp866.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zontal {

// ASCII, control codes included, passes unchanged before any table is searched. The glyph search
// starts at 1, so a result of 0 comes only from U+0000, and -1 means the code page has no such
// character.
int UnicodeToCp866(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int i = 0; i < 128; ++i) {
    if (detail::kCp866High[i] == u) return 0x80 + i;
  }
  for (int i = 1; i < 32; ++i) {
    if (detail::kCp866Glyphs[i] == u) return i;
  }
  if (u == detail::kCp866GlyphDel) return 0x7F;
  return -1;
}

// The number of bytes follows from the size of u: U+2116 takes the third branch and gives E2 84
// 96. The caller must keep u within U+10FFFF.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// Needs pos < text.size(). Every failure advances by exactly one byte, so loops always progress
// and a good character after a broken one is still found. A text ending in E2 84 gives U+FFFD
// twice.
char32_t NextUtf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b = byte(pos);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  int extra = 0;
  char32_t u = 0;
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, u = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, u = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, u = b & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + static_cast<size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = byte(pos + static_cast<size_t>(i));
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    u = (u << 6) | (c & 0x3F);
  }
  // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<size_t>(extra) + 1;
  return u;
}

namespace {

bool PlausibleInUtf8Text(char32_t u) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kCommon[] = {
      {0x00A0, 0x024F},  // Latin-1 and Latin Extended
      {0x0370, 0x052F},  // Greek and Cyrillic
      {0x2000, 0x206F},  // punctuation
      {0x20A0, 0x20CF},  // currency signs
      {0x2100, 0x214F},  // letterlike signs (№)
      {0x2190, 0x22FF},  // arrows and mathematical signs
      {0x2500, 0x26FF},  // box drawing, blocks, shapes, symbols
  };
  for (const Range& r : kCommon) {
    if (u >= r.first && u <= r.last) return true;
  }
  // Anything code page 866 can hold is plausible too, whatever its range.
  return UnicodeToCp866(u) >= 0;
}

}  // namespace

// Works as a state machine: a lead byte sets how many bytes are still needed and what the next may
// be, and each continuation byte adds six bits to code_.
void Utf8Validator::FeedBeyondAscii(unsigned char b) {
  if (!valid_) return;
  if (need_ > 0) {
    if (b < low_ || b > high_) {
      valid_ = false;
      return;
    }
    // Only the first continuation byte has a narrowed range. The full one must be restored here,
    // since the lead byte branches set at most one of the two limits.
    low_ = 0x80, high_ = 0xBF;
    code_ = (code_ << 6) | (b & 0x3F);
    // Judged only once a character is complete; one implausible character marks the whole text, so
    // later ones skip the lookup.
    if (--need_ == 0 && !implausible_) implausible_ = !PlausibleInUtf8Text(code_);
    return;
  }
  if (b < 0x80) return;
  beyond_ascii_ = true;
  // The first continuation byte's range excludes overlong forms, surrogates and values
  // beyond U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    need_ = 1, code_ = b & 0x1F;
  } else if (b == 0xE0) {
    // E0 9F BF would be an overlong U+07FF, hence the lower limit of A0. Likewise, ED A0 would
    // begin the surrogates and F4 90 would pass U+10FFFF.
    need_ = 2, low_ = 0xA0, code_ = b & 0x0F;
  } else if (b == 0xED) {
    need_ = 2, high_ = 0x9F, code_ = b & 0x0F;
  } else if (b >= 0xE1 && b <= 0xEF) {
    need_ = 2, code_ = b & 0x0F;
  } else if (b == 0xF0) {
    need_ = 3, low_ = 0x90, code_ = b & 0x07;
  } else if (b == 0xF4) {
    need_ = 3, high_ = 0x8F, code_ = b & 0x07;
  } else if (b >= 0xF1 && b <= 0xF3) {
    need_ = 3, code_ = b & 0x07;
  } else {
    valid_ = false;
  }
}

bool IsValidUtf8(std::string_view text) {
  Utf8Validator check;
  for (char c : text)
    check.Feed(static_cast<unsigned char>(c));
  return check.Valid();
}

bool IsUtf8BeyondAscii(std::string_view text) {
  Utf8Validator check;
  for (char c : text)
    check.Feed(static_cast<unsigned char>(c));
  // Plain ASCII gives false here although it is valid, as it reads the same in either encoding.
  return check.Valid() && check.BeyondAscii();
}

namespace {

// The UTF-8 form of a code page 866 byte as one word: its bytes in memory order, then zeros,
// and apart from it the count of bytes. Every character of the code page and of its glyphs
// lies below U+10000, so it takes at most three bytes.
struct Utf8Table {
  std::array<uint32_t, 256> words;
  std::array<uint8_t, 256> sizes;
};

constexpr Utf8Table MakeUtf8Table(bool glyphs) {
  Utf8Table table{};
  for (int c = 0; c < 256; ++c) {
    const char32_t u = Cp866ToUnicode(static_cast<unsigned char>(c), glyphs);
    uint8_t bytes[3] = {};
    uint8_t size = 0;
    if (u < 0x80) {
      bytes[0] = static_cast<uint8_t>(u);
      size = 1;
    } else if (u < 0x800) {
      bytes[0] = static_cast<uint8_t>(0xC0 | (u >> 6));
      bytes[1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      size = 2;
    } else if (u < 0x10000) {
      bytes[0] = static_cast<uint8_t>(0xE0 | (u >> 12));
      bytes[1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
      size = 3;
    } else {
      throw "a code page 866 character beyond U+FFFF";
    }
    // The word is stored as it lies in memory, whatever the machine's byte order.
    uint32_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      word = bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16);
    } else {
      word = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8);
    }
    table.words[static_cast<size_t>(c)] = word;
    table.sizes[static_cast<size_t>(c)] = size;
  }
  return table;
}

constexpr Utf8Table Utf8Plain = MakeUtf8Table(false);
constexpr Utf8Table Utf8Glyphs = MakeUtf8Table(true);

}  // namespace

char* Cp866AsUtf8Into(char* at, std::string_view text, bool glyphs) {
  const Utf8Table& table = glyphs ? Utf8Glyphs : Utf8Plain;
  const char* p = text.data();
  const char* const end = p + text.size();
  // A whole word stored, as many bytes kept: one store of a fixed size and no test.
  const auto one = [&](char c) {
    const auto i = static_cast<unsigned char>(c);
    std::memcpy(at, &table.words[i], 4);
    at += table.sizes[i];
  };
  // Eight characters at a time: as they are where all are ASCII, else each through the table.
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (!glyphs && (w & 0x8080808080808080u) == 0) {
      std::memcpy(at, p, 8);
      at += 8;
    } else {
      for (int i = 0; i < 8; ++i)
        one(p[i]);
    }
    p += 8;
  }
  while (p != end)
    one(*p++);
  return at;
}

void AppendCp866AsUtf8(std::string& out, std::string_view text, bool glyphs) {
  const size_t start = out.size();
  out.resize(start + 3 * text.size() + 1);
  char* const at = Cp866AsUtf8Into(out.data() + start, text, glyphs);
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string Cp866ToUtf8(std::string_view text, bool glyphs) {
  std::string out;
  AppendCp866AsUtf8(out, text, glyphs);
  return out;
}

std::string Utf8ToCp866(std::string_view text, char missing) {
  std::string out;
  // Enough for any input, since each output byte uses up at least one input byte.
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    int c = UnicodeToCp866(NextUtf8(text, pos));
    out.push_back(c < 0 ? missing : static_cast<char>(c));
  }
  return out;
}

}  // namespace zontal
