// The whole application on the test screen, in a workspace of its own: STATION.CAT and the
// sample telegram files, the current directory in its TLG while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/memory_line.h"
#include "app/telegram_window.h"
#include "app/temp_app.h"
#include "catalog/station_catalog.h"
#include "ports/settings.h"
#include "selection/temp_dir.h"
#include "tui/application.h"
#include "tui/screen.h"
#include "util/cp866.h"
#include "util/dates.h"
#include "util/error_reporting.h"

namespace zontal {

// Keys and clicks as an operator gives them: the script is read only when the program waits
// for input, so a selection run's stop check finds nothing unless something was typed ahead.
class OperatorEvents final : public tui::EventSource {
 public:
  bool NextEvent(tui::Event& event, bool wait) override {
    if (!wait) {
      if (typed_ahead.empty()) return false;
      event = typed_ahead.front();
      typed_ahead.pop_front();
      return true;
    }
    return script.NextEvent(event, true);
  }
  tui::ScriptedEvents script;
  std::deque<tui::Event> typed_ahead;  // what the stop check finds
};

inline std::string Utf8(std::string_view cp866) {
  return Cp866ToUtf8(cp866, true);
}
inline std::string Cp(std::string_view utf8) {
  return Utf8ToCp866(utf8);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path sample = fs::path(ZONTAL_SOURCE_DIR) / "sample";
    fs::create_directories(dir.Path() / "TLG");
    fs::copy(sample / "STATION.CAT", dir.Path() / "STATION.CAT");
    fs::copy(sample / "TLG", dir.Path() / "TLG", fs::copy_options::recursive);
    start_ = fs::current_path();
    fs::current_path(dir.Path());
    catalog.Load("STATION.CAT", errors);
    fs::current_path(dir.Path() / "TLG");
    defaults.Year = 2026;
    defaults.Month = 13;
    app = std::make_unique<TTempApp>(
        screen, events, catalog, settings, defaults, EncodeDayNumber(10, 11, 2026),
        [this] { return memory; }, [this] { return now; });
  }
  void TearDown() override {
    app.reset();
    std::filesystem::current_path(start_);
  }

  // The script.
  void Key(uint16_t key, uint8_t mods = 0) { events.script.Key(key, mods); }
  void Type(std::string_view utf8) { events.script.Type(Cp(utf8)); }
  void Command(uint16_t command) { events.script.Command(command); }
  void Click(tui::Point where) { events.script.Click(where); }
  void Call(std::function<void()> step) { events.script.Call(std::move(step)); }
  // F3 and the name typed over the file dialog's "*.*".
  void Open(std::string_view name) {
    Key(tui::kbF3);
    Type(name);
    Key(tui::kbEnter);
  }
  // Writes a telegram file into TLG.
  void WriteTelegrams(std::string_view name, std::string_view text) {
    dir.Write("TLG/" + std::string(name), text);
  }
  // Alt-X, then the event loop over the script; OK to the data-loss question when data are
  // held.
  void Run(bool data_held = false) {
    Key(tui::kbAltX);
    if (data_held) Key(tui::kbEnter);
    app->Run();
  }

  // The screen, UTF-8, after a fresh update.
  std::string ScreenText() {
    app->Update();
    return screen.Text();
  }
  bool Shows(std::string_view utf8) { return ScreenText().find(utf8) != std::string::npos; }
  // Line `i` of a window's device (negative from the end, -1 the last finished line), UTF-8.
  static std::string LineOf(TDeviceWindow& window, int i) {
    tui::TerminalView& view = window.View();
    // The last line held is the unfinished one after the last line end.
    size_t index = i >= 0 ? static_cast<size_t>(i) : view.LineCount() - 1 + static_cast<size_t>(i);
    return Utf8(view.Line(index));
  }
  std::string ProtocolLine(int i) { return LineOf(app->ProtocolWindow(), i); }
  TTelegramWindow* Editing() { return app->EditingWindow(); }
  std::string EditedText() { return Utf8(Editing()->Editor().Text()); }
  // The record of station `index` in term block `term`, null when it has none.
  const SoundingRecord* Slot(int term, int32_t index) {
    const TermStore& store = app->Selection().Store();
    if (term < 1 || term > store.TermCount()) return nullptr;
    return store.Block(term).Slot(catalog.FindStation(index)).get();
  }
  std::string WorkPath(std::string_view relative) const { return dir / relative; }

  TempDir dir;
  tui::HeadlessScreen screen{{80, 25}};
  OperatorEvents events;
  uint64_t now = 1000;
  ErrorReporter errors;
  StationCatalog catalog;
  Settings settings;
  DateDefaults defaults;
  MemoryFigures memory{123456789, 2345678, false};
  std::unique_ptr<TTempApp> app;

 private:
  std::filesystem::path start_;
};

// Telegrams of the sample workspace, one part each.
inline constexpr std::string_view MoskvaA =
    "TTAA 11001 27612 99008 03312 16004 00254 02716 18008 92870 05120\r\n"
    "20012 85450 08340 22015 70900 15956 24021 50542 31558 25030 40698\r\n"
    "42160 26034 30887 53761 26040 25013 55162 26045 20169 56364 27038\r\n"
    "15368 57966 27030 10637 60568 28022 88268 55962 26044 77255 26048\r\n"
    "41014=\r\n";
// The dew-point figures of 850 hPa are faulty (08753): the decoder stops there.
inline constexpr std::string_view KargopolA =
    "TTAA 11001 22845 99007 04512 16003 00179 03116 18008 92792 05520\r\n"
    "20012 85451 08753 22015 70932 16356 24021 50539 31958 25030 40693\r\n"
    "42560 26034 30882 54161 26040 25999 55362 26045 20140 56564 27038\r\n"
    "15322 58166 27030 10576 60768 28022 88270 55362 26039 77258 26045=\r\n";

}  // namespace zontal
