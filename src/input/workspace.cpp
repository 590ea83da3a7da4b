/*
 * Prepares dates, error reporting and the catalogue at start-up, and turns an unreadable station
 * table into a stderr line and exit status 2.
 */
#include "input/workspace.h"

#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace zontal {

namespace {

constexpr int StationTableExit = 2;

}  // namespace

// With these ignored, a write past the file size limit or into a closed pipe fails with EFBIG or
// EPIPE instead of killing the process.
void TreatWriteSignalsAsErrors() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

Workspace::Workspace(std::optional<DayNumber> today, ErrorReporter& errors, ExitChain& chain,
                     ErrorStyle style)
    : Dates(DateDefaults::FromSystem()), Today(TodayNumber()) {
  if (today) {
    int16_t day = 0, month = 0;
    Today = *today;
    // Takes the default year from the given date too.
    DecodeDayNumber(Today, day, month, Dates.Year);
  }
  // Must precede Catalog.Load, which is handed errors.
  errors.Init(chain, style);
  Dates.Month = 13;
  Catalog.Load(StationCatalogFile, errors);
}

ExportStations Workspace::LoadStations(const std::string& path, std::string_view program) {
  try {
    return ExportStations::Load(path);
  } catch (const std::runtime_error& e) {
    const std::string line = std::string(program) + ": " + e.what() + "\n";
    ssize_t ignored = ::write(2, line.data(), line.size());
    (void)ignored;
    throw ProgramExit{StationTableExit};
  }
}

}  // namespace zontal
