// The dialogs through which the selection run reaches the operator, besides message boxes. The
// interactive program shows them on the screen; the batch tool answers them by fixed policies; the
// tests script them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ports/operator.h"
#include "util/dates.h"

namespace zontal {

inline constexpr size_t MaxDoubtLine = 250;

// The doubts about a line, by number: an operator tells them apart by this, never by the title.
enum class DoubtKind : uint8_t {
  Heading,       // a line outside a telegram that looks like a heading and is not one
  Day,           // the heading's day
  Hour,          // the heading's hour
  Station,       // the heading's station index, unknown or unreadable
  TelegramLine,  // the groups after a heading's part indicator
  Line,          // a line of a telegram that is not one of groups
};

class SelectionDialogs {
 public:
  virtual ~SelectionDialogs() = default;
  // "Новый срок HH ?" with `date` for correction: true for "Да", and then `date` holds the date
  // as entered; false for "Нет", "Игнорировать" and Esc, leaving `date` unchanged.
  virtual bool NewTermDialog(DayNumber& date, uint8_t hour_index) = 0;
  // Shows `line` for correction under `title`, the doubt `kind`'s. Returns Answer::OK,
  // Answer::Cancel ("Игнорировать", Esc), Answer::Yes ("Принять как есть") or Answer::No
  // ("Прекратить"); for all but Answer::Cancel `line` holds the text as the operator left it.
  virtual Answer DoubtDialog(DoubtKind kind, std::string_view title, std::string& line) = 0;
  // Takes one pending key press or mouse-button press, if there is one, and asks "Выборка
  // остановлена": true for "Прервать".
  virtual bool PollStopRequest() = 0;
};

// The doubt dialog on `line`, cut to 250 characters for it: returns the answer and, unless it is
// Cancel, puts the text back.
Answer AskDoubt(SelectionDialogs& dialogs, DoubtKind kind, std::string_view title,
                std::string& line);

}  // namespace zontal
