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

// A line built in place: every field has at most one decimal and a width of at most 6, so each
// takes at most 24 characters.
class LineBuffer {
 public:
  void Number(int value, int width, int places) {
    length_ += FormatScaledTo(text_ + length_, value, width, places);
  }
  // A blank, then the value in its field, or the field's asterisk when missing.
  void Value(bool missing, int value, int width, int places) {
    text_[length_++] = ' ';
    if (missing) {
      for (int i = 1; i < width; ++i)
        text_[length_++] = ' ';
      text_[length_++] = '*';
    } else {
      Number(value, width, places);
    }
  }
  void Put(char c) { text_[length_++] = c; }
  std::string_view View() const { return std::string_view(text_, length_); }

 private:
  char text_[6 * 25 + 8];
  size_t length_ = 0;
};

}  // namespace

void WriteSounding(TextOutput& out, const SoundingRecord& record) {
  std::string header;
  const std::pair<char, const FixedString<5>*> groups[] = {
      {'i', &record.InstrumentGroup}, {'t', &record.LaunchTimeGroup}, {'c', &record.CloudGroup}};
  for (const auto& [letter, group] : groups) {
    if (group->Size() == 5) {
      header += letter;
      header += group->View();
    }
  }
  out.WriteLine(header);
  CheckOutput(out);

  for (int k = 1; k <= record.ShearCount; ++k) {
    const WindShear& shear = record.Shear(k);
    LineBuffer line;
    line.Number(shear.Pressure, 6, 1);
    line.Number(shear.ShearBelow, 4, 0);
    line.Number(shear.ShearAbove, 4, 0);
    out.WriteLine(line.View());
    CheckOutput(out);
  }

  for (int k = 1; k <= record.LevelCount; ++k) {
    const SoundingLevel& level = record.Level(k);
    LineBuffer line;
    line.Number(level.Pressure, 6, 1);
    line.Value(IsMissing(level.Temperature), level.Temperature - 1000, 5, 1);
    line.Value(IsMissing(level.DewDepression), level.DewDepression, 4, 1);
    line.Value(IsMissing(level.Height), level.Height, 5, 0);
    line.Value(IsMissing(level.WindDir), level.WindDir, 3, 0);
    line.Value(IsMissing(level.WindSpeed), level.WindSpeed, 3, 0);
    line.Put(' ');
    for (size_t bit = 0; bit < LevelKindLetters.size(); ++bit) {
      if (level.Flags & (1u << bit)) line.Put(LevelKindLetters[bit]);
    }
    out.WriteLine(line.View());
    CheckOutput(out);
  }
}

}  // namespace zontal
