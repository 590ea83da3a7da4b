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
  int i = 1;
  if (r.LevelCount > 0) {
    // The first element at or below the new pressure among all but the last; none: the last.
    // The elements stand by strictly decreasing pressure, so a binary search finds it.
    const auto above = [&](const SoundingLevel& level) { return level.Pressure > values.Pressure; };
    const auto first =
        std::partition_point(r.Levels.begin(), r.Levels.begin() + (r.LevelCount - 1), above);
    i = 1 + static_cast<int>(first - r.Levels.begin());
    if (r.Level(i).Pressure == values.Pressure) {
      Merge(r.Level(i), values, kinds);
      return;
    }
    if (r.LevelCount >= level_limit_) {
      scanner_.GroupFault("Слишком много уровней в телеграмме"_cp);
      return;
    }
    if (r.Level(i).Pressure > values.Pressure) {
      i = r.LevelCount + 1;
    } else {
      // LevelCount is below the limit, so below MaxLevels, here: the last element moves into a free
      // place.
      auto first = r.Levels.begin() + (i - 1);
      std::copy_backward(first, r.Levels.begin() + r.LevelCount,
                         r.Levels.begin() + r.LevelCount + 1);
    }
  }
  ++r.LevelCount;
  SoundingLevel& level = r.Level(i);
  level.Pressure = static_cast<uint16_t>(values.Pressure);
  level.Temperature = values.Temperature;
  level.DewDepression = values.DewDepression;
  level.Height = values.Height;
  level.WindDir = values.WindDir;
  level.WindSpeed = values.WindSpeed;
  level.Flags = kinds;
}

Answer LevelStore::Ask(const std::string& question) {
  if (answers_ != nullptr) {
    for (const auto& [asked, answer] : answers_->Given) {
      if (asked == question) return answer;
    }
  }
  const Answer answer = boxes_.MessageBox(BoxKind::Confirmation, question, mbOKCancel);
  if (answers_ != nullptr) answers_->Given.emplace_back(question, answer);
  return answer;
}

void LevelStore::Merge(SoundingLevel& level, const DecodedLevel& values, uint8_t kinds) {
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
  level.Flags = static_cast<uint8_t>(level.Flags | kinds);
}

}  // namespace zontal
