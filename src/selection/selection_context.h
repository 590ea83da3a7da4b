// The state that the heading recogniser and the selection run share: the line under
// examination and the term context.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/dates.h"
#include "util/strings.h"

namespace zontal {

// The standard hours by hour index.
inline constexpr std::array<std::string_view, 4> TermLabel = {"00", "06", "12", "18"};
inline std::string_view TermLabelOf(int hour_index) {
  return TermLabel.at(static_cast<size_t>(hour_index));
}

struct SelectionContext {
  std::string CurrentLine;     // the normalised line under examination
  uint8_t CurrentStation = 0;  // the station of the telegram being collected or decoded
  uint8_t CurrentTerm = 0;     // the term block into which telegrams are filed; 0 none
  // The term context; it persists from one run to the next.
  DayNumber TermDate = NoDate;
  int16_t TermDay = 0;
  int16_t TermMonth = 0;
  int16_t TermYear = 0;  // four figures
  uint8_t TermHourIndex = 0;

  // The term as the protocol lines show it: the day right-aligned in 3, "/", month, "/", year,
  // "-", and the hour label right-aligned in 3 (" 11/11/2026- 00").
  void AppendTermText(std::string& line) const {
    AppendDayAndHour(line, TermDay, TermMonth, TermYear, TermLabelOf(TermHourIndex));
  }
  // The same for any day and a two-figure hour.
  static void AppendDayAndHour(std::string& line, int16_t day, int16_t month, int16_t year,
                               std::string_view hour) {
    // Built in place: three numbers of at most 11 characters, each with the room that
    // FormatScaledTo asks for, three signs and the hour.
    char text[3 * 12 + 24 + 3];
    char* at = text;
    at += FormatScaledTo(at, day, 3, 0);
    *at++ = '/';
    at += FormatScaledTo(at, month, 0, 0);
    *at++ = '/';
    at += FormatScaledTo(at, year, 0, 0);
    *at++ = '-';
    line.append(text, static_cast<size_t>(at - text));
    if (hour.size() < 3) line.append(3 - hour.size(), ' ');
    line += hour;
  }
};

}  // namespace zontal
