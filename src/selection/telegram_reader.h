// The telegram file, read line by line and streamed (never held whole), and the normalised form
// of its lines in which only the characters that a TEMP telegram can hold survive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ports/text_output.h"

namespace zontal {

// Longest raw and normalised line; a longer line loses the rest.
inline constexpr size_t MaxTelegramLine = 255;

// The normalised form of a raw line: letters in capitals (Latin and Cyrillic), runs of blanks
// and control characters as one blank (never as the first or second character), "#" for every
// character that no telegram may contain. Into `line`, whose room is kept from line to line.
void NormaliseLine(std::string_view raw, std::string& line);
inline std::string NormaliseLine(std::string_view raw) {
  std::string line;
  NormaliseLine(raw, line);
  return line;
}

// True for a line of five-figure groups ("0"-"9" and "/") separated by single blanks, the last
// group possibly shorter, "=" allowed right after a blank or a complete group; at most 200
// characters.
bool IsGroupLine(std::string_view s);

class TelegramReader {
 public:
  TelegramReader() = default;
  ~TelegramReader();
  TelegramReader(const TelegramReader&) = delete;
  TelegramReader& operator=(const TelegramReader&) = delete;

  // Opens `path` (in the system's encoding) for reading, closing the file open before; false,
  // with errno set and the old file kept, when it cannot.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Moves past every character of code 32 or below; true when the file is at its end (code 26
  // ends it too), or when reading failed (Failed()).
  bool AtEnd();
  bool Failed() const { return error_ != 0; }

  // Reads lines until one normalises to at least 5 characters, or the rest of the file is
  // blank; shows every line read in `source_text` except those beginning with code 149 (Ха).
  // Leaves the normalised line in `current_line` (shorter than 5 characters only at the end of
  // the file). False when reading failed.
  bool ReadTelegramLine(std::string& current_line, TextOutput& source_text);

  // The next line as read: ended by CR LF, CR or LF, or code 26; a line of UTF-8 beyond ASCII
  // converted to code page 866; cut to 255 characters. Callers test AtEnd() first. `raw` views
  // the read buffer itself when the line lies whole in it, and stays valid until the next read.
  bool ReadRawLine(std::string_view& raw);

 private:
  // The next byte, or -1 at the end of the file or on a failure.
  int Peek();
  bool Refill();

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t len_ = 0;
  bool ended_ = false;     // end of the file or code 26 met
  bool at_start_ = false;  // nothing read yet: a UTF-8 byte-order mark is passed over
  int error_ = 0;
  std::string held_;  // the first bytes of a line that crosses the end of the buffer
  std::string raw_;   // a line converted from UTF-8
};

}  // namespace zontal
