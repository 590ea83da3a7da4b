// The operator's settings. The interactive program keeps them between runs in its settings
// file (util/settings_file.h).
#pragma once

#include <cstdint>
#include <string>

#include "ports/export_formats.h"

namespace zontal {

struct Settings {
  bool ResultsOutput = true;  // the decoding driver writes the whole record to Observations
  bool AutoEdit = false;      // every collected telegram goes to the editor undecoded
  bool Pauses = false;        // the selection run stops after every stored telegram
  bool Strict31313 = false;   // a missing or incomplete section 31313 is a fault
  std::string DbrDirectory;   // at most 128 characters; only its dialog uses it
  // Files of GTS bulletins: framing lines, short NIL forms and index-first headings are taken
  // without a question, and a record holds up to 255 levels.
  bool Bulletins = false;
  bool Hydrostatic = false;     // the hydrostatic check of the standard levels
  ExportSet ExportFormats = 0;  // the export files written when a term is saved

  bool operator==(const Settings&) const = default;
};

}  // namespace zontal
