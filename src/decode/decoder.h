// The TEMP decoder: decodes the telegram in its buffer into its current sounding record,
// writing fault lines to the Protocol and the decoded sounding to Observations.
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
#include "util/operator.h"
#include "util/settings.h"
#include "util/text_output.h"

namespace zontal {

// What the decoder learns from outside about the telegram: its station (from the catalogue)
// and the term of its heading.
struct TelegramContext {
  int32_t StationIndex = 0;  // the primary index of the telegram's station; 0 for none
  std::string StationName;   // code page 866; empty for none
  int16_t Day = 0;           // the heading's day, as the term context holds it
  int16_t Month = 0;
  int16_t Year = 0;       // four figures
  uint8_t HourIndex = 0;  // 0..3: 00, 06, 12, 18 UTC
};

class Decoder {
 public:
  // `boxes` answers the level store's questions about conflicting values; `commands` is told to
  // enable the edit command at the start of every decoding; `settings` gives ResultsOutput and
  // Strict31313.
  Decoder(const Settings& settings, TextOutput& protocol, TextOutput& observations,
          MessageBoxes& boxes, Commands& commands);
  // Its pieces refer to its own state: not copied.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  TelegramBuffer& Buffer() { return buffer_; }
  SoundingRecord& CurrentSounding() { return sounding_; }
  const SoundingRecord& CurrentSounding() const { return sounding_; }
  DecoderState& State() { return state_; }
  const DecoderState& State() const { return state_; }

  // Decodes Buffer() into CurrentSounding(); true when the record holds at least one level and
  // no fault was reported.
  bool DecodeTelegram(const TelegramContext& context);

  // The hydrostatic warnings written since the decoder was made, and the suspects of the last
  // decoding (levels and layers, by pressure).
  int HydrostaticWarnings() const { return hydrostatic_warnings_; }
  const std::vector<HydroFinding>& HydrostaticSuspects() const { return hydrostatic_suspects_; }

 private:
  const Settings& settings_;
  TextOutput& protocol_;
  TextOutput& observations_;
  MessageBoxes& boxes_;
  Commands& commands_;
  DecoderState state_;
  TelegramBuffer buffer_;
  SoundingRecord sounding_;
  Scanner scanner_{state_, buffer_, protocol_};
  GroupDecoders groups_{state_, scanner_};
  LevelStore store_{state_, scanner_, sounding_, boxes_};
  PartDecoders parts_{state_, scanner_, sounding_, groups_, store_};
  int hydrostatic_warnings_ = 0;
  std::vector<HydroFinding> hydrostatic_suspects_;

  void CheckHydrostaticLevels(int part, bool station_known);
};

// Writes `record` as text: the header line (continuing the line the caller left open), the
// shear lines and the level lines. A failed write ends the program (ProgramExit with the
// output's error number).
void WriteSounding(TextOutput& out, const SoundingRecord& record);

}  // namespace zontal
