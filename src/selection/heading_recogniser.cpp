#include "selection/heading_recogniser.h"

#include <array>
#include <cstring>
#include <string>

#include "selection/bulletin_lines.h"
#include "selection/telegram_reader.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

// Why a station sent NIL, by the indicator Id: "0".."9", then "/".
constexpr std::array<std::string_view, 11> NilReason = {
    "Отсутств. химикатов "_cp, "Плановые работы     "_cp, "Метеоусловия        "_cp,
    "Запрет              "_cp, "Нет энергии         "_cp, "Отказ оборудования  "_cp,
    "Нет связи           "_cp, "Вина станции        "_cp, "Отсутств.радиозондов"_cp,
    "Отсутствие оболочек "_cp, "Нет данных над 100мб"_cp,
};
// The reason of a short NIL form, which has no indicator figure.
constexpr std::string_view NilReasonNotGiven = "Причина не указана  "_cp;
constexpr std::string_view NilReasonNoLevel = "Часть без уровней   "_cp;

constexpr CharSet Blank(" ");
constexpr CharSet TabOrBlank("\t ");

// Calls `visit(i)` for every i, in order, at which text[i] and text[i + 1] are the same
// character of code 41h ("A") or above: the only pairs that can be doubled letters. Eight
// characters at a time, where figures and blanks, the bulk of a line, never make one.
template <typename Visit>
void ForEachDoubledLetter(std::string_view text, Visit visit) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  constexpr uint64_t High = 0x8080808080808080u;
  constexpr uint64_t FirstSeven = 0x0080808080808080u;  // the pairs that lie in the eight
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 7) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    const uint64_t d = w ^ (w >> 8);  // byte k: zero where characters k and k + 1 are equal
    const uint64_t equal = ~(((d & ~High) + ~High) | d) & High;
    const uint64_t letter = (((w & ~High) + (0x80 - 0x41) * Ones) | w) & High;
    for (uint64_t hits = equal & letter & FirstSeven; hits != 0; hits &= hits - 1)
      visit(i + static_cast<size_t>(__builtin_ctzll(hits) / 8));
  }
  for (; i + 1 < text.size(); ++i) {
    if (text[i] == text[i + 1] && static_cast<unsigned char>(text[i]) >= 0x41) visit(i);
  }
}

constexpr CharSet LineMarkers("РПP"_cp);  // РР, ПП or PP anywhere in the line
constexpr CharSet WordMarkers("ТT"_cp);   // ТТ or TT in its first word
constexpr CharSet PartLetters("ВСДDЦCБBАA"_cp);

// The positions (from 1) at which each marker and each part pair first stands, ORed for the
// markers and for the parts: what FindPos of each pair would give, ORed, in one pass over the
// line and one over its first word.
struct PairPositions {
  int Markers = 0;
  int Parts = 0;
};
PairPositions FindPairs(std::string_view line, std::string_view w1) {
  PairPositions found;
  CharSet seen;
  ForEachDoubledLetter(line, [&](size_t i) {
    const char c = line[i];
    if (seen.Contains(c)) return;
    seen.Add(c);
    if (LineMarkers.Contains(c)) found.Markers |= static_cast<int>(i) + 1;
    if (PartLetters.Contains(c)) found.Parts |= static_cast<int>(i) + 1;
  });
  CharSet seen_in_word;
  ForEachDoubledLetter(w1, [&](size_t i) {
    const char c = w1[i];
    if (!WordMarkers.Contains(c) || seen_in_word.Contains(c)) return;
    seen_in_word.Add(c);
    found.Markers |= static_cast<int>(i) + 1;
  });
  return found;
}

// The value that ParseInt16 leaves: the number, or the position of the first bad character.
int16_t ParsedOrPosition(std::string_view text) {
  int16_t value = 0;
  ParseInt16(text, value);
  return value;
}

// The months by which a heading's day `yy` turns the term's month: a day far from the term's
// day means that the month has turned.
int16_t MonthsTurned(int16_t yy, int16_t term_day) {
  if (yy < 10 && term_day > 20) return 1;
  if (yy > 20 && term_day < 10) return -1;
  return 0;
}

std::string_view Field(std::string_view text, size_t from, size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view();
}

}  // namespace

