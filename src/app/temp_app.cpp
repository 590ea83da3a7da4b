/*
 * Turns the operator's commands into actions on the selection run, the editing window and the
 * settings, and lends the run and the decoder its dialogs. An event goes to the base application
 * first; a command left over goes to Dispatch, and the diagram command is then refreshed.
 * RunSelection acts on what the run returns and may open the editor, whose closing can post the
 * selection command again. While editing_window_ is set, the commands to open a file and to run
 * the selection are ignored. Settings are changed in place and written only if they differ from a
 * copy taken beforehand.
 */
#include "app/temp_app.h"

#include <sys/stat.h>

#include <cerrno>
#include <span>

#include "app/diagram_window.h"
#include "app/dialogs.h"
#include "app/telegram_window.h"
#include "diagram/hydrostatic_marks.h"
#include "export/export.h"
#include "tui/file_dialog.h"
#include "util/cp866.h"
#include "util/settings_file.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr size_t FileNameLength = 79;
constexpr uint8_t TelegramHistory = 1;

std::string_view TrueFalse(bool value) {
  return value ? "TRUE" : "FALSE";
}

// Why the settings file could not be written.
std::string WriteFailureReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return std::string("нет права на запись"_cp);
    case ENOSPC:
    case EDQUOT:
      return std::string("нет места на диске"_cp);
    case ENOTDIR:
      return std::string("в пути не каталог"_cp);
    default:
      return std::string("ошибка "_cp) + FormatInt(error);
  }
}

}  // namespace

std::string OpenFailureReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return std::string("нет права на чтение"_cp);
    case ENOENT:
      return std::string("файл не найден"_cp);
    case EISDIR:
      return std::string("это каталог"_cp);
    case EINVAL:
      return std::string("это канал или устройство, а не файл"_cp);
    case ENOTDIR:
      return std::string("в пути не каталог"_cp);
    case EMFILE:
    case ENFILE:
      return std::string("слишком много открытых файлов"_cp);
    case ENOMEM:
      return std::string("не хватает памяти"_cp);
    case EIO:
      return std::string("сбой ввода-вывода"_cp);
    default:
      return std::string("ошибка "_cp) + FormatInt(error);
  }
}

TTempApp::TTempApp(tui::Screen& screen, tui::EventSource& events, const StationCatalog& catalog,
                   Settings& settings, const DateDefaults& defaults, DayNumber term_date,
                   MemorySource memory, tui::Clock clock)
    : tui::Application(screen, events, std::move(clock)),
      catalog_(catalog),
      settings_(settings),
      defaults_(defaults),
      memory_(std::move(memory)) {
  SetMenuBar(MakeMenuBar(MenuBarBounds()));
  SetStatusLine(MakeStatusLine(StatusLineBounds()));
  // No file is open yet. OpenTelegramFile enables the selection command, RunSelection the edit
  // command once a telegram is decoded, and UpdateDiagramCommand the diagram command.
  DisableCommand(cmSelection);
  DisableCommand(cmEditTelegram);
  DisableCommand(cmDecodeTelegram);
  DisableCommand(cmDiagram);
  // Protocol at the back, source text in front and selected.
  const tui::Point d = GetDesktop().Size();
  // The desktop takes ownership of the windows; the members are plain pointers to them. They must
  // be set before the decoder and the run are built, because Protocol(), Observations() and
  // SourceText() dereference them.
  protocol_ = GetDesktop().Insert(std::make_unique<TProtocolWindow>(d));
  observations_ = GetDesktop().Insert(std::make_unique<TObservationsWindow>(d));
  source_ = GetDesktop().Insert(std::make_unique<TSourceWindow>(d));
  // The run is given a reference to the decoder, so the decoder comes first. The order of the
  // member declarations also destroys the run before the decoder.
  decoder_ = std::make_unique<Decoder>(settings_, Protocol(), Observations(), *this);
  run_ = std::make_unique<SelectionRun>(*decoder_, catalog_, settings_, Protocol(), SourceText(),
                                        *this, *this, term_date);
}

