#include "decode/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

// What NextLine makes of each character: the Cyrillic capitals keyed in place of the Latin
// letters of the code become those letters, the other allowed characters (TAB, blank, "/", the
// figures, "=", A, B, C, D and T) stay, and 0 marks a character that no telegram may hold.
constexpr std::array<char, 256> CleanForms = [] {
  std::array<char, 256> forms{};
  for (char c : std::string_view("\t /0123456789=ABCDT"))
    forms[static_cast<unsigned char>(c)] = c;
  forms[0x80] = 'A';
  forms[0x81] = 'B';
  forms[0x84] = 'D';
  forms[0x92] = 'T';
  forms[0x96] = 'C';
  return forms;
}();

// How NextGroup takes each character: a figure or "/", a letter of a part name, "=", or
// skipped.
enum class CharKind : uint8_t { Skipped, Figure, Letter, Equals };
constexpr std::array<CharKind, 256> CharKinds = [] {
  std::array<CharKind, 256> kinds{};
  for (char c : std::string_view("/0123456789"))
    kinds[static_cast<unsigned char>(c)] = CharKind::Figure;
  for (char c : std::string_view("ABCDT"))
    kinds[static_cast<unsigned char>(c)] = CharKind::Letter;
  kinds['='] = CharKind::Equals;
  return kinds;
}();

bool IsFigure(char c) {
  return CharKinds[static_cast<unsigned char>(c)] == CharKind::Figure;
}

}  // namespace

bool Scanner::NextLine() {
  // The text and the scanner values are worked on in locals: every character written back
  // into the buffer could otherwise alias them.
  char* const text = buffer_.Text.data();
  const size_t length = buffer_.Length;
  size_t pos = static_cast<size_t>(scan_pos_) + line_len_;
  int16_t line_no = line_no_;
  while (pos < length) {
    const char c = text[pos];
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    if (c == '\r') ++line_no;
    ++pos;
  }
  scan_pos_ = static_cast<uint16_t>(pos);
  line_no_ = line_no;
  line_len_ = 0;
  if (pos >= length) return false;

  // The line ends before a CR or at the end of the text; of a longer line 81 characters are
  // taken, and cleaned, before it is refused.
  char* const line = text + pos;
  const size_t look = std::min(length - pos, static_cast<size_t>(MaxLineLength) + 1);
  const void* cr = std::memchr(line, '\r', look);
  const size_t n = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - line) : look;
  int invalid = 0;
  char collected[5];
  const bool pilot = pilot_;
  for (size_t i = 0; i < n; ++i) {
    // Eight blanks, figures or "/" in a row, the bulk of any telegram, stay as they are.
    if (n - i >= 8 && FiguresAndBlanks(line + i).all) {
      i += 7;
      continue;
    }
    char form = CleanForms[static_cast<unsigned char>(line[i])];
    if (pilot && IsPilotLetter(line[i])) form = 'P';  // a PILOT report's part name
    if (form == 0) {
      if (invalid < 5) collected[invalid] = line[i];
      ++invalid;
      line[i] = ' ';
    } else {
      line[i] = form;
    }
  }
  line_len_ = static_cast<uint8_t>(n);
  if (n > static_cast<size_t>(MaxLineLength)) {
    ProtocolLine(std::string("Превышена допустимая длина строки "_cp) + FormatInt(line_no_ + 1));
    fault_ = true;
    return true;
  }
  if (invalid > 0) {
    ProtocolLine(std::string("Недопустимый символ "_cp) + FormatInt(line_no_ + 1) + " " +
                 std::string(collected, static_cast<size_t>(invalid < 5 ? invalid : 5)) +
                 (invalid > 5 ? ".." : ""));
  }
  return true;
}

