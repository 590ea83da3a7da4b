// Cuts the telegram text into code groups and writes the decoder's lines to the Protocol: plain
// lines, and fault lines naming the group, its line and column and the part.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "decode/sounding_record.h"
#include "decode/telegram_buffer.h"
#include "ports/text_output.h"

namespace zontal {

inline constexpr int MaxLineLength = 80;

// The letter P of a PILOT report's part name: Latin, or keyed as Cyrillic Р or П.
constexpr bool IsPilotLetter(char c) {
  return c == 'P' || c == '\x90' || c == '\x8F';
}

// A saved scanner position.
struct ScanBookmark {
  int16_t ColPos = 0;
  uint16_t ScanPos = 0;
  int16_t LineNo = 0;
  uint8_t LineLen = 0;
  bool FaultFlag = false;
};

// A group read and where it stands, as a fault line names it.
struct GroupPlace {
  FixedString<5> Group;
  int16_t ColPos = 0;  // the column after the group
  int16_t LineNo = 0;
};

class Scanner {
 public:
  // `pilot`: the text is a PILOT report, whose part names begin with PP. `part`: the part that
  // fault lines name until SetPart.
  Scanner(TelegramBuffer& buffer, TextOutput& protocol, bool pilot = false, uint8_t part = 0)
      : buffer_(buffer), protocol_(protocol), pilot_(pilot), part_(part) {}

  // Reads the next group and returns it, the current group until the next read. Not strict: a
  // group of four letters, five other characters, or "=". Strict: only five characters; "="
  // returns none without a fault. None at the end of the text and after any fault.
  std::optional<std::string_view> NextGroup(bool strict);
  // The group read last, also after a fault.
  std::string_view Group() const { return current_.View(); }
  // The part that fault lines name (PartIndex 0..3).
  void SetPart(uint8_t part) { part_ = part; }
  // One fault line to the Protocol; raises the fault flag.
  void GroupFault(std::string_view message);
  // One plain line to the Protocol.
  void ProtocolLine(std::string_view text);
  // A fault was reported in this text (a fault line, or a line too long).
  bool Faulted() const { return fault_; }
  // CR characters passed; fault lines show LineNo + 1.
  int16_t LineNo() const { return line_no_; }
  void SaveScanPosition();
  void RestoreScanPosition();
  // The group read last and where it stands; ReturnTo stands at such a group again, so that
  // fault lines name it, until the place read last is returned to.
  GroupPlace Place() const { return {current_, col_pos_, line_no_}; }
  void ReturnTo(const GroupPlace& place);

 private:
  // Moves to the next line, replacing look-alike letters and blanking invalid characters in the
  // buffer; false when the text is exhausted.
  bool NextLine();

  TelegramBuffer& buffer_;
  TextOutput& protocol_;
  bool pilot_;
  uint8_t part_;
  uint16_t scan_pos_ = 0;  // index in Text of the current line's first character
  int16_t line_no_ = 0;
  uint8_t line_len_ = 0;  // length of the current line, at most 81
  int16_t col_pos_ = 0;   // index within the line of the next character to read
  FixedString<5> current_;
  ScanBookmark bookmark_;
  bool fault_ = false;
};

}  // namespace zontal
