// Result files read back: the date line "dd/mm/yy-HH" and the sounding's text, as the program
// writes them, into the term and the record, so that an archive of result files can be
// exported.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "decode/sounding_record.h"
#include "export/export.h"

namespace zontal {

// A line that is not what the program writes: its number from 1 and the reason (UTF-8).
struct ResultTextError : std::runtime_error {
  ResultTextError(int line, const std::string& reason) : std::runtime_error(reason), Line(line) {}
  int Line;
};

// One date line and the sounding that follows it. Appending to a result file adds groups.
struct ResultGroup {
  ExportTerm Term;
  SoundingRecord Record;
};

// Every group of the text, in file order (CR LF or LF line ends). A two-figure year is read by
// FullYear (util/dates.h), as the terms were written. Throws ResultTextError.
std::vector<ResultGroup> ReadResultText(std::string_view text);

}  // namespace zontal
