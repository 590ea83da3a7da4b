#include "decode/scanner.h"

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr CharSet AllowedChars("\t /0123456789=ABCDT");
constexpr CharSet GroupChars("/0123456789ABCDT");
constexpr CharSet LetterChars("ABCDT");

// Cyrillic capitals keyed in place of the Latin letters of the code.
char LatinLookAlike(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x80:
      return 'A';
    case 0x81:
      return 'B';
    case 0x84:
      return 'D';
    case 0x92:
      return 'T';
    case 0x96:
      return 'C';
    default:
      return c;
  }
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
  const uint16_t length = buffer_.Length;
  s.ScanPos = static_cast<uint16_t>(s.ScanPos + s.LineLen);
  while (s.ScanPos < length) {
    char c = buffer_.Text[s.ScanPos];
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    if (c == '\r') ++s.LineNo;
    ++s.ScanPos;
  }
  s.LineLen = 0;
  if (s.ScanPos >= length) return false;

  int invalid = 0;
  std::string collected;
  while (s.ScanPos + s.LineLen < length) {
    char& c = buffer_.Text[s.ScanPos + s.LineLen];
    ++s.LineLen;
    c = LatinLookAlike(c);
    if (!AllowedChars.Contains(c)) {
      if (invalid < 5) collected.push_back(c);
      ++invalid;
      c = ' ';
    }
    if (s.LineLen > MaxLineLength) {
      ProtocolLine(std::string("Превышена допустимая длина строки "_cp) + FormatInt(s.LineNo + 1));
      s.FaultFlag = true;
      return true;
    }
    if (At(s.ScanPos + s.LineLen) == '\r') break;
  }
  if (invalid > 0) {
    ProtocolLine(std::string("Недопустимый символ "_cp) + FormatInt(s.LineNo + 1) + " " +
                 collected + (invalid > 5 ? ".." : ""));
  }
  return true;
}

bool Scanner::NextGroup(bool strict) {
  DecoderState& s = state_;
  if (s.LineLen > MaxLineLength) return false;
  s.CurrentGroup.Clear();
  bool letters = false;
  for (;;) {
    if (s.ColPos >= s.LineLen) {
      // A line found too long ends the text here, even before its first group is complete.
      if (s.LineLen > MaxLineLength) return false;
      if (s.ScanPos + s.LineLen >= buffer_.Length) return false;
      bool more = NextLine();
      s.ColPos = 0;
      if (!more) return false;
    }
    char c = At(static_cast<size_t>(s.ScanPos) + static_cast<size_t>(s.ColPos));
    ++s.ColPos;
    if (GroupChars.Contains(c)) {
      if (LetterChars.Contains(c)) {
        if (!letters && !s.CurrentGroup.Empty()) {
          GroupFault("Ошибка в группе"_cp);
          return false;
        }
        letters = true;
      } else if (letters) {
        GroupFault("Ошибка в группе"_cp);
        return false;
      }
      s.CurrentGroup.Append(c);
    } else if (c == '=') {
      if (!s.CurrentGroup.Empty()) {
        GroupFault("Ошибка в группе"_cp);
        return false;
      }
      s.CurrentGroup.Assign("=");
    }
    const size_t size = s.CurrentGroup.Size();
    if ((letters && size == 4) || (!letters && size == 5) || s.CurrentGroup == "=") break;
  }
  if (!strict) return true;
  if (s.CurrentGroup.Size() == 5) return true;
  if (s.CurrentGroup == "=") return false;
  GroupFault("Ошибка в группе"_cp);
  return false;
}

void Scanner::GroupFault(std::string_view message) {
  const DecoderState& s = state_;
  std::string line(message);
  line += PadLeft(s.CurrentGroup.View(), ' ', 6);
  line += " Стр:"_cp;
  line += PadLeft(FormatInt(s.LineNo + 1), ' ', 3);
  line += " Кол:"_cp;
  line += PadLeft(FormatInt(s.ColPos - 4), ' ', 3);
  line += PadLeft(PartName(s.PartIndex), ' ', 5);
  protocol_.WriteLine(line);
  state_.FaultFlag = true;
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