// C++ destroys the members before the base class. If the windows were left to the base, the
// editing window would call EditingWindowGone on an object whose run is already gone.
TTempApp::~TTempApp() {
  // The editing window goes while the run and this object are whole.
  GetDesktop().DestroyChildren();
}

std::unique_ptr<tui::MenuBar> TTempApp::MakeMenuBar(const tui::Rect& bounds) {
  using tui::MenuItem;
  std::vector<MenuItem> telegram = {
      MenuItem::Item("~Р~едактировать"_cp, cmEditTelegram, tui::kbF4, "F4"),
      MenuItem::Item("Р~а~скодировать"_cp, cmDecodeTelegram, tui::kbAltF9, "AltF9"),
      MenuItem::Item("С~о~хранить"_cp, cmMemory, tui::kbF2, "F2"),
      MenuItem::Item("~З~акрыть"_cp, tui::cmClose, tui::kbAltF3, "AltF3"),
      MenuItem::Item("Д~и~аграмма"_cp, cmDiagram, tui::kbF(8), "F8"),
      MenuItem::Separator()};
  for (MenuItem& item : tui::StandardEditItems())
    telegram.push_back(std::move(item));
  return std::make_unique<tui::MenuBar>(
      bounds,
      std::vector<MenuItem>{
          MenuItem::Submenu("~Ф~айл"_cp,
                            {MenuItem::Item("~О~ткрыть"_cp, cmOpenTelegram, tui::kbF3, "F3"),
                             MenuItem::Item("~В~ыход"_cp, tui::cmQuit, tui::kbAltX, "AltX")}),
          MenuItem::Item("~В~ыборка"_cp, cmSelection, tui::kbF9),
          MenuItem::Submenu("~Т~елеграмма"_cp, std::move(telegram)),
          MenuItem::Submenu("~О~кна"_cp, tui::StandardWindowItems()),
          MenuItem::Submenu(
              "~У~становки"_cp,
              {MenuItem::Item("~В~ывод результатов"_cp, cmResultsOutput),
               MenuItem::Item("~А~вторедактирование"_cp, cmAutoEdit),
               MenuItem::Item("~П~ауза"_cp, cmPauses), MenuItem::Item("~Э~кран"_cp, cmScreenMode),
               MenuItem::Item("Па~м~ять"_cp, cmMemory, tui::kbF2, "F2"),
               MenuItem::Item("~Д~иректория DBR"_cp, cmDbrDirectory),
               MenuItem::Item("~3~1313"_cp, cm31313),
               MenuItem::Item("~Б~юллетени ГСТ"_cp, cmBulletins),
               MenuItem::Item("~Г~идростатический контроль"_cp, cmHydrostatic),
               MenuItem::Item("Э~к~спорт"_cp, cmExport)}),
          MenuItem::Submenu("~П~омощь ?"_cp, {MenuItem::Item("~О~ программке..."_cp, cmAbout)})});
}

std::unique_ptr<tui::StatusLine> TTempApp::MakeStatusLine(const tui::Rect& bounds) {
  std::vector<tui::StatusItem> keys = {
      {std::string("~F9~ Выборка телеграмм"_cp), tui::kbF9, cmSelection},
      {std::string("~F4~ Правка телеграммы"_cp), tui::kbF4, cmEditTelegram},
      {std::string("~AltF9~ Раскодирование телеграммы"_cp), tui::kbAltF9, cmDecodeTelegram}};
  for (tui::StatusItem& key : tui::StandardStatusKeys())
    keys.push_back(std::move(key));
  return std::make_unique<tui::StatusLine>(bounds, std::move(keys));
}

