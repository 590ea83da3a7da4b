/*
 * Lets the operator correct the text of the held telegram, decode it again and store the result in
 * its term. The selection run owns the telegram, its buffer and the decoded sounding; the editor
 * works on its own copy of the text, which goes back to the buffer when a decoding is asked for.
 * Two editor flags, modified and Decoded, carry the state from there to Valid, which decides on
 * closing whether to store, ask or refuse.
 */
#include "app/telegram_window.h"

#include <memory>
#include <string>

#include "app/temp_app.h"
#include "decode/decoder.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

// Starts one row below the middle: on a desktop of 23 rows the window takes rows 12 to 22.
tui::Rect LowerHalf(tui::Point desktop) {
  return {0, desktop.y / 2 + 1, desktop.x, desktop.y};
}

std::string TitleOf(TTempApp& app) {
  return std::string("Правка КН-04 "_cp) +
         FormatInt(app.Catalog().StationIndexOf(app.Selection().Held().Station));
}

// The term line before the record: the date as yymmdd, "-" and the hour. A telegram kept in no
// term shows the term of its own heading.
std::string TermLine(SelectionRun& run) {
  // The hour starts as the one in the telegram's heading, for the case that TermOfBlock finds no
  // term. Index 2 is printed as "12" and index 0 as "00".
  const HeldTelegram& held = run.Held();
  DayNumber date = NoDate;
  uint8_t hour_index = held.HourIndex;
  std::string day = run.TermOfBlock(held.Term, date, hour_index)
                        ? FormatDayNumber("yymmdd", date)
                        : FormatDate("yymmdd", held.Day, held.Month, held.Year);
  return day + "-" + PadLeft(FormatInt(hour_index * 6), '0', 2);
}

}  // namespace

TTelegramEditor::TTelegramEditor(const tui::Rect& bounds, tui::ScrollBar* v_bar,
                                 tui::Indicator* indicator, const TelegramBuffer& telegram,
                                 const HeldTelegram& held)
    : tui::Memo(bounds, nullptr, v_bar, indicator, TTelegramWindow::BufferSize) {
  SetText(telegram.View());
  // The buffer holds the text of the held telegram's last decoding, if it had one.
  Decoded = held.Decoded && held.Clean;
  // Set after SetText, so the flag describes the telegram and not the loading of the text. A
  // telegram never decoded counts as modified, which makes Valid refuse to close until it has been
  // decoded.
  SetModified(!held.Decoded);
}

TTelegramWindow::TTelegramWindow(TTempApp& app)
    : tui::Window(LowerHalf(app.GetDesktop().Size()), TitleOf(app), 4), app_(app) {
  options |= tui::ofTileable;
  const int h = Size().y;
  auto* indicator = Insert(std::make_unique<tui::Indicator>(tui::Rect(2, h - 1, 16, h)));
  tui::ScrollBar* v_bar = StandardScrollBar(true, true);
  editor_ = Insert(std::make_unique<TTelegramEditor>(
      Extent().Shrunk(1, 1), v_bar, indicator, app.Selection().Buffer(), app.Selection().Held()));
  editor_->Select();
  // While the window is open the held telegram must not be replaced or opened a second time. The
  // destructor reverses these four switches, so a change here needs its counterpart there.
  app_.DisableCommand(cmOpenTelegram);
  app_.DisableCommand(cmSelection);
  app_.DisableCommand(cmEditTelegram);
  app_.EnableCommand(cmDecodeTelegram);
  app_.PutInsertKey();
}

TTelegramWindow::~TTelegramWindow() {
  app_.EnableCommand(cmOpenTelegram);
  app_.EnableCommand(cmSelection);
  app_.EnableCommand(cmEditTelegram);
  app_.DisableCommand(cmDecodeTelegram);
  app_.EditingWindowGone(this);
}

void TTelegramWindow::HandleEvent(tui::Event& event) {
  tui::Window::HandleEvent(event);
  if (event.what == tui::evKeyDown && event.Char() == '\x1b') {
    PutEvent(tui::Event::Command(tui::cmClose, this));
    ClearEvent(event);
  }
}

bool TTelegramWindow::Valid(uint16_t command) {
  if (command == 0) return tui::Window::Valid(command);
  if (!tui::Window::Valid(command)) return false;
  SelectionRun& run = app_.Selection();
  // With term 0 the window closes without a question and nothing is stored.
  if (run.Held().Term == 0) return true;
  // Tested before Decoded, which speaks of the last decoded text and says nothing about later
  // edits.
  if (editor_->Modified()) {
    app_.MessageBox(BoxKind::Information, "\x03Телеграмма не раскодирована\r"_cp, mbOK);
    return false;
  }
  if (!editor_->Decoded) {
    switch (app_.MessageBox(BoxKind::Information, "\x03Ошибки в коде\r\x03Принять как есть?"_cp,
                            mbYesNoCancel)) {
      // Yes stores the sounding in spite of its errors, No closes without storing it, and Cancel
      // returns to the editor.
      case Answer::Yes:
        run.StoreHeldSounding();
        return true;
      case Answer::No:
        return true;
      default:
        return false;
    }
  }
  run.StoreHeldSounding();
  return true;
}

void OpenTelegramEditor(TTempApp& app) {
  auto window = std::make_unique<TTelegramWindow>(app);
  // The pointer is registered before the move gives the window to the desktop; the destructor
  // withdraws it.
  app.SetEditingWindow(window.get());
  app.GetDesktop().Insert(std::move(window));
}

void DecodeEditedTelegram(TTempApp& app, TTelegramEditor& editor) {
  SelectionRun& run = app.Selection();
  // The edited text has to reach the buffer before DecodeHeldTelegram runs, or the old text would
  // be decoded again.
  run.Buffer().Assign(editor.Text());
  editor.Decoded = run.DecodeHeldTelegram();
  if (!app.GetSettings().ResultsOutput) {
    app.Observations().WriteLine(TermLine(run));
    WriteSounding(app.Observations(), run.CurrentSounding());
  }
  app.DisableCommand(cmEditTelegram);
  // From here Valid goes by Decoded alone, until the next edit.
  editor.SetModified(false);
}

}  // namespace zontal
