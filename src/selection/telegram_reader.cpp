#include "selection/telegram_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr size_t ChunkSize = 1 << 16;
// Bytes held of a line: enough for 255 characters of UTF-8 of up to four bytes each.
constexpr size_t HeldBytes = 4 * MaxTelegramLine + 4;
constexpr unsigned char EndOfFileMark = 26;
constexpr unsigned char CyrillicHa = 149;

// What the group-line test sees in each character.
enum class GroupLineChar : uint8_t { Other, Figure, Blank, Equals };
constexpr std::array<GroupLineChar, 256> GroupLineChars = [] {
  std::array<GroupLineChar, 256> kinds{};
  for (char c : std::string_view("/0123456789"))
    kinds[static_cast<unsigned char>(c)] = GroupLineChar::Figure;
  kinds[' '] = GroupLineChar::Blank;
  kinds['='] = GroupLineChar::Equals;
  return kinds;
}();

// What normalising makes of each character: itself, its capital, "#", or 0 for the blank and
// the control characters, which become one blank at most.
constexpr std::array<char, 256> NormalForms = [] {
  std::array<char, 256> forms{};
  for (int c = 0; c < 256; ++c) {
    char form = '#';
    if (c >= 1 && c <= 32) {
      form = 0;
    } else if (c == '/' || c == '=' || (c >= '0' && c <= '9') || (c >= 65 && c <= 96) ||
               (c >= 128 && c <= 159)) {
      form = static_cast<char>(c);
    } else if (c >= 'a' && c <= 'z') {
      form = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 160 && c <= 175) {
      form = static_cast<char>(c - 32);
    } else if (c >= 224 && c <= 239) {
      form = static_cast<char>(c - 80);
    }
    forms[static_cast<size_t>(c)] = form;
  }
  return forms;
}();

// The first CR, LF or end-of-file mark in [begin, end), or end; `beyond_ascii` tells whether
// a byte before it has its top bit set. Eight bytes at a time while none of them is a control
// character (below 20h), which only a line end, a TAB or a stray code can be.
const char* LineEnd(const char* begin, const char* end, bool& beyond_ascii) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  constexpr uint64_t High = 0x8080808080808080u;
  uint64_t bits = 0;
  const char* p = begin;
  while (p != end) {
    if (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, sizeof w);
      // The top bit of a byte set when its low seven bits reach 20h or it has the top bit.
      const uint64_t printable = (((w & ~High) + (0x80 - 0x20) * Ones) | w) & High;
      if (printable == High) {
        bits |= w;
        p += 8;
        continue;
      }
    }
    // A block with a control character, or the last few bytes: one at a time.
    for (const char* stop = end - p >= 8 ? p + 8 : end; p != stop; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '\r' || c == '\n' || c == EndOfFileMark) {
        beyond_ascii = (bits & High) != 0;
        return p;
      }
      bits |= c;
    }
  }
  beyond_ascii = (bits & High) != 0;
  return p;
}

}  // namespace

void NormaliseLine(std::string_view raw, std::string& line) {
  char text[MaxTelegramLine];
  size_t n = 0;
  auto take = [&](char ch) {
    const char form = NormalForms[static_cast<unsigned char>(ch)];
    if (form != 0) {
      text[n++] = form;
    } else if (n >= 2 && text[n - 1] != ' ') {
      text[n++] = ' ';
    }
  };
  // Each raw character gives at most one: the first MaxTelegramLine cannot overfill the line.
  const size_t head = std::min(raw.size(), MaxTelegramLine);
  for (size_t i = 0; i < head;) {
    // Eight figures, "/" and single blanks after the first two characters stay as they are.
    if (n >= 2 && head - i >= 8) {
      const EightCharacters eight = FiguresAndBlanks(raw.data() + i);
      if (eight.all && (eight.blanks & (eight.blanks << 8)) == 0 &&
          !(raw[i] == ' ' && text[n - 1] == ' ')) {
        std::memcpy(text + n, raw.data() + i, 8);
        n += 8;
        i += 8;
        continue;
      }
      if (!eight.all) {
        // The eight hold another character: no eight passes before it is taken. One at a time
        // up to it and it.
        for (bool more = true; more;) {
          const auto c = static_cast<unsigned char>(raw[i]);
          more = c == ' ' || GroupLineChars[c] == GroupLineChar::Figure;
          take(raw[i++]);
        }
        continue;
      }
    }
    take(raw[i++]);
  }
  for (size_t i = head; i < raw.size() && n < MaxTelegramLine; ++i)
    take(raw[i]);
  line.assign(text, n);
}