void TTempApp::HandleEvent(tui::Event& event) {
  // The question must come before the base class sees the quit command. It is asked only while the
  // run holds data; a refusal clears the event, so the command goes no further.
  if (event.what == tui::evCommand && event.command == tui::cmQuit && run_->DataPresent() &&
      !ConfirmDataLoss()) {
    ClearEvent(event);
    return;
  }
  tui::Application::HandleEvent(event);
  // What is still a command here was not consumed by the base class. Its code is copied out before
  // the event is cleared, and the event is cleared before Dispatch, which may open dialogs or run
  // for long.
  if (event.what == tui::evCommand) {
    const uint16_t command = event.command;
    ClearEvent(event);
    Dispatch(command);
  }
  // Runs after events of all kinds, not just commands, since a sounding can appear or vanish
  // through a window's own handling. Only a refused quit returns before it.
  UpdateDiagramCommand();
}

void TTempApp::Dispatch(uint16_t command) {
  switch (command) {
    case cmOpenTelegram:
      // Not while a telegram is being edited: the run's file stays as it is.
      if (editing_window_ == nullptr) OpenTelegramFile();
      break;
    case cmSelection:
      if (editing_window_ == nullptr) RunSelection();
      break;
    case cmEditTelegram:
      // A repeated edit command brings the open window forward, so this command never creates a
      // second editor.
      if (editing_window_ != nullptr) {
        editing_window_->Select();
      } else {
        OpenTelegramEditor(*this);
      }
      break;
    case cmDecodeTelegram:
      if (editing_window_ != nullptr) DecodeEditedTelegram(*this, editing_window_->Editor());
      break;
    case cmResultsOutput:
      AskSetting("Выводить результаты?"_cp, "Вывод результатов "_cp, settings_.ResultsOutput);
      break;
    case cmAutoEdit:
      AskSetting("Авторедактирование?"_cp, "Авторедактирование "_cp, settings_.AutoEdit);
      break;
    case cmPauses:
      AskSetting("Паузы?"_cp, "Паузы "_cp, settings_.Pauses);
      break;
    case cm31313:
      AskSetting("31313?", "31313 - ошибка?"_cp, settings_.Strict31313);
      break;
    case cmDbrDirectory:
      // The directory can be changed only while the run holds no data; otherwise the command does
      // nothing.
      if (!run_->DataPresent()) {
        const Settings before = settings_;
        DbrDirectoryDialog(*this, settings_.DbrDirectory);
        SaveSettingsIfChanged(before);
      }
      break;
    case cmBulletins:
      AskSetting("Бюллетени ГСТ?"_cp, "Бюллетени ГСТ "_cp, settings_.Bulletins);
      break;
    case cmHydrostatic:
      AskSetting("Гидростатический контроль?"_cp, "Гидростатический контроль "_cp,
                 settings_.Hydrostatic);
      break;
    case cmExport:
      AskExportFormats();
      break;
    case cmScreenMode:
      ToggleScreenLines();
      break;
    case cmAbout:
      AboutDialog(*this);
      break;
    case cmMemory:
      Protocol().WriteLine(MemoryLine(memory_()));
      break;
    case cmDiagram:
      OpenDiagram(*this);
      break;
    // HandleEvent has already cleared the event, so a command without a case ends here with no
    // effect.
    default:
      break;
  }
}

void TTempApp::RunSelection() {
  const RunResult result = run_->Run();
  // The edit command is offered once a telegram has been decoded, until the next one begins.
  if (result.LastStep == TelegramStep::Heading) DisableCommand(cmEditTelegram);
  // These two steps come before the switch on purpose: a file may finish right after a decoded
  // telegram, and the FileFinished case must then have the last word and withdraw the edit
  // command.
  if (result.LastStep == TelegramStep::Decoded) EnableCommand(cmEditTelegram);
  switch (result.Outcome) {
    case RunOutcome::ForEditor:
      OpenTelegramEditor(*this);
      break;
    case RunOutcome::FileFinished:
    case RunOutcome::ReadFailed:
      // The store is freed: nothing to resume or edit.
      DisableCommand(cmSelection);
      DisableCommand(cmEditTelegram);
      break;
    // Other outcomes leave the selection command as it was, so the operator can start the run
    // again with F9.
    default:
      break;
  }
}

