// The program's application object: the menu bar, the status line, the three windows and the
// dispatch of every command to the selection run, the editing window, the settings, the memory
// line, the screen mode and the dialogs. It is also the operator of the core: its message
// boxes and dialogs are the ones the selection run and the decoder use, and it maps what the
// run returns onto its enabled commands, the editor and resuming.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/memory_line.h"
#include "app/windows.h"
#include "catalog/station_catalog.h"
#include "decode/decoder.h"
#include "diagram/skew_t.h"
#include "ports/settings.h"
#include "selection/selection_dialogs.h"
#include "selection/selection_run.h"
#include "tui/application.h"
#include "tui/menu.h"
#include "util/dates.h"

namespace zontal {

class TTelegramWindow;
class TDiagramWindow;

// Why a file could not be opened or read (an errno; EINVAL for a pipe or a device), in the
// operator's words.
std::string OpenFailureReason(int error);

class TTempApp final : public tui::Application, public MessageBoxes, public SelectionDialogs {
 public:
  // `term_date` is TermDate of the first selection run (today); `memory` gives the figures of
  // the memory line.
  TTempApp(tui::Screen& screen, tui::EventSource& events, const StationCatalog& catalog,
           Settings& settings, const DateDefaults& defaults, DayNumber term_date,
           MemorySource memory = SystemMemory, tui::Clock clock = tui::SteadyClock());
  ~TTempApp() override;

  void HandleEvent(tui::Event& event) override;
  static std::unique_ptr<tui::MenuBar> MakeMenuBar(const tui::Rect& bounds);
  static std::unique_ptr<tui::StatusLine> MakeStatusLine(const tui::Rect& bounds);

  // Before the data of the open file are dropped: true unless the operator cancels.
  bool ConfirmDataLoss();
  // The open command: the file dialog, then the chosen file becomes the telegram file.
  void OpenTelegramFile();

  // MessageBoxes: the core's question in its box.
  Answer Ask(Question question, std::string_view text, uint16_t buttons) override;
  // SelectionDialogs.
  bool NewTermDialog(DayNumber& date, uint8_t hour_index) override;
  Answer DoubtDialog(DoubtKind kind, std::string_view title, std::string& line) override;
  bool PollStopRequest() override;

  SelectionRun& Selection() { return *run_; }
  const StationCatalog& Catalog() const { return catalog_; }
  const Settings& GetSettings() const { return settings_; }
  TextOutput& Protocol() { return protocol_->Device(); }
  TextOutput& Observations() { return observations_->Device(); }
  TextOutput& SourceText() { return source_->Device(); }
  TProtocolWindow& ProtocolWindow() { return *protocol_; }
  TObservationsWindow& ObservationsWindow() { return *observations_; }
  TSourceWindow& SourceWindow() { return *source_; }

  // Keeps the settings in the file at `path` whenever the operator changes one; an empty path
  // keeps nothing (the tests' programs).
  void KeepSettingsIn(std::string path) { settings_path_ = std::move(path); }

  // The telegram editing window while it is open, else null.
  TTelegramWindow* EditingWindow() const { return editing_window_; }
  void SetEditingWindow(TTelegramWindow* window) { editing_window_ = window; }
  // Called by the window as it goes: unless Pauses, the selection run is resumed.
  void EditingWindowGone(TTelegramWindow* window);

  // The sounding of the current station for the diagram: the editing window's record while it
  // is open, else the last decoded one; null when there is none. `index` is its station's.
  const SoundingRecord* DiagramSounding(int32_t& index);
  // The levels of `record` (of station `index`, 0 none) the diagram marks as suspect: those of
  // the hydrostatic check while it is on.
  diagram::LevelMarks DiagramMarks(const SoundingRecord& record, int32_t index) const;
  TDiagramWindow* DiagramWindow() const { return diagram_window_; }
  void SetDiagramWindow(TDiagramWindow* window) { diagram_window_ = window; }
  void DiagramWindowGone(TDiagramWindow* window);

 private:
  void Dispatch(uint16_t command);
  // The selection command: runs until the run returns, then acts on its outcome (the edit
  // command offered or withdrawn, the editor opened, the commands of a finished file).
  void RunSelection();
  // Frees the run's data, with the commands that need it.
  void FreeTermStore();
  // A yes-or-no setting: the question, the answer into `setting`, the echo line.
  void AskSetting(std::string_view question, std::string_view echo, bool& setting);
  // Writes the settings file when the settings differ from `before`; a failure is one line in
  // the protocol.
  void SaveSettingsIfChanged(const Settings& before);
  // "Экспорт": one such question for each export format.
  void AskExportFormats();
  // The diagram command is enabled while there is a sounding to show.
  void UpdateDiagramCommand();

  const StationCatalog& catalog_;
  Settings& settings_;
  const DateDefaults& defaults_;
  MemorySource memory_;
  TProtocolWindow* protocol_ = nullptr;
  TObservationsWindow* observations_ = nullptr;
  TSourceWindow* source_ = nullptr;
  std::unique_ptr<Decoder> decoder_;
  std::unique_ptr<SelectionRun> run_;
  TTelegramWindow* editing_window_ = nullptr;
  std::string settings_path_;
  TDiagramWindow* diagram_window_ = nullptr;
};

}  // namespace zontal
