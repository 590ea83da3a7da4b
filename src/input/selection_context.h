// The state that the heading recogniser and the selection run share: the line under
// examination, the term context and the flags of a run.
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
    line += PadLeft(FormatInt(day), ' ', 3);
    line += '/';
    line += FormatInt(month);
    line += '/';
    line += FormatInt(year);
    line += '-';
    line += PadLeft(hour, ' ', 3);
  }
};

struct RunFlags {
  int32_t HeadingIndex = 0;   // the station index of the last heading read
  bool InTelegram = false;    // a telegram is being collected
  bool ReadNext = true;       // false: the run examines the same line again
  bool AcceptedAsIs = false;  // the open telegram goes to the editor undecoded
  // The heading just recognised had its rest accepted as is; taken over by its telegram when
  // it starts, so that it never falls on the telegram that the heading closes.
  bool HeadingAcceptedAsIs = false;
  bool StopRequested = false;    // the operator chose to stop
  bool ForceNewTerm = false;     // the next heading asks for its term even if it is the current one
  bool TelegramPending = false;  // a telegram was started and is not closed yet
  // The heading in CurrentLine was recognised and answered, and the run returned on closing
  // the telegram before it: the resumed run starts its telegram without asking again.
  bool HeadingPending = false;
  // The day and hour of the last abbreviated heading of a bulletin (bulletin setting); day 0:
  // none since the run started or since the last start or end line.
  int16_t BulletinDay = 0;
  int16_t BulletinHour = 0;
};

}  // namespace zontal
