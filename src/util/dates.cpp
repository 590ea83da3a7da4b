/*
 * Converts dates among three forms: day, month and year; a 16-bit day number; and text laid out by
 * a picture. Parsing pulls each field out of the text, checks the date as a whole and then encodes
 * it, while formatting decodes the number and overwrites the picture's letters with figures.
 * Validation, encoding and formatting each pass the year through FullYear, so a two-figure year
 * means the same in all of them. A bad date comes back as false or NoDate, and no state is kept
 * between calls.
 */
#include "util/dates.h"

#include <ctime>

#include "util/strings.h"

namespace zontal {

namespace {

constexpr size_t MaxPicture = 20;

bool SameLetter(char a, char lower) {
  return a == lower || a == UpperChar(lower);
}

// Reads the field of `letter` (lower case) from `text` laid out as `picture`.
int16_t ReadField(std::string_view picture, std::string_view text, char letter, int16_t deflt,
                  int16_t error) {
  size_t lower = picture.find(letter);
  size_t upper = picture.find(UpperChar(letter));
  // An absent letter gives npos, the largest size_t, so the minimum is the first occurrence in
  // either case and is npos only when both are absent.
  size_t first = std::min(lower, upper);
  // The default also covers a text whose length differs from the picture's, since positions no
  // longer correspond. Separators are not compared, so a caller that cares must check them itself.
  if (first == std::string_view::npos || text.size() != picture.size()) return deflt;
  std::string collected;
  for (size_t i = first; i < picture.size() && SameLetter(picture[i], letter); ++i) {
    if (text[i] != ' ') collected.push_back(text[i]);
  }
  // A signed decimal number: no "$" and hexadecimal figures as ParseInt16 would take.
  size_t i = (collected[0] == '+' || collected[0] == '-') ? 1 : 0;
  // Catches a blank field and a lone sign. For an empty string collected[0] is the terminating
  // null, so i is 0 and equals the size.
  if (i == collected.size()) return error;
  int32_t value = 0;
  for (; i < collected.size(); ++i) {
    if (collected[i] < '0' || collected[i] > '9') return error;
    value = value * 10 + (collected[i] - '0');
  }
  if (collected[0] == '-') value = -value;
  return static_cast<int16_t>(value);
}

// Fills the run of letters from its right end, dropping figures that do not fit: 1985 in "yy"
// gives "85", and 5 gives "05" in "dd" but " 5" in "DD".
void WriteField(std::string& picture, char letter, int number) {
  size_t pos = picture.find(letter);
  if (pos == std::string::npos) pos = picture.find(UpperChar(letter));
  if (pos == std::string::npos) return;
  while (pos + 1 < picture.size() && SameLetter(picture[pos + 1], letter))
    ++pos;
  std::string figures = PadLeft(FormatInt(number), ' ', 20);
  size_t k = figures.size();
  // Copy from the right while the position holds the letter and figures remain.
  for (size_t p = pos + 1; p > 0 && k > 0 && SameLetter(picture[p - 1], letter); --p) {
    char c = figures[--k];
    // Has to come before the write below, which destroys the letter whose case decides the
    // padding.
    if (c == ' ' && picture[p - 1] == letter) c = '0';
    picture[p - 1] = c;
  }
}

void ReplaceSeparators(std::string& text) {
  for (char& c : text) {
    if (c == '/') c = DateSeparator;
  }
}

}  // namespace

int16_t FullYear(int16_t year) {
  if (year < 0 || year >= 100) return year;
  int16_t y = static_cast<int16_t>(1900 + year);
  // 79 stays 1979, while 78 gives 1978, below the pivot, and becomes 2078.
  if (y < CenturyPivot) y = static_cast<int16_t>(y + 100);
  return y;
}

DateDefaults DateDefaults::FromSystem() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateDefaults{static_cast<int16_t>(local.tm_year + 1900),
                      static_cast<uint8_t>(local.tm_mon + 1)};
}

bool LeapYear(int16_t year) {
  if (year % 4 != 0) return false;
  if (year % 4000 == 0) return false;
  if (year % 100 != 0) return true;
  return year % 400 == 0;
}

int MonthLength(int month, int16_t year) {
  year = FullYear(year);
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return LeapYear(year) ? 29 : 28;
    default:
      // No day fits a length of 0.
      return 0;
  }
}

bool DateIsValid(int16_t day, int16_t month, int16_t year) {
  year = FullYear(year);
  return day >= 1 && year >= 1900 && year <= 2078 && month >= 1 && month <= 12 &&
         day <= MonthLength(month, year);
}

DayNumber EncodeDayNumber(int16_t day, int16_t month, int16_t year) {
  year = FullYear(year);
  if (!DateIsValid(day, month, year)) return NoDate;
  // The first two months are numbered directly, 1 January as 0 and 28 February as 58, which keeps
  // y below from going negative.
  if (year == 1900 && month == 1) return static_cast<DayNumber>(day - 1);
  if (year == 1900 && month == 2) return static_cast<DayNumber>(day + 30);
  int32_t m = month;
  int32_t y = year;
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  y -= 1900;
  // Years run from March, so a leap day falls at the end of one. Four years have 1461 days, and (m
  // * 153 + 2) / 5 is the days before month m. 1 March 1900 gives 0 + 0 + 1 + 58 = 59; 31 December
  // 2078 gives 65014 + 275 + 31 + 58 = 65378, still below NoDate.
  int32_t n = (y * 1461) / 4 + (m * 153 + 2) / 5 + day + 58;
  return static_cast<DayNumber>(n);
}

