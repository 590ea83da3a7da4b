/*
 * Builds the program's modal dialogs, runs them and hands their results back to the caller.
 * Dialogs with an input line share one pattern: a fixed-size text record is filled, passed to
 * ExecDialog as raw bytes, and read back when the closing command allows it. The caller's value is
 * therefore changed after the dialog has ended, and not at all on a cancel. The new-term dialog
 * also checks its text before closing, so the code that reads the date afterwards can rely on it.
 */
#include "app/dialogs.h"

#include <memory>
#include <span>

#include "selection/selection_context.h"
#include "selection/selection_dialogs.h"
#include "util/cp866.h"

#ifndef ZONTAL_VERSION
// Used when the build defines no version; the About box then shows a question mark.
#define ZONTAL_VERSION "?"
#endif

namespace zontal {

namespace {

// The length of "dd/mm/yyyy". The input line and the data record are both sized by it and have to
// agree, because the dialog exchanges them as bytes.
constexpr size_t DateTextLength = 10;

// A view of the object itself, not a copy: what is written through the span lands in `data`, which
// has to live until the dialog has ended.
template <class Data>
std::span<std::byte> Bytes(Data& data) {
  return std::as_writable_bytes(std::span(&data, 1));
}

}  // namespace

TTermDateDialog::TTermDateDialog(uint8_t hour_index, const DateDefaults& defaults)
    : tui::Dialog({20, 8, 60, 15},
                  std::string("Новый срок "_cp) + std::string(TermLabelOf(hour_index)) + " ?"),
      defaults_(defaults) {
  options |= tui::ofCentered;
  input_ = Insert(
      std::make_unique<tui::InputLine>(tui::Rect(13, 2, 25, 3), static_cast<int>(DateTextLength)));
  Insert(std::make_unique<tui::Button>(tui::Rect(1, 4, 10, 6), "Да"_cp, tui::cmOK, tui::bfDefault));
  Insert(std::make_unique<tui::Button>(tui::Rect(11, 4, 20, 6), "Нет"_cp, tui::cmNo));
  Insert(std::make_unique<tui::Button>(tui::Rect(22, 4, 38, 6), "Игнорировать"_cp, tui::cmCancel));
  input_->Select();
}

// Cancel passes before any check, so a wrong date never keeps the operator in the dialog. Command
// 0 does not get the date check and goes to the base class alone. For the other commands an
// unreadable date brings up the message, and false keeps the dialog open with the text still in
// it.
bool TTermDateDialog::Valid(uint16_t command) {
  if (command == tui::cmCancel) return true;
  if (command == 0) return tui::Dialog::Valid(command);
  if (!tui::Dialog::Valid(command)) return false;
  if (DateTextToDayNumber("DD/MM/YYYY", input_->Text(), defaults_) != NoDate) return true;
  if (tui::Application* app = App()) {
    app->MessageBox(BoxKind::Error, std::string("Ошибка задания даты "_cp) + input_->Text() + ".",
                    mbOK);
  }
  return false;
}

bool NewTermDialog(tui::Application& app, const DateDefaults& defaults, DayNumber& date,
                   uint8_t hour_index) {
  tui::InputData<DateTextLength> text;
  text.Set(FormatDayNumber("dd/mm/yyyy", date));
  app.PutInsertKey();
  if (app.ExecDialog(std::make_unique<TTermDateDialog>(hour_index, defaults), Bytes(text)) !=
      tui::cmOK) {
    return false;
  }
  // Needs no check for NoDate: Valid has already converted the same text with the same defaults
  // before cmOK could end the dialog.
  date = DateTextToDayNumber("dd/mm/yyyy", text.View(), defaults);
  return true;
}

Answer DoubtDialog(tui::Application& app, std::string_view title, std::string& line) {
  auto dialog = std::make_unique<tui::Dialog>(tui::Rect(0, 1, 80, 7), title);
  dialog->Insert(std::make_unique<tui::Button>(tui::Rect(1, 3, 20, 5), "Прекратить"_cp, tui::cmNo));
  dialog->Insert(std::make_unique<tui::Button>(tui::Rect(20, 3, 39, 5), "Принять как есть"_cp,
                                               tui::cmYes, tui::bfDefault));
  dialog->Insert(
      std::make_unique<tui::Button>(tui::Rect(39, 3, 56, 5), "Игнорировать"_cp, tui::cmCancel));
  dialog->Insert(std::make_unique<tui::Button>(tui::Rect(56, 3, 63, 5), "ОК"_cp, tui::cmOK));
  // The line is inserted last but selected, so typing goes into it at once while "Принять как
  // есть" remains the default button.
  dialog
      ->Insert(
          std::make_unique<tui::InputLine>(tui::Rect(1, 1, 79, 2), static_cast<int>(MaxDoubtLine)))
      ->Select();
  // The record has the same MaxDoubtLine capacity as the input line above; change the two
  // together.
  tui::InputData<MaxDoubtLine> text;
  text.Set(line);
  app.PutInsertKey();
  const Answer answer = tui::AnswerOf(app.ExecDialog(std::move(dialog), Bytes(text)));
  if (answer != Answer::Cancel) line = text.View();
  return answer;
}

bool PollStopRequest(tui::Application& app) {
  tui::Event event;
  // Returns at once when nothing is waiting, so a long selection can call this repeatedly. The
  // event taken goes no further: the key that stopped the run does not also press a button in the
  // dialog.
  if (!app.PollInput(event)) return false;
  auto dialog = std::make_unique<tui::Dialog>(tui::Rect(23, 8, 56, 14), "Выборка остановлена"_cp);
  dialog->options |= tui::ofCentered;
  dialog->Insert(std::make_unique<tui::Button>(tui::Rect(1, 2, 15, 4), "Прервать"_cp, tui::cmOK));
  // The default button has the focus, so that Enter goes on.
  dialog
      ->Insert(std::make_unique<tui::Button>(tui::Rect(15, 2, 31, 4), "Продолжить"_cp,
                                             tui::cmCancel, tui::bfDefault))
      ->Select();
  // Only cmCancel lets the selection go on; another closing command counts as a request to stop.
  return app.ExecDialog(std::move(dialog)) != tui::cmCancel;
}

void DbrDirectoryDialog(tui::Application& app, std::string& directory) {
  auto dialog =
      std::make_unique<tui::Dialog>(tui::Rect(19, 7, 60, 15), "Директория для файлов DBR"_cp);
  dialog->options |= tui::ofCentered;
  auto* input = dialog->Insert(
      std::make_unique<tui::InputLine>(tui::Rect(1, 3, 40, 4), static_cast<int>(MaxDbrDirectory)));
  dialog->Insert(
      std::make_unique<tui::Button>(tui::Rect(18, 5, 26, 7), "~Д~а"_cp, tui::cmOK, tui::bfDefault));
  dialog->Insert(
      std::make_unique<tui::Button>(tui::Rect(26, 5, 35, 7), "~О~тказ"_cp, tui::cmCancel));
  input->Select();
  // Capacity and input line share MaxDbrDirectory, and `directory` is assigned only when the
  // dialog ends with something other than cmCancel.
  tui::InputData<MaxDbrDirectory> text;
  text.Set(directory);
  app.PutInsertKey();
  if (app.ExecDialog(std::move(dialog), Bytes(text)) != tui::cmCancel) directory = text.View();
}

void AboutDialog(tui::Application& app) {
  auto dialog = std::make_unique<tui::Dialog>(tui::Rect(0, 0, 44, 11), "О программе"_cp);
  dialog->options |= tui::ofCentered;
  // A hex escape takes in all hex digits that follow it, so a line beginning with a digit or a
  // letter from A to F right after \x03 would need its literal split.
  const std::string text = std::string("\x03ZONTAL, версия "_cp) + ZONTAL_VERSION +
                           std::string(
                               "\r\r\x03Раскодирование и контроль телеграмм\r"
                               "\x03TEMP (КН-04), части A-D,\r"
                               "\x03запись результатов по срокам"_cp);
  dialog->Insert(std::make_unique<tui::StaticText>(tui::Rect(2, 2, 42, 7), text));
  dialog
      ->Insert(std::make_unique<tui::Button>(tui::Rect(17, 8, 27, 10), "~О~К"_cp, tui::cmOK,
                                             tui::bfDefault))
      ->Select();
  app.ExecDialog(std::move(dialog));
}

}  // namespace zontal
