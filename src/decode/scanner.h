// Cuts the telegram text into code groups and writes the decoder's lines to the Protocol: plain
// lines, and fault lines naming the group, its line and column and the part.
#pragma once

#include <string_view>

#include "decode/sounding_record.h"
#include "decode/telegram_buffer.h"
#include "util/text_output.h"

namespace zontal {

inline constexpr int MaxLineLength = 80;

// The letter P of a PILOT report's part name: Latin, or keyed as Cyrillic Р or П.
constexpr bool IsPilotLetter(char c) {
  return c == 'P' || c == '\x90' || c == '\x8F';
}

class Scanner {
 public:
  Scanner(DecoderState& state, TelegramBuffer& buffer, TextOutput& protocol)
      : state_(state), buffer_(buffer), protocol_(protocol) {}

  // Back to the start of the text: ScanPos, LineNo, LineLen and ColPos 0.
  void Reset();
  // Reads the next group into CurrentGroup. Not strict: a group of four letters, five other
  // characters, or "=". Strict: only five characters; "=" returns false without a fault.
  // False at the end of the text and after any fault.
  bool NextGroup(bool strict);
  // One fault line to the Protocol; raises FaultFlag.
  void GroupFault(std::string_view message);
  // One plain line to the Protocol.
  void ProtocolLine(std::string_view text);
  void SaveScanPosition();
  void RestoreScanPosition();

 private:
  // Moves to the next line, replacing look-alike letters and blanking invalid characters in the
  // buffer; false when the text is exhausted.
  bool NextLine();

  DecoderState& state_;
  TelegramBuffer& buffer_;
  TextOutput& protocol_;
};

}  // namespace zontal