void TTempApp::FreeTermStore() {
  run_->FreeTermStore();
  DisableCommand(cmSelection);
  DisableCommand(cmEditTelegram);
}

// `setting` refers to a field of settings_, so the copy for the comparison has to be taken before
// the assignment. Yes stores true and the other answers, Cancel included, store false. The echo
// line is written even when the value stays the same.
void TTempApp::AskSetting(std::string_view question, std::string_view echo, bool& setting) {
  const Settings before = settings_;
  setting = MessageBox(BoxKind::Confirmation, question, mbYesNoCancel) == Answer::Yes;
  Protocol().WriteLine(std::string(echo) + std::string(TrueFalse(setting)));
  SaveSettingsIfChanged(before);
}

// Expects settings_ to hold the new values already and `before` the old ones. With no path set,
// the change lasts only as long as the settings object does.
void TTempApp::SaveSettingsIfChanged(const Settings& before) {
  if (settings_path_.empty() || settings_ == before) return;
  if (!SaveSettings(settings_path_, settings_)) {
    // errno is saved at once, because building the message and writing the line may change it.
    const int error = errno;
    Protocol().WriteLine(std::string("Установки не сохранены: "_cp) +
                         Utf8ToCp866(settings_path_, '?') + ": " + WriteFailureReason(error));
  }
}

void TTempApp::AskExportFormats() {
  // One copy is taken before the loop, so the file is written at most once, after the last
  // question, however many formats were switched.
  const Settings before = settings_;
  for (const ExportFormatInfo& info : ExportFormatTable) {
    std::string name(info.Name);
    for (char& c : name)
      c = UpperChar(c);
    const bool on = MessageBox(BoxKind::Confirmation, std::string("Экспорт "_cp) + name + "?",
                               mbYesNoCancel) == Answer::Yes;
    Protocol().WriteLine(std::string("Экспорт "_cp) + name + " " + std::string(TrueFalse(on)));
    // Yes sets the format's bit and any other answer clears it, leaving the other formats alone.
    // With a set of 5 and a bit of 4, Yes keeps 5 and No gives 1. The cast brings the result of
    // the integer arithmetic back to ExportSet.
    const ExportSet bit = ExportBit(info.Format);
    settings_.ExportFormats =
        static_cast<ExportSet>(on ? settings_.ExportFormats | bit : settings_.ExportFormats & ~bit);
  }
  SaveSettingsIfChanged(before);
}

bool TTempApp::ConfirmDataLoss() {
  const std::string text = std::string("\x03Данные из файла \r\x03"_cp) + run_->FileName() +
                           std::string("\r\x03 будут потеряны!"_cp);
  return MessageBox(BoxKind::Warning, text, mbOKCancel) != Answer::Cancel;
}

void TTempApp::OpenTelegramFile() {
  // The data are freed as soon as the operator agrees, before the file dialog opens. If that
  // dialog is then cancelled, the selection and edit commands stay disabled until a file is
  // opened.
  if (run_->DataPresent()) {
    if (!ConfirmDataLoss()) return;
    FreeTermStore();
  }
  tui::InputData<FileNameLength> name;
  name.Set("*.*");
  std::unique_ptr<tui::View> dialog =
      std::make_unique<tui::FileDialog>("*.*", "Открыть телеграмму"_cp, "~И~мя файла"_cp,
                                        tui::fdOpenButton | tui::fdOKButton, TelegramHistory);
  // The dialog object outlives its execution here, which is what lets the full path be read from
  // it afterwards. The record `name` supplies the starting mask.
  if (ExecKeptDialog(dialog, std::as_writable_bytes(std::span(&name, 1))) == tui::cmCancel) return;
  // The whole path as the system spells it; the data record holds only 79 characters of it.
  const std::string path = static_cast<tui::FileDialog&>(*dialog).FileNameUtf8();
  // A name that is no file, or a directory, says nothing. Only a regular file is opened:
  // opening a pipe would wait for a writer, and a device would never end.
  struct stat info {};
  // With an empty path stat is not called and errno is a leftover, but the next line returns on
  // the empty path before that value matters.
  int error = path.empty() || ::stat(path.c_str(), &info) != 0 ? errno : 0;
  if (path.empty() || error == ENOENT || (error == 0 && S_ISDIR(info.st_mode))) return;
  // For a pipe stat succeeds, so error is 0, and the directory test does not match. The pipe is
  // not a regular file either, so error becomes EINVAL, the open on the next line is skipped and
  // OpenFailureReason supplies the words for a pipe or device.
  if (error == 0 && !S_ISREG(info.st_mode)) error = EINVAL;
  if (error == 0 && !run_->OpenTelegramFile(path)) error = errno;
  if (error != 0) {
    MessageBox(BoxKind::Error,
               std::string("\x03Не могу открыть файл\r\x03"_cp) + Utf8ToCp866(path, '?') +
                   "\r\x03" + OpenFailureReason(error),
               mbOK);
    return;
  }
  // Reached only after the run has accepted the file. The edit command stays off until
  // RunSelection reports a decoded telegram.
  EnableCommand(cmSelection);
  protocol_->SetTitle(std::string("Протокол:"_cp) + run_->FileName());
}

