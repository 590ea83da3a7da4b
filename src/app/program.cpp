#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "app/temp_app.h"
#include "export/export_files.h"
#include "ports/settings.h"
#include "selection/workspace.h"
#include "tui/terminal.h"
#include "util/cp866.h"
#include "util/messages.h"
#include "util/settings_file.h"

namespace zontal {

namespace {

// Without a terminal on standard input and output there is no screen to work on.
constexpr int NoTerminalExit = ENOTTY;
constexpr int InternalErrorExit = 1;
// The station table beside STATION.CAT that gives the export names and coordinates.
constexpr const char* StationTableFile = "stations.tsv";

// A line on standard error, already in the locale's codeset.
void Report(std::string_view text) {
  std::string line = std::string(text) + "\n";
  ssize_t ignored = ::write(2, line.data(), line.size());
  (void)ignored;
}

}  // namespace

int RunProgram(int argc, char** argv, const EventFilter& filter) {
  InitMessages();
  const CommandLine command = ParseCommandLine(argc, argv);
  if (command.action != CommandLine::Action::Run) return AnswerCommandLine(command);
  TreatWriteSignalsAsErrors();
  // Objects whose clean-up is on the exit chain are declared before it, so they outlive it.
  std::optional<tui::CursesTerminal> terminal;
  ErrorReporter errors;
  ExitChain exit_chain;
  try {
    // The framework's driver: its exit step puts the terminal back however the program ends.
    exit_chain.Push([&terminal] { terminal.reset(); });
    // The decoder's step leaves Strict31313 false, as Settings start (before the settings file
    // is read).
    Workspace workspace(command.today, errors, exit_chain, ErrorStyle::Program);
    // The settings of the last run, kept in the settings file.
    Settings settings;
    const std::string settings_path = SettingsFilePath();
    int settings_error = 0;
    const SettingsLoad loaded = settings_path.empty()
                                    ? SettingsLoad::Missing
                                    : LoadSettings(settings_path, settings, settings_error);
    ExportPlace export_place;
    if (::access(StationTableFile, F_OK) == 0)
      export_place.Stations = LoadExportStations(StationTableFile, "zontal");
    workspace.EnterTelegrams();

    if (::isatty(0) != 1 || ::isatty(1) != 1) {
      Report(ToUser(Message("zontal: needs a terminal on standard input and output")));
      throw ProgramExit{NoTerminalExit};
    }
    try {
      terminal.emplace();
    } catch (const std::runtime_error&) {
      Report(ToUser(Message("zontal: cannot work with this terminal (TERM)")));
      throw ProgramExit{NoTerminalExit};
    }
    {
      // SIGTERM, SIGHUP and the other end signals end Run() too, as a quit that asks nothing.
      const std::unique_ptr<tui::EventSource> filtered =
          filter ? filter(*terminal, errors) : nullptr;
      tui::EventSource& events = filtered ? *filtered : *terminal;
      TTempApp app(*terminal, events, workspace.Catalog, settings, workspace.Dates,
                   workspace.Today);
      app.Selection().AddOutput(std::make_unique<ExportFiles>(settings, std::move(export_place)));
      if (loaded == SettingsLoad::Damaged) {
        app.Protocol().WriteLine(
            std::string("Файл установок испорчен, взяты установки по умолчанию: "_cp) +
            Utf8ToCp866(settings_path, '?'));
      }
      // A file that could not be read is never written over: the changes of this run are not
      // kept.
      if (loaded == SettingsLoad::Unreadable) {
        for (const std::string& line :
             {std::string("Не могу прочесть файл установок:"_cp), Utf8ToCp866(settings_path, '?'),
              OpenFailureReason(settings_error), std::string("взяты установки по умолчанию,"_cp),
              std::string("изменения не будут сохранены"_cp)}) {
          app.Protocol().WriteLine(line);
        }
      } else {
        app.KeepSettingsIn(settings_path);
      }
      app.Run();
    }
    terminal.reset();

    workspace.Leave();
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

}  // namespace zontal
