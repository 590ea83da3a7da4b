// The operator's settings, kept in memory while the program runs and never stored.
#pragma once

#include <cstdint>
#include <string>

namespace zontal {

struct Settings {
  bool ResultsOutput = true;  // the decoding driver writes the whole record to Observations
  bool AutoEdit = false;      // every collected telegram goes to the editor undecoded
  bool Pauses = false;        // the selection run stops after every stored telegram
  bool Strict31313 = false;   // a missing or incomplete section 31313 is a fault
  std::string DbrDirectory;   // at most 128 characters; only its dialog uses it
  uint8_t ExportFormats = 0;  // the export files written when a term is saved (ExportSet)
};

}  // namespace zontal
