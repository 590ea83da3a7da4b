/*
 * Reads a text of results back into groups of a term and its record. Lines are taken in order: a
 * date line opens a group, the next line is its heading, then come wind shear lines and then
 * levels, until another date line. What a line may be depends on those before it, so the reader
 * carries the open group and a flag for an awaited heading. The first fault ends the reading with
 * an exception that names the line, and no groups are returned.
 */
#include "export/result_reader.h"

#include <limits>

#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

namespace zontal {

namespace {

bool Digit(char c) {
  return c >= '0' && c <= '9';
}
// Expects figures only; the callers pass at most six, so the int cannot overflow.
int Figures(std::string_view text) {
  int value = 0;
  for (char c : text)
    value = value * 10 + (c - '0');
  return value;
}

// "dd/mm/yy-HH"; false when the line is not laid out so.
bool DateLine(std::string_view line, ExportTerm& term) {
  constexpr std::string_view Layout = "99/99/99-99";
  if (line.size() != Layout.size()) return false;
  for (size_t i = 0; i < Layout.size(); ++i) {
    // A 9 in the layout stands for any figure, the other characters for themselves. Only the
    // layout is judged here, so 99/99/99-99 passes and Take refuses the date.
    if (Layout[i] == '9' ? !Digit(line[i]) : line[i] != Layout[i]) return false;
  }
  const int yy = Figures(line.substr(6, 2));
  term.Day = static_cast<int16_t>(Figures(line.substr(0, 2)));
  term.Month = static_cast<int16_t>(Figures(line.substr(3, 2)));
  term.Year = FullYear(static_cast<int16_t>(yy));
  term.Hour = static_cast<int16_t>(Figures(line.substr(9, 2)));
  return true;
}

class Reader {
 public:
  std::vector<ResultGroup> Read(std::string_view text) {
    for (std::string_view line : TextLines(text)) {
      ++line_;
      Take(line);
    }
    if (groups_.empty()) {
      line_ = 1;
      Fail(Utf8Message("an empty file, no date line"));
    }
    if (expect_header_) {
      // The text ended at a date line, so the fault is put on the line where the heading should
      // stand.
      ++line_;
      Fail(Utf8Message("no heading line after the date line"));
    }
    return std::move(groups_);
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const { throw ResultTextError(line_, reason); }

  void Take(std::string_view line) {
    ExportTerm term;
    // The line after a date is always taken as a heading, even if it looks like a date; Header
    // then refuses it, as it starts with a figure.
    if (!expect_header_ && DateLine(line, term)) {
      if (!DateIsValid(term.Day, term.Month, term.Year)) Fail(Utf8Message("no such date"));
      // A remainder of 0 alone would let 24 to 96 through.
      if (term.Hour % 6 != 0 || term.Hour > 18)
        Fail(Utf8Message("the term is not 00, 06, 12 or 18"));
      groups_.push_back(ResultGroup{term, SoundingRecord{}});
      expect_header_ = true;
      return;
    }
    if (groups_.empty()) Fail(Utf8Message("the first line is not a date dd/mm/yy-HH"));
    SoundingRecord& record = groups_.back().Record;
    if (expect_header_) {
      Header(line, record);
      expect_header_ = false;
    } else if (line.size() == 14 && line.find_first_of("SPTWRM") == std::string_view::npos) {
      // A level line has at least one kind letter in its last field, which tells it from a shear
      // line even at 14 characters.
      if (record.LevelCount > 0) Fail(Utf8Message("a wind shear line after the levels"));
      Shear(line, record);
    } else {
      Level(line, record);
    }
  }

  void Header(std::string_view line, SoundingRecord& record) {
    constexpr std::string_view Letters = "itc";
    FixedString<5>* groups[] = {&record.InstrumentGroup, &record.LaunchTimeGroup,
                                &record.CloudGroup};
    size_t next = 0;  // the first letter that may still come
    while (!line.empty()) {
      const size_t letter = Letters.find(line.front());
      // `next` lets a group be absent but keeps the order and bars repeats: i12345c54321 is taken,
      // c before i is not. An empty line means no groups at all.
      if (letter == std::string_view::npos || letter < next || line.size() < 6) {
        Fail(Utf8Message("the heading line is not groups i, t and c of five characters"));
      }
      groups[letter]->Assign(line.substr(1, 5));
      next = letter + 1;
      line.remove_prefix(6);
    }
  }

  void Shear(std::string_view line, SoundingRecord& record) {
    if (record.ShearCount == MaxShears) Fail(Utf8Message("more than three wind shear lines"));
    int pressure = 0, below = 0, above = 0;
    // Cut by column, so numbers may touch without a blank between them; Take has made sure of the
    // 14 characters. "1000.0  12 -15" gives pressure 10000, below 12 and above -15.
    if (!Tenths(BlankSeparatedWords(line.substr(0, 6)), pressure, 0, 65535) ||
        !Whole(BlankSeparatedWords(line.substr(6, 4)), below) ||
        !Whole(BlankSeparatedWords(line.substr(10, 4)), above)) {
      Fail(Utf8Message("the wind shear line is not a pressure and two numbers"));
    }
    for (int k = 1; k <= record.ShearCount; ++k) {
      if (record.Shear(k).Pressure == pressure)
        Fail(Utf8Message("the wind shear pressure repeats"));
    }
    ++record.ShearCount;
    record.Shear(record.ShearCount) = WindShear{
        static_cast<uint16_t>(pressure), static_cast<int16_t>(below), static_cast<int16_t>(above)};
  }

  void Level(std::string_view line, SoundingRecord& record) {
    const std::vector<std::string_view> words = BlankSeparatedWords(line);
    if (words.size() != 7) Fail(Utf8Message("the level line is not seven fields"));
    if (record.LevelCount == MaxLevels) {
      Fail(Utf8Message("more than ") + std::to_string(MaxLevels) + Utf8Message(" levels"));
    }
    SoundingLevel level{};
    int pressure = 0;
    if (!Tenths({words[0]}, pressure, 0, 65535))
      Fail(Utf8Message("the pressure is not a number with one decimal"));
    // Strictly falling pressure also rules out two levels at the same one.
    if (record.LevelCount > 0 && pressure >= record.Level(record.LevelCount).Pressure) {
      Fail(Utf8Message("the pressure is not less than on the level a line above"));
    }
    level.Pressure = static_cast<uint16_t>(pressure);
    int temperature = NoValue;
    if (words[1] != "*") {
      // Stored raised by 1000, that is 100 degrees: -12.3 is read as -123 and kept as 877. The
      // limits are lowered by the same 1000 so that the sum fits 16 bits; the mark * stays
      // NoValue, unshifted.
      if (!Tenths({words[1]}, temperature, -32768 - 1000, 32767 - 1000)) {
        Fail(Utf8Message("the temperature is not a number with one decimal"));
      }
      temperature += 1000;
    }
    level.Temperature = static_cast<int16_t>(temperature);
    level.DewDepression = Optional(words[2], true, Utf8Message("the dew-point depression"));
    level.Height = Optional(words[3], false, Utf8Message("the height"));
    level.WindDir = Optional(words[4], false, Utf8Message("the wind direction"));
    level.WindSpeed = Optional(words[5], false, Utf8Message("the wind speed"));
    level.Flags = Kinds(words[6]);
    ++record.LevelCount;
    record.Level(record.LevelCount) = level;
  }

  int16_t Optional(std::string_view word, bool tenths, const std::string& what) {
    if (word == "*") return NoValue;
    int value = 0;
    const bool ok = tenths ? Tenths({word}, value, -32768, 32767) : Whole({word}, value);
    if (!ok) Fail(what + Utf8Message(": not a number"));
    return static_cast<int16_t>(value);
  }

  uint8_t Kinds(std::string_view word) {
    uint8_t flags = 0;
    size_t next = 0;
    for (char c : word) {
      // The place of a letter in LevelKindLetters is its bit. With S first and T third, ST gives 1
      // | 4 = 5; TS fails, and so does a letter given twice.
      const size_t bit = LevelKindLetters.find(c);
      if (bit == std::string_view::npos || bit < next) {
        Fail(Utf8Message("the level kinds are not letters S, P, T, W, R, M in order"));
      }
      flags = static_cast<uint8_t>(flags | (1u << bit));
      next = bit + 1;
    }
    return flags;
  }

  // One word "-12.3" into -123, within low..high.
  static bool Tenths(const std::vector<std::string_view>& words, int& value, int low, int high) {
    if (words.size() != 1) return false;
    std::string_view w = words[0];
    const size_t point = w.find('.');
    // Exactly one figure after the point: 12 and 12.30 are both refused.
    if (point == std::string_view::npos || point + 2 != w.size()) return false;
    int whole = 0;
    // The sign is held apart because the whole part cannot carry it in -0.5, which must become -5.
    const bool negative = !w.empty() && w[0] == '-';
    if (!Number(w.substr(negative ? 1 : 0, point - (negative ? 1 : 0)), whole) ||
        !Digit(w.back())) {
      return false;
    }
    long scaled = static_cast<long>(whole) * 10 + (w.back() - '0');
    if (negative) scaled = -scaled;
    if (scaled < low || scaled > high) return false;
    value = static_cast<int>(scaled);
    return true;
  }
  // One whole word within the range of a 16-bit field.
  static bool Whole(const std::vector<std::string_view>& words, int& value) {
    if (words.size() != 1) return false;
    std::string_view w = words[0];
    const bool negative = !w.empty() && w[0] == '-';
    int magnitude = 0;
    if (!Number(w.substr(negative ? 1 : 0), magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return value >= -32768 && value <= 32767;
  }
  // Figures only, at most six of them.
  static bool Number(std::string_view figures, int& value) {
    // Six figures keep the number, and ten times it in Tenths, within an int.
    if (figures.empty() || figures.size() > 6) return false;
    for (char c : figures) {
      if (!Digit(c)) return false;
    }
    value = Figures(figures);
    return true;
  }

  std::vector<ResultGroup> groups_;
  int line_ = 0;
  bool expect_header_ = false;
};

}  // namespace

std::vector<ResultGroup> ReadResultText(std::string_view text) {
  // A fresh reader for each text, since Read moves its groups out.
  return Reader().Read(text);
}

}  // namespace zontal
