// The TEMP decoder: decodes a telegram's text into a sounding record, writing fault lines to
// the Protocol and the decoded sounding to Observations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/group_decoders.h"
#include "decode/hydrostatic.h"
#include "decode/level_store.h"
#include "decode/part_decoders.h"
#include "decode/scanner.h"
#include "decode/sounding_record.h"
#include "decode/telegram_buffer.h"
#include "ports/operator.h"
#include "ports/settings.h"
#include "ports/text_output.h"

namespace zontal {

// What the decoder learns from outside about the telegram: its station (from the catalogue)
// and the term of its heading.
struct TelegramContext {
  int32_t StationIndex = 0;  // the primary index of the telegram's station; 0 for none
  std::string StationName;   // code page 866; empty for none
  int16_t Day = 0;           // the heading's day, as the term context holds it
  int16_t Month = 0;
  int16_t Year = 0;           // four figures
  uint8_t HourIndex = 0;      // 0..3: 00, 06, 12, 18 UTC
  int16_t StationHeight = 0;  // metres; the height of the surface levels of parts A and B
  // The telegram corrects the earlier report of its station, part and term: its values
  // replace the stored ones without a question.
  bool Correction = false;
  // Answers already given to this telegram's conflict questions, kept here for a decoding
  // of it again; none: every conflict is asked.
  ConflictAnswers* Answers = nullptr;
};

// What one decoding found.
struct Decoding {
  bool Clean = false;        // the record holds at least one level and no fault was reported
  int16_t Levels = 0;        // the levels of the record after it
  bool FaultFlag = false;    // a fault was reported
  int16_t MaxSpeedSeen = 0;  // the highest wind speed of the part, as coded
  int16_t MaxWindCount = 0;  // the maximum winds read
  // The part read and what its identification groups said; without a part name, the part
  // that the fault lines named.
  PartHeader Header;
};

class Decoder {
 public:
  // `boxes` answers the level store's questions about conflicting values; `settings` gives
  // ResultsOutput and Strict31313.
  Decoder(const Settings& settings, TextOutput& protocol, TextOutput& observations,
          MessageBoxes& boxes);

  // Decodes `telegram` into `record`, which keeps what earlier parts of the sounding put
  // there. The scanner replaces look-alike letters and blanks invalid characters of the text
  // in place, as it reads it.
  Decoding Decode(TelegramBuffer& telegram, const TelegramContext& context, SoundingRecord& record);

  // What carries over from one decoding to the next: the surface pressure, which a part B
  // without one keeps.
  int16_t& SurfacePressure() { return surface_pressure_; }

  // The hydrostatic warnings written since the decoder was made, and the suspects of the last
  // decoding (levels and layers, by pressure).
  int HydrostaticWarnings() const { return hydrostatic_warnings_; }
  const std::vector<HydroFinding>& HydrostaticSuspects() const { return hydrostatic_suspects_; }

 private:
  const Settings& settings_;
  TextOutput& protocol_;
  TextOutput& observations_;
  MessageBoxes& boxes_;
  // The part of the last telegram whose part name was read: the fault lines of a telegram
  // before its part name name it.
  uint8_t last_part_ = 0;
  int16_t surface_pressure_ = 0;
  int hydrostatic_warnings_ = 0;
  std::vector<HydroFinding> hydrostatic_suspects_;

  // The hydrostatic check of `record` after part `part`, its warnings through `scanner`.
  void CheckHydrostaticLevels(Scanner& scanner, const SoundingRecord& record, int part,
                              bool station_known);
};

// Writes `record` as text: the header line (continuing the line the caller left open), the
// shear lines and the level lines. A failed write ends the program (ProgramExit with the
// output's error number).
void WriteSounding(TextOutput& out, const SoundingRecord& record);

}  // namespace zontal