HeadingResult HeadingRecogniser::Doubt(DoubtKind kind, std::string_view title, std::string& line) {
  switch (AskDoubt(dialogs_, kind, title, line)) {
    case Answer::OK:
    case Answer::Yes:
      return HeadingResult::LookAgain;
    case Answer::No:
      return HeadingResult::Stop;
    case Answer::Cancel:
      break;
  }
  return HeadingResult::None;
}

Heading HeadingRecogniser::RecogniseHeading(std::string& line, bool in_telegram) {
  return RecogniseHeading(line, IsGroupLine(line), in_telegram);
}

Heading HeadingRecogniser::RecogniseHeading(std::string& line, bool group_line, bool in_telegram) {
  term_.reset();
  Heading heading = Examine(line, group_line, in_telegram);
  heading.Term = term_;
  return heading;
}

Heading HeadingRecogniser::Examine(std::string& line, bool group_line, bool in_telegram) {
  if (group_line) return {};
  if (settings_.Bulletins) {
    bool claimed = false;
    const Heading found = BulletinForms(line, claimed);
    if (claimed) return found;
  }

  // Heading form: TT or PP (Latin or Cyrillic) at position 1, a part pair at position 3.
  const std::string w1 = NthWord(1, line, Blank);
  const PairPositions pairs = FindPairs(line, w1);
  if (pairs.Markers != 1 || pairs.Parts != 3) {
    if (!in_telegram)
      return {Doubt(DoubtKind::Heading, "Сомнительный заголовок телеграммы"_cp, line)};
    return {};
  }

  // Day and hour. A day of 51 to 81 is the day plus 50, with speeds in knots.
  const std::string w2 = NthWord(2, line, Blank);
  int16_t yy = ParsedOrPosition(Field(w2, 0, 2));
  if (yy >= 51 && yy <= 81) yy = static_cast<int16_t>(yy - 50);
  if (yy < 1 || yy > 31)
    return {Doubt(DoubtKind::Day, "Не могу определить или сомнительно YY:"_cp, line)};
  const int16_t gg = ParsedOrPosition(Field(w2, 2, 2));
  if (gg != 0 && gg != 6 && gg != 12 && gg != 18) {
    return {Doubt(DoubtKind::Hour, "Не могу определить или сомнительно GG:"_cp, line)};
  }

  if (c_.TermDay != yy || c_.TermHourIndex * 6 != gg || force_new_term_) SettleTerm(yy, gg);

  uint8_t station = 0;
  int32_t index = 0;
  if (ParseInt32(NthWord(3, line, TabOrBlank), index)) station = catalog_.FindStation(index);
  if (station == 0)
    return {Doubt(DoubtKind::Station, "Не могу определить или неизвестный индекс:"_cp, line)};

  if (FindPos("NIL", line) != 0) {
    if (w2.size() != 5 || !(w2[4] == '/' || (w2[4] >= '0' && w2[4] <= '9'))) return {};
    // The last figure of a PILOT report's YYGGa4 is its equipment, no reason.
    const bool pilot = settings_.Bulletins && IsPilotPartWord(w1);
    ReportNil(station, w1,
              pilot ? NilReasonNotGiven
                    : NilReason[w2[4] == '/' ? 10 : static_cast<size_t>(w2[4] - '0')]);
    return {HeadingResult::NilReport};
  }
  // A whole report on its heading line that holds no level is reported as a NIL report is.
  if (settings_.Bulletins && IsLevellessReport(line)) {
    ReportNil(station, w1, NilReasonNoLevel);
    return {HeadingResult::NilReport};
  }

  // The groups after the part indicator.
  bool accepted_as_is = false;
  if (!IsGroupLine(Field(line, 5, std::string::npos))) {
    switch (
        AskDoubt(dialogs_, DoubtKind::TelegramLine, "Сомнительная строка телеграммы"_cp, line)) {
      case Answer::Yes:
        accepted_as_is = true;
        break;
      case Answer::OK:
        // The line as edited is examined again, so that a corrected heading is taken.
        return {HeadingResult::LookAgain};
      case Answer::No:
        return {HeadingResult::Stop};
      case Answer::Cancel:
        return {};
    }
  }
  return {HeadingResult::Telegram, index, accepted_as_is,
          settings_.Bulletins && bulletin_correction_};
}

