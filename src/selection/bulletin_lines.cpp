#include "selection/bulletin_lines.h"

#include <array>

#include "decode/group_decoders.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

bool IsFigure(char c) {
  return c >= '0' && c <= '9';
}

bool IsLatinCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

bool AllFigures(std::string_view word) {
  for (char c : word) {
    if (!IsFigure(c)) return false;
  }
  return !word.empty();
}

int Number(std::string_view figures) {
  int value = 0;
  for (char c : figures)
    value = value * 10 + (c - '0');
  return value;
}

// T1T2A1A2ii: four Latin capitals and two figures.
bool IsDataDesignator(std::string_view w) {
  return w.size() == 6 && IsLatinCapital(w[0]) && IsLatinCapital(w[1]) && IsLatinCapital(w[2]) &&
         IsLatinCapital(w[3]) && IsFigure(w[4]) && IsFigure(w[5]);
}

// CCCC: four Latin capitals.
bool IsCentre(std::string_view w) {
  return w.size() == 4 && IsLatinCapital(w[0]) && IsLatinCapital(w[1]) && IsLatinCapital(w[2]) &&
         IsLatinCapital(w[3]);
}

// YYGGgg: a day, an hour and minutes that exist.
bool IsBulletinTime(std::string_view w) {
  if (w.size() != 6 || !AllFigures(w)) return false;
  const int day = Number(w.substr(0, 2)), hour = Number(w.substr(2, 2));
  return day >= 1 && day <= 31 && hour <= 23 && Number(w.substr(4, 2)) <= 59;
}

// BBB: RRx, CCx or AAx (a delayed, corrected or amended bulletin, x from A to X), or Pxx (a
// bulletin in segments).
bool IsIndicator(std::string_view w) {
  if (w.size() != 3 || !IsLatinCapital(w[1]) || !IsLatinCapital(w[2])) return false;
  if (w[0] == 'P') return true;
  return (w.substr(0, 2) == "RR" || w.substr(0, 2) == "CC" || w.substr(0, 2) == "AA") &&
         w[2] <= 'X';
}

bool IsIndex(std::string_view w) {
  return w.size() == 5 && AllFigures(w);
}

bool IsNil(std::string_view w) {
  return w == "NIL" || w == "NIL=";
}

// The first words of a line, separated by blanks, and how many there are, counted up to one
// more than they hold: every form is told by at most its first four words and whether more
// follow. Held in place, since every line of a file is classified.
class FirstWords {
 public:
  explicit FirstWords(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && size_ < words_.size()) {
      if (text[at] == ' ') {
        ++at;
        continue;
      }
      size_t end = text.find(' ', at);
      if (end == std::string_view::npos) end = text.size();
      words_[size_++] = text.substr(at, end - at);
      at = end;
    }
  }
  bool empty() const { return size_ == 0; }
  // The words, or 5 for five or more.
  size_t size() const { return size_; }
  std::string_view operator[](size_t i) const { return words_.at(i); }

 private:
  std::array<std::string_view, 5> words_;
  size_t size_ = 0;
};

}  // namespace

bool IsPartWord(std::string_view word) {
  static constexpr std::array<std::string_view, 5> Markers = {"TT", "PP", "ТТ"_cp, "ПП"_cp,
                                                              "РР"_cp};
  static constexpr std::array<std::string_view, 10> Parts = {
      "AA", "BB", "CC", "DD", "АА"_cp, "ББ"_cp, "ВВ"_cp, "СС"_cp, "ДД"_cp, "ЦЦ"_cp};
  if (word.size() != 4) return false;
  bool marker = false, part = false;
  for (std::string_view m : Markers)
    marker = marker || word.substr(0, 2) == m;
  for (std::string_view p : Parts)
    part = part || word.substr(2, 2) == p;
  return marker && part;
}

bool IsPilotPartWord(std::string_view word) {
  if (!IsPartWord(word)) return false;
  const std::string_view marker = word.substr(0, 2);
  return marker == "PP" || marker == "ПП"_cp || marker == "РР"_cp;
}

bool IsLevellessReport(std::string_view line) {
  if (line.find('=') == std::string_view::npos) return false;
  const std::vector<std::string_view> w = BlankSeparatedWords(line);
  if (w.size() < 5 || !IsPartWord(w[0])) return false;
  const auto group = [](std::string_view word) { return word.substr(0, word.find('=')); };
  if (IsRegionalSectionGroup(group(w[3]))) return true;
  return w[3] == "88999" && group(w[4]) == "77999";
}

BulletinLine ClassifyBulletinLine(std::string_view line) {
  BulletinLine result;
  const FirstWords w(line);
  if (w.empty()) return result;

  bool only_stray = true;
  for (char c : line)
    only_stray = only_stray && (c == '#' || c == ' ');
  if (only_stray) {
    result.Form = BulletinForm::Void;
  } else if (w[0] == "ZCZC" && (w.size() == 1 || (w.size() == 2 && AllFigures(w[1]) &&
                                                  w[1].size() >= 3 && w[1].size() <= 5))) {
    result.Form = BulletinForm::Start;
  } else if (w[0] == "NNNN" && w.size() == 1) {
    result.Form = BulletinForm::End;
  } else if ((w.size() == 3 || (w.size() == 4 && IsIndicator(w[3]))) && IsDataDesignator(w[0]) &&
             IsCentre(w[1]) && IsBulletinTime(w[2])) {
    result.Form = BulletinForm::Heading;
    result.Day = static_cast<int16_t>(Number(w[2].substr(0, 2)));
    result.Hour = static_cast<int16_t>(Number(w[2].substr(2, 2)));
    result.Correction = w.size() == 4 && w[3].substr(0, 2) == "CC";
  } else if ((w.size() == 3 || w.size() == 4) && IsPartWord(w[0]) && IsIndex(w[1]) &&
             ((w.size() == 3 && IsNil(w[2])) || (w.size() == 4 && w[2] == "NIL" && w[3] == "="))) {
    result.Form = BulletinForm::ShortNil;
    result.Index = Number(w[1]);
  } else if (w.size() >= 4 && IsIndex(w[0]) && IsPartWord(w[1])) {
    // The index again where the heading has it: the third word of a heading, the second of a
    // short NIL form.
    const std::string_view again = IsNil(w[3]) || w[3] == "NIL" ? w[2] : w[3];
    if (again == w[0]) {
      result.Form = BulletinForm::IndexFirst;
      result.Index = Number(w[0]);
      result.HeadingAt = static_cast<size_t>(w[1].data() - line.data());
    }
  }
  return result;
}

}  // namespace zontal
