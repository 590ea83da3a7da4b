/*
 * Starts a run: ignores two write signals and fills in the dates, error reporting and station
 * catalogue.
 */
#include "selection/workspace.h"

#include <csignal>

namespace zontal {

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
    DecodeDayNumber(Today, day, month, Dates.Year);
  }
  // Must precede the catalogue load, which reports its faults through this reporter.
  errors.Init(chain, style);
  Dates.Month = 13;
  Catalog.Load(StationCatalogFile, errors);
}

}  // namespace zontal