void HeadingRecogniser::SettleTerm(int16_t yy, int16_t gg) {
  TermChange change;
  change.HourIndex = static_cast<uint8_t>(gg / 6);
  change.Date = c_.TermDate;
  change.Day = c_.TermDay;
  force_new_term_ = false;
  if (c_.TermDay != yy) {
    const int16_t months = MonthsTurned(yy, c_.TermDay);
    if (months != 0) {
      int16_t month = 0, year = 0;
      DecodeDayNumber(ShiftDayNumber(c_.TermDate, 0, months, 0), change.Day, month, year);
      change.Date = EncodeDayNumber(yy, month, year);
    } else {
      change.Date = EncodeDayNumber(yy, c_.TermMonth, c_.TermYear);
    }
  }
  change.Taken = dialogs_.NewTermDialog(change.Date, change.HourIndex);
  if (change.Taken) change.Block = store_.SelectTerm(change.Date, change.HourIndex, boxes_);
  term_ = change;
}

void HeadingRecogniser::AppendTermText(std::string& line) const {
  if (!term_) {
    c_.AppendTermText(line);
    return;
  }
  int16_t day = term_->Day, month = c_.TermMonth, year = c_.TermYear;
  if (term_->Taken) DecodeDayNumber(term_->Date, day, month, year);
  SelectionContext::AppendDayAndHour(line, day, month, year, TermLabelOf(term_->HourIndex));
}

void HeadingRecogniser::ReportNil(uint8_t station, const std::string& w1, std::string_view reason) {
  std::string text(reason);
  text += " NIL ";
  text += catalog_.StationName(station);
  text += ' ';
  text += w1;
  AppendTermText(text);
  protocol_.WriteLine(text);
}

Heading HeadingRecogniser::BulletinForms(std::string& line, bool& claimed) {
  BulletinLine form = ClassifyBulletinLine(line);
  if (form.Form == BulletinForm::IndexFirst) {
    // Taken as the heading that follows the index; the telegram begins with its part.
    line.erase(0, form.HeadingAt);
    form = ClassifyBulletinLine(line);
  }
  claimed = true;
  switch (form.Form) {
    case BulletinForm::Start:
    case BulletinForm::End:
      bulletin_day_ = 0;
      bulletin_correction_ = false;
      return {HeadingResult::Framing};
    case BulletinForm::Heading:
      bulletin_day_ = form.Day;
      bulletin_hour_ = form.Hour;
      bulletin_correction_ = form.Correction;
      return {HeadingResult::Framing};
    case BulletinForm::Void:
      return {HeadingResult::Framing};
    case BulletinForm::ShortNil: {
      // Reported like any NIL line; it never starts or changes a term.
      const uint8_t station = catalog_.FindStation(form.Index);
      if (station == 0)
        return {Doubt(DoubtKind::Station, "Не могу определить или неизвестный индекс:"_cp, line)};
      std::string text(NilReasonNotGiven);
      text += " NIL ";
      text += catalog_.StationName(station);
      text += ' ';
      text += NthWord(1, line, Blank);
      AppendBulletinTime(text);
      protocol_.WriteLine(text);
      return {HeadingResult::NilReport};
    }
    default:
      claimed = false;
      return {};
  }
}

void HeadingRecogniser::AppendBulletinTime(std::string& line) const {
  if (bulletin_day_ == 0) {
    c_.AppendTermText(line);
    return;
  }
  // The month and year of the term, turned as a heading's day turns them.
  const int16_t day = bulletin_day_;
  int16_t month = c_.TermMonth, year = c_.TermYear;
  const int16_t months = MonthsTurned(day, c_.TermDay);
  if (months != 0 && c_.TermDate != NoDate) {
    int16_t shifted_day = 0;
    DecodeDayNumber(ShiftDayNumber(c_.TermDate, 0, months, 0), shifted_day, month, year);
  }
  SelectionContext::AppendDayAndHour(line, day, month, year,
                                     PadLeft(FormatInt(bulletin_hour_), '0', 2));
}

}  // namespace zontal
