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

void Scanner::Reset() {
  state_.ScanPos = 0;
  state_.LineNo = 0;
  state_.LineLen = 0;
  state_.ColPos = 0;
}

bool Scanner::NextLine() {
  DecoderState& s = state_;
  // The text and the scanner values are worked on in locals: every character written back
  // into the buffer could otherwise alias them.
  char* const text = buffer_.Text.data();
  const size_t length = buffer_.Length;
  size_t pos = static_cast<size_t>(s.ScanPos) + s.LineLen;
  int16_t line_no = s.LineNo;
  while (pos < length) {
    const char c = text[pos];
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    if (c == '\r') ++line_no;
    ++pos;
  }
  s.ScanPos = static_cast<uint16_t>(pos);
  s.LineNo = line_no;
  s.LineLen = 0;
  if (pos >= length) return false;

  // The line ends before a CR or at the end of the text; of a longer line 81 characters are
  // taken, and cleaned, before it is refused.
  char* const line = text + pos;
  const size_t look = std::min(length - pos, static_cast<size_t>(MaxLineLength) + 1);
  const void* cr = std::memchr(line, '\r', look);
  const size_t n = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - line) : look;
  int invalid = 0;
  char collected[5];
  for (size_t i = 0; i < n; ++i) {
    // Eight blanks, figures or "/" in a row, the bulk of any telegram, stay as they are.
    if (n - i >= 8 && FiguresAndBlanks(line + i).all) {
      i += 7;
      continue;
    }
    char form = CleanForms[static_cast<unsigned char>(line[i])];
    if (s.Pilot && IsPilotLetter(line[i])) form = 'P';  // a PILOT report's part name
    if (form == 0) {
      if (invalid < 5) collected[invalid] = line[i];
      ++invalid;
      line[i] = ' ';
    } else {
      line[i] = form;
    }
  }
  s.LineLen = static_cast<uint8_t>(n);
  if (n > static_cast<size_t>(MaxLineLength)) {
    ProtocolLine(std::string("Превышена допустимая длина строки "_cp) + FormatInt(s.LineNo + 1));
    s.FaultFlag = true;
    return true;
  }
  if (invalid > 0) {
    ProtocolLine(std::string("Недопустимый символ "_cp) + FormatInt(s.LineNo + 1) + " " +
                 std::string(collected, static_cast<size_t>(invalid < 5 ? invalid : 5)) +
                 (invalid > 5 ? ".." : ""));
  }
  return true;
}

bool Scanner::NextGroup(bool strict) {
  DecoderState& s = state_;
  if (s.LineLen > MaxLineLength) return false;
  // The group is built in locals and handed to CurrentGroup and ColPos before every return and
  // every fault line.
  char group[5];
  size_t size = 0;
  bool letters = false;
  bool equals = false;
  int col = s.ColPos;
  auto keep = [&] {
    s.ColPos = static_cast<int16_t>(col);
    s.CurrentGroup.Assign(std::string_view(group, size));
  };
  auto fault = [&] {
    keep();
    GroupFault("Ошибка в группе"_cp);
    return false;
  };
  // The current line in the buffer. NextLine keeps it within Length; checked once here.
  const char* line = buffer_.Text.data() + s.ScanPos;
  int line_len = std::min<int>(s.LineLen, buffer_.Length - s.ScanPos);
  for (;;) {
    if (col >= line_len) {
      // A line found too long ends the text here, even before its first group is complete.
      if (s.LineLen > MaxLineLength || s.ScanPos + s.LineLen >= buffer_.Length) {
        keep();
        return false;
      }
      const bool more = NextLine();
      col = 0;
      if (!more) {
        keep();
        return false;
      }
      line = buffer_.Text.data() + s.ScanPos;
      line_len = s.LineLen;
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
        s.Pilot && c == 'P' ? CharKind::Letter : CharKinds[static_cast<unsigned char>(c)];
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
  if (!strict || size == 5) return true;
  if (equals) return false;
  return fault();  // four letters where five characters are due
}

void Scanner::GroupFault(std::string_view message) {
  state_.FaultFlag = true;
  // The line is made only for a protocol that keeps it.
  if (!protocol_.Kept()) return;
  const DecoderState& s = state_;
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
  padded(s.CurrentGroup.View(), 6);
  put(" Стр:"_cp);
  at += FormatScaledTo(at, s.LineNo + 1, 3, 0);
  put(" Кол:"_cp);
  at += FormatScaledTo(at, s.ColPos - 4, 3, 0);
  padded(PartName(s.PartIndex, s.Pilot), 5);
  std::string line;
  line.reserve(message.size() + static_cast<size_t>(at - fields));
  line.append(message).append(fields, static_cast<size_t>(at - fields));
  protocol_.WriteLine(line);
}

void Scanner::ProtocolLine(std::string_view text) {
  protocol_.WriteLine(text);
}

void Scanner::SaveScanPosition() {
  DecoderState& s = state_;
  s.Bookmark = ScanBookmark{s.ColPos, s.ScanPos, s.LineNo, s.LineLen, s.FaultFlag};
}

void Scanner::RestoreScanPosition() {
  DecoderState& s = state_;
  s.ColPos = s.Bookmark.ColPos;
  s.ScanPos = s.Bookmark.ScanPos;
  s.LineNo = s.Bookmark.LineNo;
  s.LineLen = s.Bookmark.LineLen;
  s.FaultFlag = s.Bookmark.FaultFlag;
}

}  // namespace zontal
