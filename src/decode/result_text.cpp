#include <array>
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
// takes at most 24 characters. Widths and places are template arguments, so that each field's
// formatting is compiled for its own width.
class LineBuffer {
 public:
  template <int Width, int Places>
  void Number(int value) {
    length_ += FormatScaledTo(text_ + length_, value, Width, Places);
  }
  // A blank, then the value in its field, or the field's asterisk when missing.
  template <int Width, int Places>
  void Value(bool missing, int value) {
    text_[length_++] = ' ';
    if (missing) {
      for (int i = 1; i < Width; ++i)
        text_[length_++] = ' ';
      text_[length_++] = '*';
    } else {
      Number<Width, Places>(value);
    }
  }
  void Put(char c) { text_[length_++] = c; }
  void Append(std::string_view text) {
    for (char c : text)
      Put(c);
  }
  std::string_view View() const { return std::string_view(text_, length_); }

 private:
  char text_[6 * 25 + 8];
  size_t length_ = 0;
};

// The letters of every combination of level kinds, one for each bit set, bit 0 first.
constexpr std::array<FixedString<6>, 64> KindLetters = [] {
  std::array<FixedString<6>, 64> letters{};
  for (size_t flags = 0; flags < letters.size(); ++flags) {
    for (size_t bit = 0; bit < LevelKindLetters.size(); ++bit) {
      if (flags & (1u << bit)) letters[flags].Append(LevelKindLetters[bit]);
    }
  }
  return letters;
}();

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
    line.Number<6, 1>(shear.Pressure);
    line.Number<4, 0>(shear.ShearBelow);
    line.Number<4, 0>(shear.ShearAbove);
    out.WriteLine(line.View());
    CheckOutput(out);
  }

  for (int k = 1; k <= record.LevelCount; ++k) {
    const SoundingLevel& level = record.Level(k);
    LineBuffer line;
    line.Number<6, 1>(level.Pressure);
    line.Value<5, 1>(IsMissing(level.Temperature), level.Temperature - 1000);
    line.Value<4, 1>(IsMissing(level.DewDepression), level.DewDepression);
    line.Value<5, 0>(IsMissing(level.Height), level.Height);
    line.Value<3, 0>(IsMissing(level.WindDir), level.WindDir);
    line.Value<3, 0>(IsMissing(level.WindSpeed), level.WindSpeed);
    line.Put(' ');
    line.Append(KindLetters[level.Flags & 63].View());
    out.WriteLine(line.View());
    CheckOutput(out);
  }
}

}  // namespace zontal
