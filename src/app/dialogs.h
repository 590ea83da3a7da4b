// The program's own dialogs: the new-term dialog, the doubt dialog, the selection-stopped
// dialog, the DBR directory dialog and the About box. Each is built in code, runs modally and
// is gone when it ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/application.h"
#include "tui/dialog.h"
#include "util/dates.h"

namespace zontal {

inline constexpr size_t MaxDbrDirectory = 128;

// The new-term dialog: "Да" and "Нет" close it only on a date that reads as one.
class TTermDateDialog final : public tui::Dialog {
 public:
  TTermDateDialog(uint8_t hour_index, const DateDefaults& defaults);
  bool Valid(uint16_t command) override;

 private:
  tui::InputLine* input_;
  const DateDefaults& defaults_;
};

// "Новый срок HH ?" with `date` for correction: true for "Да", and `date` then holds the date
// entered; false for "Нет", "Игнорировать" and Esc, with `date` unchanged.
bool NewTermDialog(tui::Application& app, const DateDefaults& defaults, DayNumber& date,
                   uint8_t hour_index);
// Shows `line` (at most 250 characters are kept) under `title`; returns No ("Прекратить"), Yes
// ("Принять как есть", the default), Cancel ("Игнорировать", Esc) or OK ("ОК"). For all but
// Cancel `line` holds the text as the operator left it.
Answer DoubtDialog(tui::Application& app, std::string_view title, std::string& line);
// Takes one waiting key press or mouse-button press, if there is one, and then asks "Выборка
// остановлена": true for "Прервать"; "Продолжить", Enter and Esc go on.
bool PollStopRequest(tui::Application& app);
// Edits `directory`; "~Д~а" keeps the edited text, "~О~тказ" and Esc leave it.
void DbrDirectoryDialog(tui::Application& app, std::string& directory);
// The program, its version and what it is for.
void AboutDialog(tui::Application& app);

}  // namespace zontal
