// Dates as day numbers since 1 January 1900, and dates read and written through pictures
// such as "dd/mm/yy" (lower-case letters pad with 0, upper-case with a blank).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zontal {

using DayNumber = uint16_t;
inline constexpr DayNumber NoDate = 65535;
// Two-figure years name the hundred years from CenturyPivot: 79 to 99 are 1979 to 1999, 00 to
// 78 are 2000 to 2078, the last year a DayNumber holds. Result files and their names keep two
// figures, so this is the span of terms that read back as written.
inline constexpr int16_t CenturyPivot = 1979;
inline constexpr int16_t LastYear = 2078;
inline constexpr char DateSeparator = '/';

// Year and month taken when a date text has no year or month field.
struct DateDefaults {
  int16_t Year = 1900;
  uint8_t Month = 1;
  // From the system date, as at start-up.
  static DateDefaults FromSystem();
};

// A year of two figures (0 to 99) as the year it names, CenturyPivot to LastYear; any other
// year as it is. The one rule for two-figure years.
int16_t FullYear(int16_t year);

bool LeapYear(int16_t year);
int MonthLength(int month, int16_t year);
bool DateIsValid(int16_t day, int16_t month, int16_t year);
DayNumber EncodeDayNumber(int16_t day, int16_t month, int16_t year);
void DecodeDayNumber(DayNumber n, int16_t& day, int16_t& month, int16_t& year);
DayNumber ShiftDayNumber(DayNumber n, int16_t days, int16_t months, int16_t years);

bool ParseDateText(std::string_view picture, std::string_view text, const DateDefaults& defaults,
                   int16_t& day, int16_t& month, int16_t& year);
DayNumber DateTextToDayNumber(std::string_view picture, std::string_view text,
                              const DateDefaults& defaults);
std::string FormatDate(std::string_view picture, int16_t day, int16_t month, int16_t year);
std::string FormatDayNumber(std::string_view picture, DayNumber n);

// Today's day number from the system date.
DayNumber TodayNumber();

// A date given on the command line as YYYY-MM-DD, four figures of a year from CenturyPivot to
// LastYear (the terms that result files can name); NoDate when it is not one.
DayNumber ParseIsoDate(std::string_view text);
// The dates ParseIsoDate takes, as the messages name them: "1979-01-01 to 2078-12-31" with
// `to` between them.
std::string IsoDateSpan(std::string_view to);

}  // namespace zontal
