// Dates as day numbers since 1 January 1900, and dates read and written through pictures
// such as "dd/mm/yy" (lower-case letters pad with 0, upper-case with a blank).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zontal {

using DayNumber = uint16_t;
inline constexpr DayNumber NoDate = 65535;
inline constexpr int16_t CenturyPivot = 1900;
inline constexpr char DateSeparator = '/';

// Year and month taken when a date text has no year or month field.
struct DateDefaults {
  int16_t Year = 1900;
  uint8_t Month = 1;
  // From the system date, as at start-up.
  static DateDefaults FromSystem();
};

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

// A date given on the command line as YYYY-MM-DD; NoDate when it is not one.
DayNumber ParseIsoDate(std::string_view text);

}  // namespace zontal
