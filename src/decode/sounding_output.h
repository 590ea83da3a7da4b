// The outputs written with each saved sounding beside its result file (exports, diagrams): the
// program wires them into the selection run, which asks each for its files at every save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/sounding_record.h"
#include "util/dates.h"

namespace zontal {

// One sounding whose result file has just joined the batch of its term.
struct SavedSounding {
  const SoundingRecord& Record;
  int32_t Index;                      // the station's index
  std::string_view Name;              // the catalogue's name of the station, as stored
  DayNumber Date;                     // the term's date
  uint8_t HourIndex;                  // and its hour index (hour / 6)
  std::string_view StationDirectory;  // where the result file stands
  std::string_view Stem;              // YYMMDDHH, the result file's name without ".TXT"
};

// One file of an output: its name and bytes, or why it cannot be written (Error, an errno, or
// Reason, a text); a failure may stand for several files (Count).
struct OutputFile {
  std::string Name;
  std::string Bytes;
  int Error = 0;
  std::string Reason;
  int Count = 1;
};

class SoundingOutput {
 public:
  virtual ~SoundingOutput() = default;
  // False when the output writes nothing at this save.
  virtual bool Writes() const = 0;
  // The files of `sounding`, in the order they are written; always replacing earlier ones.
  virtual std::vector<OutputFile> FilesOf(const SavedSounding& sounding) = 0;
};

}  // namespace zontal
