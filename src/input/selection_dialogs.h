// The dialogs through which the selection run reaches the operator, besides message boxes and
// commands. The interactive program shows them on the screen; the batch tool answers them by
// fixed policies; the tests script them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/dates.h"

namespace zontal {

inline constexpr size_t MaxDoubtLine = 250;

class SelectionDialogs {
 public:
  virtual ~SelectionDialogs() = default;
  // "Новый срок HH ?" with `date` for correction: true for "Да", and then `date` holds the date
  // as entered; false for "Нет", "Игнорировать" and Esc, leaving `date` unchanged.
  virtual bool NewTermDialog(DayNumber& date, uint8_t hour_index) = 0;
  // Shows `line` for correction under `title`. Returns cmOK, cmCancel ("Игнорировать", Esc),
  // cmYes ("Принять как есть") or cmNo ("Прекратить"); for all but cmCancel `line` holds the
  // text as the operator left it.
  virtual uint16_t DoubtDialog(std::string_view title, std::string& line) = 0;
  // Takes one pending key press or mouse-button press, if there is one, and asks "Выборка
  // остановлена": true for "Прервать".
  virtual bool PollStopRequest() = 0;
};

// The doubt dialog on `line`, cut to 250 characters for it: returns the answer (any other than
// cmOK, cmYes or cmNo counts as cmCancel) and, unless it is cmCancel, puts the text back.
uint16_t AskDoubt(SelectionDialogs& dialogs, std::string_view title, std::string& line);

}  // namespace zontal
