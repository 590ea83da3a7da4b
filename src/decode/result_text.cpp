#include <string>

#include "decode/decoder.h"
#include "util/error_reporting.h"
#include "util/strings.h"

namespace zontal {

namespace {

// Ends the program on a failed write, as any unhandled output failure does.
void CheckOutput(const TextOutput& out) {
  if (out.Error() != 0) throw ProgramExit{out.Error()};
}

// A blank, then a level value in its field, or the field's asterisk when missing.
void AppendValue(std::string& line, bool missing, int value, int width, int places) {
  line += ' ';
  if (missing) {
    line.append(static_cast<size_t>(width - 1), ' ');
    line += '*';
  } else {
    line += FormatScaled(value, width, places);
  }
}

}  // namespace

void WriteSounding(TextOutput& out, const SoundingRecord& record) {
  std::string line;
  const std::pair<char, const FixedString<5>*> header[] = {
      {'i', &record.InstrumentGroup}, {'t', &record.LaunchTimeGroup}, {'c', &record.CloudGroup}};
  for (const auto& [letter, group] : header) {
    if (group->Size() == 5) {
      line += letter;
      line += group->View();
    }
  }
  out.WriteLine(line);
  CheckOutput(out);

  for (int k = 1; k <= record.ShearCount; ++k) {
    const WindShear& shear = record.Shear(k);
    line = FormatScaled(shear.Pressure, 6, 1);
    line += FormatScaled(shear.ShearBelow, 4, 0);
    line += FormatScaled(shear.ShearAbove, 4, 0);
    out.WriteLine(line);
    CheckOutput(out);
  }

  for (int k = 1; k <= record.LevelCount; ++k) {
    const SoundingLevel& level = record.Level(k);
    line = FormatScaled(level.Pressure, 6, 1);
    AppendValue(line, IsMissing(level.Temperature), level.Temperature - 1000, 5, 1);
    AppendValue(line, IsMissing(level.DewDepression), level.DewDepression, 4, 1);
    AppendValue(line, IsMissing(level.Height), level.Height, 5, 0);
    AppendValue(line, IsMissing(level.WindDir), level.WindDir, 3, 0);
    AppendValue(line, IsMissing(level.WindSpeed), level.WindSpeed, 3, 0);
    line += ' ';
    for (size_t bit = 0; bit < LevelKindLetters.size(); ++bit) {
      if (level.Flags & (1u << bit)) line += LevelKindLetters[bit];
    }
    out.WriteLine(line);
    CheckOutput(out);
  }
}

}  // namespace zontal