void DecodeDayNumber(DayNumber n, int16_t& day, int16_t& month, int16_t& year) {
  if (n == NoDate) {
    day = month = year = 0;
    return;
  }
  if (n <= 58) {
    year = 1900;
    if (n <= 30) {
      month = 1;
      day = static_cast<int16_t>(n + 1);
    } else {
      month = 2;
      day = static_cast<int16_t>(n - 30);
    }
    return;
  }
  // Undoes the March-based formula of EncodeDayNumber: 59 gives t = 3 and y = 0, then t = 2, m = 0
  // and d = 1, which is 1 March 1900.
  int32_t t = (static_cast<int32_t>(n) - 58) * 4 - 1;
  int32_t y = t / 1461;
  t = ((t % 1461) / 4) * 5 + 2;
  int32_t m = t / 153;
  int32_t d = (t % 153 + 5) / 5;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  year = static_cast<int16_t>(y + 1900);
  month = static_cast<int16_t>(m);
  day = static_cast<int16_t>(d);
}

DayNumber ShiftDayNumber(DayNumber n, int16_t days, int16_t months, int16_t years) {
  int16_t d = 0, m = 0, y = 0;
  DecodeDayNumber(n, d, m, y);
  int excess = 0;
  // Day 28 exists in every month, so the shifted date can be encoded; the rest is added back as
  // days. 31 January 2023 plus one month becomes 28 February plus 3, or 3 March.
  if (d > 28) {
    excess = d - 28;
    d = 28;
  }
  int year = y + years + months / 12;
  // Division truncates toward zero, so month lies between -10 and 23 and one correction by 12 is
  // enough.
  int month = m + months % 12;
  if (month < 1) {
    month += 12;
    year -= 1;
  } else if (month > 12) {
    month -= 12;
    year += 1;
  }
  DayNumber result = EncodeDayNumber(d, static_cast<int16_t>(month), static_cast<int16_t>(year));
  // NoDate as input also ends here, because it decodes to day 0. Adding days to it would make it
  // look like a real date.
  if (result == NoDate) return NoDate;
  return static_cast<DayNumber>(result + days + excess);
}

bool ParseDateText(std::string_view picture, std::string_view text, const DateDefaults& defaults,
                   int16_t& day, int16_t& month, int16_t& year) {
  picture = picture.substr(0, MaxPicture);
  text = text.substr(0, MaxPicture);
  month = ReadField(picture, text, 'm', defaults.Month, -1);
  day = ReadField(picture, text, 'd', 1, -1);
  year = ReadField(picture, text, 'y', defaults.Year, -1);
  // The year is handed back as written: "85" stays 85, though it is checked as 1985.
  return DateIsValid(day, month, year);
}

DayNumber DateTextToDayNumber(std::string_view picture, std::string_view text,
                              const DateDefaults& defaults) {
  int16_t d = 0, m = 0, y = 0;
  if (!ParseDateText(picture, text, defaults, d, m, y)) return NoDate;
  return EncodeDayNumber(d, m, y);
}

std::string FormatDate(std::string_view picture, int16_t day, int16_t month, int16_t year) {
  std::string result(picture.substr(0, MaxPicture));
  year = FullYear(year);
  WriteField(result, 'm', month);
  WriteField(result, 'd', day);
  WriteField(result, 'y', year);
  ReplaceSeparators(result);
  return result;
}

std::string FormatDayNumber(std::string_view picture, DayNumber n) {
  if (n == NoDate) {
    std::string result(picture.substr(0, MaxPicture));
    for (char& c : result) {
      // "dd/mm/yy" keeps its slashes and width, with blanks for the figures.
      if (SameLetter(c, 'd') || SameLetter(c, 'm') || SameLetter(c, 'y')) c = ' ';
    }
    ReplaceSeparators(result);
    return result;
  }
  int16_t d = 0, m = 0, y = 0;
  DecodeDayNumber(n, d, m, y);
  return FormatDate(picture, d, m, y);
}

DayNumber TodayNumber() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return EncodeDayNumber(static_cast<int16_t>(local.tm_mday),
                         static_cast<int16_t>(local.tm_mon + 1),
                         static_cast<int16_t>(local.tm_year + 1900));
}

DayNumber ParseIsoDate(std::string_view text) {
  int16_t d = 0, m = 0, y = 0;
  // The size test guards the indexing after it. Year figures are checked here because ReadField
  // would accept blanks or a sign, and "0085" fails the pivot test because y stays 85.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
      text.substr(0, 4).find_first_not_of("0123456789") == std::string_view::npos &&
      ParseDateText("yyyy-mm-dd", text, DateDefaults{}, d, m, y) && y >= CenturyPivot &&
      y <= LastYear) {
    return EncodeDayNumber(d, m, y);
  }
  return NoDate;
}

// Built from the constants that ParseIsoDate tests, so the message follows any change to them.
std::string IsoDateSpan(std::string_view to) {
  return FormatInt(CenturyPivot) + "-01-01" + std::string(to) + FormatInt(LastYear) + "-12-31";
}

}  // namespace zontal