std::optional<std::string_view> Scanner::NextGroup(bool strict) {
  if (line_len_ > MaxLineLength) return std::nullopt;
  // The group is built in locals and handed to the current group and column before every
  // return and every fault line.
  char group[5];
  size_t size = 0;
  bool letters = false;
  bool equals = false;
  int col = col_pos_;
  const bool pilot = pilot_;
  auto keep = [&] {
    col_pos_ = static_cast<int16_t>(col);
    current_.Assign(std::string_view(group, size));
  };
  auto fault = [&]() -> std::optional<std::string_view> {
    keep();
    GroupFault("Ошибка в группе"_cp);
    return std::nullopt;
  };
  // The current line in the buffer. NextLine keeps it within Length; checked once here.
  const char* line = buffer_.Text.data() + scan_pos_;
  int line_len = std::min<int>(line_len_, buffer_.Length - scan_pos_);
  for (;;) {
    if (col >= line_len) {
      // A line found too long ends the text here, even before its first group is complete.
      if (line_len_ > MaxLineLength || scan_pos_ + line_len_ >= buffer_.Length) {
        keep();
        return std::nullopt;
      }
      const bool more = NextLine();
      col = 0;
      if (!more) {
        keep();
        return std::nullopt;
      }
      line = buffer_.Text.data() + scan_pos_;
      line_len = line_len_;
    }
    const char c = line[col];
    // Five figures in a row open the common group: taken at once.
    if (size == 0 && col + 5 <= line_len && IsFigure(c) && IsFigure(line[col + 1]) &&
        IsFigure(line[col + 2]) && IsFigure(line[col + 3]) && IsFigure(line[col + 4])) {
      std::copy_n(line + col, 5, group);
      size = 5;
      col += 5;
      break;
    }
    ++col;
    const CharKind kind =
        pilot && c == 'P' ? CharKind::Letter : CharKinds[static_cast<unsigned char>(c)];
    switch (kind) {
      case CharKind::Letter:
        if (!letters && size > 0) return fault();  // a letter after figures
        letters = true;
        group[size++] = c;
        break;
      case CharKind::Figure:
        if (letters) return fault();  // a figure after letters
        group[size++] = c;
        break;
      case CharKind::Equals:
        if (size > 0) return fault();  // "=" inside a group
        group[size++] = c;
        equals = true;
        break;
      case CharKind::Skipped:
        continue;  // blanks, TAB, line ends and blanked characters do not end a group
    }
    if (equals || size == (letters ? 4u : 5u)) break;
  }
  keep();
  if (!strict || size == 5) return current_.View();
  if (equals) return std::nullopt;
  return fault();  // four letters where five characters are due
}

void Scanner::GroupFault(std::string_view message) {
  fault_ = true;
  // The line is made only for a protocol that keeps it.
  if (!protocol_.Kept()) return;
  // The fields after the message, built in place: the group (at most 5) and the part (4),
  // each padded, and two numbers of at most 11 characters, each with room for FormatScaledTo.
  char fields[6 + 5 + 24 + 5 + 24 + 5];
  char* at = fields;
  const auto put = [&at](std::string_view text) {
    std::copy(text.begin(), text.end(), at);
    at += text.size();
  };
  const auto padded = [&at, &put](std::string_view text, size_t width) {
    for (size_t i = text.size(); i < width; ++i)
      *at++ = ' ';
    put(text);
  };
  padded(current_.View(), 6);
  put(" Стр:"_cp);
  at += FormatScaledTo(at, line_no_ + 1, 3, 0);
  put(" Кол:"_cp);
  at += FormatScaledTo(at, col_pos_ - 4, 3, 0);
  padded(PartName(part_, pilot_), 5);
  std::string line;
  line.reserve(message.size() + static_cast<size_t>(at - fields));
  line.append(message).append(fields, static_cast<size_t>(at - fields));
  protocol_.WriteLine(line);
}

void Scanner::ProtocolLine(std::string_view text) {
  protocol_.WriteLine(text);
}

void Scanner::SaveScanPosition() {
  bookmark_ = ScanBookmark{col_pos_, scan_pos_, line_no_, line_len_, fault_};
}

void Scanner::RestoreScanPosition() {
  col_pos_ = bookmark_.ColPos;
  scan_pos_ = bookmark_.ScanPos;
  line_no_ = bookmark_.LineNo;
  line_len_ = bookmark_.LineLen;
  fault_ = bookmark_.FaultFlag;
}

void Scanner::ReturnTo(const GroupPlace& place) {
  current_ = place.Group;
  col_pos_ = place.ColPos;
  line_no_ = place.LineNo;
}

}  // namespace zontal