Answer TTempApp::Ask(Question question, std::string_view text, uint16_t buttons) {
  return MessageBox(BoxOf(question).Kind, BoxText(question, text), buttons);
}

// The qualifier is needed: inside the class the unqualified name finds this member and hides the
// free function. The same holds for DoubtDialog and PollStopRequest below.
bool TTempApp::NewTermDialog(DayNumber& date, uint8_t hour_index) {
  return zontal::NewTermDialog(*this, defaults_, date, hour_index);
}

// The kind of doubt is not used: the operator sees the same dialog for each kind, told apart by
// its title and line.
Answer TTempApp::DoubtDialog(DoubtKind /*kind*/, std::string_view title, std::string& line) {
  return zontal::DoubtDialog(*this, title, line);
}

bool TTempApp::PollStopRequest() {
  return zontal::PollStopRequest(*this);
}

void TTempApp::EditingWindowGone(TTelegramWindow* window) {
  // The pointer must be cleared before the posted command is handled, since Dispatch ignores
  // cmSelection while an editing window is set. The command is posted rather than run directly
  // because the window is still being destroyed when it calls this.
  if (editing_window_ == window) editing_window_ = nullptr;
  // The run goes on by itself unless it pauses after every telegram.
  if (!settings_.Pauses) PostCommand(cmSelection);
}

// Station and record come from the same source in both branches, so they belong together. `index`
// is written even when the result is null, and it is 0 if the catalogue has no such station, so
// callers test the pointer and not the index.
const SoundingRecord* TTempApp::DiagramSounding(int32_t& index) {
  if (editing_window_ != nullptr) {
    index = catalog_.StationIndexOf(run_->Held().Station);
    return &run_->CurrentSounding();
  }
  index = catalog_.StationIndexOf(run_->LastDecodedStation());
  return run_->LastDecoded();
}

// An index of 0 means that the station was not found in the catalogue; the check is told so by the
// flag and still runs. With the setting off the result is an empty set of marks.
diagram::LevelMarks TTempApp::DiagramMarks(const SoundingRecord& record, int32_t index) const {
  if (!settings_.Hydrostatic) return {};
  return diagram::HydrostaticMarks(record, index != 0);
}

void TTempApp::DiagramWindowGone(TDiagramWindow* window) {
  // The comparison keeps a window that is no longer the registered one from clearing the pointer
  // to its successor.
  if (diagram_window_ == window) diagram_window_ = nullptr;
}

void TTempApp::UpdateDiagramCommand() {
  // DiagramSounding requires the variable, but only its returned pointer decides here.
  int32_t index = 0;
  if (DiagramSounding(index) != nullptr) {
    EnableCommand(cmDiagram);
  } else {
    DisableCommand(cmDiagram);
  }
}

}  // namespace zontal