bool IsGroupLine(std::string_view s) {
  // A "#" is one of the other characters, which the walk rejects wherever they stand.
  if (s.size() > 200) return false;
  auto figure = [&](size_t i) {
    return GroupLineChars[static_cast<unsigned char>(s[i])] == GroupLineChar::Figure;
  };
  // Whole groups of five figures and their blank, six characters at a time: after them the
  // walk starts with no characters of a group counted, at a position that is a multiple of 6.
  size_t i = 0;
  while (i + 6 <= s.size() && figure(i) && figure(i + 1) && figure(i + 2) && figure(i + 3) &&
         figure(i + 4) && s[i + 5] == ' ') {
    i += 6;
  }
  int c = 0;         // characters of the current group
  int position = 0;  // the position from 1, modulo 6
  for (; i < s.size(); ++i) {
    if (++position == 6) position = 0;
    switch (GroupLineChars[static_cast<unsigned char>(s[i])]) {
      case GroupLineChar::Figure:
        if (position == 0) return false;
        ++c;
        break;
      case GroupLineChar::Blank:
        if (position != 0) return false;
        c = 0;
        break;
      case GroupLineChar::Equals:
        if (c != 0 && c != 5) return false;
        break;
      case GroupLineChar::Other:
        return false;
    }
  }
  return true;
}

TelegramReader::~TelegramReader() {
  Close();
}

bool TelegramReader::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Close();
  fd_ = fd;
  buffer_.resize(ChunkSize);
  pos_ = len_ = 0;
  ended_ = false;
  error_ = 0;
  at_start_ = true;
  return true;
}

void TelegramReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = len_ = 0;
  ended_ = true;
}

bool TelegramReader::Refill() {
  if (ended_ || error_ != 0 || fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return false;
    }
    if (n == 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    len_ = static_cast<size_t>(n);
    if (at_start_) {
      at_start_ = false;
      pos_ = ByteOrderMarkLength(std::string_view(buffer_.data(), len_));
      if (pos_ == len_) continue;
    }
    return true;
  }
}

int TelegramReader::Peek() {
  if (pos_ == len_ && !Refill()) return -1;
  auto c = static_cast<unsigned char>(buffer_[pos_]);
  if (c == EndOfFileMark) {
    ended_ = true;
    pos_ = len_ = 0;
    return -1;
  }
  return c;
}

bool TelegramReader::AtEnd() {
  for (;;) {
    int c = Peek();
    if (c < 0) return true;
    if (c > 32) return false;
    ++pos_;
  }
}

bool TelegramReader::ReadRawLine(std::string_view& raw) {
  held_.clear();
  std::string_view line;  // the whole line, when it lies in the buffer
  Utf8Validator utf8;
  for (;;) {
    if (pos_ == len_ && !Refill()) break;
    // The rest of the line in the buffer, up to its end or the end-of-file mark.
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + len_;
    bool beyond_ascii = false;
    const char* p = LineEnd(begin, end, beyond_ascii);
    if (beyond_ascii) {
      for (const char* q = begin; q != p; ++q)
        utf8.Feed(static_cast<unsigned char>(*q));
    } else if (p != begin) {
      // ASCII changes the validator only inside a character, and then its first byte decides.
      utf8.Feed(static_cast<unsigned char>(*begin));
    }
    const size_t size = static_cast<size_t>(p - begin);
    if (p != end && held_.empty()) {
      line = std::string_view(begin, std::min(size, HeldBytes));
    } else {
      held_.append(begin, std::min(size, HeldBytes - held_.size()));
      line = held_;
    }
    pos_ += size;
    if (p == end) continue;
    if (*p == static_cast<char>(EndOfFileMark)) {
      ended_ = true;
      pos_ = len_ = 0;
    } else {
      ++pos_;  // an LF after a CR is passed over as a blank
    }
    break;
  }
  // A code page 866 line that is well-formed UTF-8 by chance decodes to rare scripts: it stays.
  if (utf8.Valid() && utf8.BeyondAscii() && utf8.Plausible()) {
    raw_ = Utf8ToCp866(line, '\0');
    line = raw_;
  }
  raw = line.substr(0, MaxTelegramLine);
  return error_ == 0;
}

bool TelegramReader::ReadTelegramLine(std::string& current_line, TextOutput& source_text) {
  std::string_view raw;
  for (;;) {
    current_line.clear();
    if (!ReadRawLine(raw)) return false;
    if (raw.empty() || static_cast<unsigned char>(raw[0]) != CyrillicHa) {
      source_text.WriteLine(raw);
      if (raw.size() >= 5) NormaliseLine(raw, current_line);
    }
    bool at_end = AtEnd();
    if (Failed()) return false;
    if (at_end || current_line.size() >= 5) return true;
  }
}

}  // namespace zontal
