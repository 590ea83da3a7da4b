// Puts one decoded level into the sounding record: one element per pressure, ordered by
// decreasing pressure; a pressure already there is merged field by field, and the operator
// decides where the stored and the new value disagree. Levels are added only here, and
// pressures are positive, so the elements always stand by strictly decreasing pressure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "decode/scanner.h"
#include "decode/sounding_record.h"
#include "ports/operator.h"

namespace zontal {

// How the values of a pressure already stored are merged, beyond the merge table.
struct MergeRules {
  // Values that differ by one reporting step (0.2 degrees in T, one step of the dew-point
  // depression, 5 degrees or 1 unit of wind, 5 m of height) are no conflict: the value of
  // the standard part (A or C) is kept. The bulletin setting.
  bool WithinStep = false;
  // The new report corrects the earlier one (a CCx bulletin): its values replace the stored
  // ones without a question.
  bool Replace = false;
};

// The operator's answers to the conflict questions of one telegram, by question: decoding the
// same telegram again asks none of them a second time.
struct ConflictAnswers {
  std::vector<std::pair<std::string, Answer>> Given;
  void Clear() { Given.clear(); }
};

class LevelStore {
 public:
  // `level_limit`: the levels the record may reach, ClassicLevelLimit or, with the bulletin
  // setting, MaxLevels.
  LevelStore(Scanner& scanner, SoundingRecord& sounding, MessageBoxes& boxes,
             int level_limit = ClassicLevelLimit, MergeRules rules = {},
             ConflictAnswers* answers = nullptr)
      : scanner_(scanner),
        sounding_(sounding),
        boxes_(boxes),
        level_limit_(level_limit),
        rules_(rules),
        answers_(answers) {}

  // Stores `values` as a level of the given kinds (LevelKind bits). Never stops the part; its
  // faults go through GroupFault.
  void StoreLevel(const DecodedLevel& values, uint8_t kinds);

 private:
  void Merge(SoundingLevel& level, const DecodedLevel& values, uint8_t kinds);
  // The operator's answer to `question`, or the one given before for this telegram.
  Answer Ask(const std::string& question);

  Scanner& scanner_;
  SoundingRecord& sounding_;
  MessageBoxes& boxes_;
  int level_limit_;
  MergeRules rules_;
  ConflictAnswers* answers_;
  int last_stored_ = 0;  // the element that the last level went into or merged with; 0: none
};

}  // namespace zontal
