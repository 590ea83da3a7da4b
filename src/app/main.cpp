// The interactive program: brings the modules up in their fixed order, works in TLG with the
// application on the terminal, and comes back to the start directory.
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "app/temp_app.h"
#include "catalog/station_catalog.h"
#include "export/stations.h"
#include "input/result_files.h"
#include "input/telegram_input.h"
#include "tui/terminal.h"
#include "util/cp866.h"
#include "util/dates.h"
#include "util/directories.h"
#include "util/error_reporting.h"
#include "util/settings.h"
#include "util/settings_file.h"

namespace {

// Without a terminal on standard input and output there is no screen to work on.
constexpr int NoTerminalExit = ENOTTY;
constexpr int InternalErrorExit = 1;
constexpr int StationTableExit = 2;
// The station table beside STATION.CAT that gives the export names and coordinates.
constexpr const char* StationTableFile = "stations.tsv";

void Report(std::string_view utf8_line) {
  std::string line = std::string(utf8_line) + "\n";
  ssize_t ignored = ::write(2, line.data(), line.size());
  (void)ignored;
}

#ifdef ZONTAL_TEST_HOOKS
// The test build's faults with the screen up: F11 a fatal error, F12 a crash (an illegal
// instruction). Keys pass through to the application otherwise.
class FaultKeys final : public zontal::tui::EventSource {
 public:
  FaultKeys(zontal::tui::EventSource& source, zontal::ErrorReporter& errors)
      : source_(source), errors_(errors) {}
  bool NextEvent(zontal::tui::Event& event, bool wait) override {
    if (!source_.NextEvent(event, wait)) return false;
    if (event.what == zontal::tui::evKeyDown && event.key == zontal::tui::kbF(11)) {
      errors_.FatalError("F11");
    }
    if (event.what == zontal::tui::evKeyDown && event.key == zontal::tui::kbF(12)) {
      __builtin_trap();
    }
    return true;
  }

 private:
  zontal::tui::EventSource& source_;
  zontal::ErrorReporter& errors_;
};

// Writes the current directory at the very end to the file ZONTAL_END_DIRECTORY names.
struct EndDirectory {
  ~EndDirectory() {
    const char* file = std::getenv("ZONTAL_END_DIRECTORY");
    char here[4096];
    if (file == nullptr || ::getcwd(here, sizeof here) == nullptr) return;
    if (FILE* out = std::fopen(file, "w")) {
      std::fprintf(out, "%s\n", here);
      std::fclose(out);
    }
  }
};
#endif

}  // namespace

int main(int argc, char** argv) {
  using namespace zontal;
  const CommandLine command = ParseCommandLine(argc, argv);
  if (command.action != CommandLine::Action::Run) return AnswerCommandLine(command);
  // An exceeded file-size limit is a write error of the result file, not the end.
  std::signal(SIGXFSZ, SIG_IGN);
  // A write to a pipe nobody reads is a failed write, reported as such, not a silent end.
  std::signal(SIGPIPE, SIG_IGN);
#ifdef ZONTAL_TEST_HOOKS
  EndDirectory end_directory;
#endif
  // Objects whose clean-up is on the exit chain are declared before it, so they outlive it.
  std::optional<tui::CursesTerminal> terminal;
  ErrorReporter errors;
  ExitChain exit_chain;
  try {
    // The framework's driver: its exit step puts the terminal back however the program ends.
    exit_chain.Push([&terminal] { terminal.reset(); });
    DateDefaults date_defaults = DateDefaults::FromSystem();
    DayNumber term_date = TodayNumber();
    if (command.today) {
      int16_t day = 0, month = 0;
      term_date = *command.today;
      DecodeDayNumber(term_date, day, month, date_defaults.Year);
    }
    errors.Init(exit_chain);
    // The telegram input: DefaultMonth 13 and the catalogue, read in the start directory before
    // TLG. The decoder's step leaves Strict31313 false, as Settings start (before the settings
    // file is read).
    StationCatalog catalog;
    InitTelegramInput(date_defaults, catalog, errors);
    // The settings of the last run, kept in the settings file.
    Settings settings;
    const std::string settings_path = SettingsFilePath();
    const SettingsLoad loaded =
        settings_path.empty() ? SettingsLoad::Missing : LoadSettings(settings_path, settings);
    ExportPlace export_place;
    if (::access(StationTableFile, F_OK) == 0) {
      try {
        export_place.Stations = ExportStations::Load(StationTableFile);
      } catch (const std::runtime_error& e) {
        Report(std::string("zontal: ") + e.what());
        throw ProgramExit{StationTableExit};
      }
    }
    StartDirectory start;
    start.Enter("TLG");

    if (::isatty(0) != 1 || ::isatty(1) != 1) {
      Report(Cp866ToUtf8("zontal: нужен терминал на стандартном вводе и выводе"_cp));
      throw ProgramExit{NoTerminalExit};
    }
    try {
      terminal.emplace();
    } catch (const std::runtime_error&) {
      Report(Cp866ToUtf8("zontal: не могу работать с этим терминалом (TERM)"_cp));
      throw ProgramExit{NoTerminalExit};
    }
    {
      // SIGTERM, SIGHUP and the other end signals end Run() too, as a quit that asks nothing.
#ifdef ZONTAL_TEST_HOOKS
      FaultKeys events(*terminal, errors);
#else
      tui::EventSource& events = *terminal;
#endif
      TTempApp app(*terminal, events, catalog, settings, date_defaults, term_date);
      app.Selection().SetExportPlace(std::move(export_place));
      if (loaded == SettingsLoad::Damaged) {
        app.Protocol().WriteLine(
            std::string("Файл установок испорчен, взяты установки по умолчанию: "_cp) +
            Utf8ToCp866(settings_path, '?'));
      }
      app.KeepSettingsIn(settings_path);
      app.Run();
    }
    terminal.reset();

    start.Return();
    exit_chain.Run();
    return 0;
  } catch (const ProgramExit& end) {
    exit_chain.Run();
    return end.code;
  } catch (const std::exception& e) {
    exit_chain.Run();
    Report(std::string("zontal: ") + e.what());
    return InternalErrorExit;
  }
}
