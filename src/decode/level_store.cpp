#include "decode/level_store.h"

#include <algorithm>
#include <string>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

// One value field of a level, in the order in which the fields are merged.
struct MergeField {
  int16_t SoundingLevel::*stored;
  int16_t DecodedLevel::*fresh;
  std::string_view label;
  uint8_t passed_over;  // kinds of level that do not carry the value
  int shown_offset;     // subtracted from both values in the texts
  int step;             // one reporting step of the value
};

constexpr MergeField MergeTable[] = {
    {&SoundingLevel::Temperature, &DecodedLevel::Temperature, "T", lfSigWind | lfMaxWind, 1000, 2},
    {&SoundingLevel::DewDepression, &DecodedLevel::DewDepression, "dD", lfSigWind | lfMaxWind, 0,
     1},
    {&SoundingLevel::Height, &DecodedLevel::Height, "H",
     lfSigTemp | lfSigWind | lfTropopause | lfMaxWind, 0, 5},
    {&SoundingLevel::WindDir, &DecodedLevel::WindDir, "D", lfSigTemp, 0, 5},
    {&SoundingLevel::WindSpeed, &DecodedLevel::WindSpeed, "V", lfSigTemp, 0, 1},
};

// The speed as coded goes with the speed it gave, so the level keeps the coded speed of the
// group whose speed it holds.
void TakeCodedSpeed(SoundingLevel& level, const DecodedLevel& values) {
  const bool same = !IsMissing(level.WindSpeed) && level.WindSpeed == values.WindSpeed;
  level.CodedSpeed = same ? values.CodedSpeed : NoValue;
  level.CodedUnit = same ? values.CodedUnit : SpeedUnit::Unknown;
}

// True when two values of `field` lie within one reporting step of each other. A dew-point
// depression above 5 degrees is coded in whole degrees; directions go round at 360.
bool WithinOneStep(const MergeField& field, int a, int b) {
  int difference = a > b ? a - b : b - a;
  int step = field.step;
  if (field.stored == &SoundingLevel::DewDepression && (a > 50 || b > 50)) step = 10;
  if (field.stored == &SoundingLevel::WindDir && difference > 180) difference = 360 - difference;
  return difference <= step;
}

// Kinds that part A or C gives: a standard surface, or the surface of part A.
bool FromStandardPart(uint8_t kinds) {
  return (kinds & lfStandard) != 0 || (kinds & (lfSurface | lfSigTemp | lfSigWind)) == lfSurface;
}

}  // namespace

void LevelStore::StoreLevel(const DecodedLevel& values, uint8_t kinds) {
  SoundingRecord& r = sounding_;
  int i = r.LevelCount + 1;  // where the level goes: after the last unless found otherwise
  if (r.LevelCount > 0 && r.Level(r.LevelCount).Pressure <= values.Pressure) {
    // Not below the last level. The elements stand by strictly decreasing pressure: the first
    // one at or below the new pressure is looked for after the level stored last when that one
    // lies above (a part's levels come downwards, mostly just past the last one), the next few
    // one by one, then by a binary search.
    const auto above = [&](const SoundingLevel& level) { return level.Pressure > values.Pressure; };
    const auto end = r.Levels.begin() + r.LevelCount;
    auto first = r.Levels.begin();
    if (last_stored_ >= 1 && last_stored_ <= r.LevelCount &&
        r.Level(last_stored_).Pressure > values.Pressure) {
      first += last_stored_;
      for (int step = 0; step < 4 && first != end && above(*first); ++step)
        ++first;
    }
    if (first != end && above(*first)) first = std::partition_point(first + 1, end, above);
    i = 1 + static_cast<int>(first - r.Levels.begin());
    if (r.Level(i).Pressure == values.Pressure) {
      last_stored_ = i;
      Merge(r.Level(i), values, kinds);
      return;
    }
  }
  if (r.LevelCount >= level_limit_) {
    scanner_.GroupFault("Слишком много уровней в телеграмме"_cp);
    return;
  }
  if (i <= r.LevelCount) {
    // LevelCount is below the limit, so below MaxLevels, here: the elements from i on move up
    // by one into a free place.
    const auto first = r.Levels.begin() + (i - 1);
    std::copy_backward(first, r.Levels.begin() + r.LevelCount, r.Levels.begin() + r.LevelCount + 1);
  }
  ++r.LevelCount;
  last_stored_ = i;
  SoundingLevel& level = r.Level(i);
  level.Pressure = static_cast<uint16_t>(values.Pressure);
  level.Temperature = values.Temperature;
  level.DewDepression = values.DewDepression;
  level.Height = values.Height;
  level.WindDir = values.WindDir;
  level.WindSpeed = values.WindSpeed;
  level.Flags = kinds;
  TakeCodedSpeed(level, values);
}

Answer LevelStore::Ask(const std::string& question) {
  if (answers_ != nullptr) {
    for (const auto& [asked, answer] : answers_->Given) {
      if (asked == question) return answer;
    }
  }
  const Answer answer = boxes_.Ask(Question::LevelConflict, question, mbOKCancel);
  if (answers_ != nullptr) answers_->Given.emplace_back(question, answer);
  return answer;
}

void LevelStore::Merge(SoundingLevel& level, const DecodedLevel& values, uint8_t kinds) {
  const int16_t speed_before = level.WindSpeed;
  for (const MergeField& field : MergeTable) {
    int16_t& stored = level.*field.stored;
    const int16_t fresh = values.*field.fresh;
    if (IsMissing(stored)) {
      stored = fresh;
    } else if (IsMissing(fresh)) {
      // A value the new report does not give is no conflict and never replaces one.
    } else if (stored == fresh || (kinds & field.passed_over) != 0) {
      // Nothing to merge.
    } else if (rules_.Replace) {
      stored = fresh;
    } else if (rules_.WithinStep && WithinOneStep(field, stored, fresh)) {
      if (FromStandardPart(kinds) && !FromStandardPart(level.Flags)) stored = fresh;
    } else {
      const std::string pressure = FormatScaled(level.Pressure, 6, 1);
      const std::string was = FormatInt(stored - field.shown_offset);
      std::string text;
      text.reserve(32);  // either text: the pressure, the label and two short numbers
      text.append(pressure).append("?").append(field.label).append(" ").append(was);
      text.append("<=").append(FormatInt(fresh - field.shown_offset));
      if (Ask(text) == Answer::OK) {
        stored = fresh;
      } else {
        text.assign(pressure).append(field.label).append("<>").append(was);
        scanner_.GroupFault(text);
      }
    }
  }
  if (level.WindSpeed != speed_before) TakeCodedSpeed(level, values);
  level.Flags = static_cast<uint8_t>(level.Flags | kinds);
}

}  // namespace zontal
