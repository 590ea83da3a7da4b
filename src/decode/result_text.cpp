#include <array>
#include <optional>
#include <string>

#include "decode/decoder.h"
#include "decode/level_values.h"
#include "util/error_reporting.h"
#include "util/strings.h"

namespace zontal {

namespace {

// Ends the program on a failed write, as any unhandled output failure does.
void CheckOutput(const TextOutput& out) {
  if (out.Error() != 0) throw ProgramExit{out.Error()};
}

// Lines are built in place, field by field; the end of the line is held in a local of the
// caller, which the characters written cannot alias. Every field has at most one decimal and a
// width of at most 6, so each takes at most 24 characters. Widths and places are template
// arguments, so that each field's formatting is compiled for its own width.
constexpr size_t LineLimit = 6 * 25 + 8;

template <int Width, int Places>
char* Number(char* at, int value) {
  return at + FormatScaledTo(at, value, Width, Places);
}

// A blank, then the value in its field, or the field's asterisk when missing.
template <int Width, int Places>
char* Value(char* at, std::optional<int> value) {
  *at++ = ' ';
  if (value) return Number<Width, Places>(at, *value);
  for (int i = 1; i < Width; ++i)
    *at++ = ' ';
  *at++ = '*';
  return at;
}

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
    char line[LineLimit];
    char* at = Number<6, 1>(line, shear.Pressure);
    at = Number<4, 0>(at, shear.ShearBelow);
    at = Number<4, 0>(at, shear.ShearAbove);
    out.WriteLine(std::string_view(line, static_cast<size_t>(at - line)));
    CheckOutput(out);
  }

  for (int k = 1; k <= record.LevelCount; ++k) {
    const SoundingLevel& level = record.Level(k);
    const LevelValues v = ValuesOf(level);
    char line[LineLimit];
    // The text has no missing pressure: one stored under a missing mark is written as it
    // stands, as the result files have always had it.
    char* at = Number<6, 1>(line, level.Pressure);
    at = Value<5, 1>(at, v.TemperatureTenths);
    at = Value<4, 1>(at, v.DepressionTenths);
    at = Value<5, 0>(at, v.Height);
    at = Value<3, 0>(at, v.WindDir);
    at = Value<3, 0>(at, v.WindSpeed);
    *at++ = ' ';
    for (char letter : KindLetters[level.Flags & 63].View())
      *at++ = letter;
    out.WriteLine(std::string_view(line, static_cast<size_t>(at - line)));
    CheckOutput(out);
  }
}

}  // namespace zontal
