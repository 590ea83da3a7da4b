// Puts one decoded level into the sounding record: one element per pressure, ordered by
// decreasing pressure; a pressure already there is merged field by field, and the operator
// decides where the stored and the new value disagree. Levels are added only here, and
// pressures are positive, so the elements always stand by strictly decreasing pressure.
#pragma once

#include <cstdint>

#include "decode/scanner.h"
#include "decode/sounding_record.h"
#include "util/operator.h"

namespace zontal {

class LevelStore {
 public:
  // `level_limit`: the levels the record may reach, ClassicLevelLimit or, with the bulletin
  // setting, MaxLevels.
  LevelStore(Scanner& scanner, SoundingRecord& sounding, MessageBoxes& boxes,
             int level_limit = ClassicLevelLimit)
      : scanner_(scanner), sounding_(sounding), boxes_(boxes), level_limit_(level_limit) {}

  // Stores `values` as a level of the given kinds (LevelKind bits). Never stops the part; its
  // faults go through GroupFault.
  void StoreLevel(const DecodedLevel& values, uint8_t kinds);

 private:
  void Merge(SoundingLevel& level, const DecodedLevel& values, uint8_t kinds);

  Scanner& scanner_;
  SoundingRecord& sounding_;
  MessageBoxes& boxes_;
  int level_limit_;
  int last_stored_ = 0;  // the element that the last level went into or merged with; 0: none
};

}  // namespace zontal
