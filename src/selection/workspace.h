// The workspace a run starts in: the directory that holds STATION.CAT and TLG. The screen
// program and zontal-batch both start through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/station_catalog.h"
#include "util/dates.h"
#include "util/directories.h"
#include "util/error_reporting.h"

namespace zontal {

inline constexpr const char* StationCatalogFile = "STATION.CAT";

// A write past the file-size limit or to a pipe nobody reads fails as a write, reported as
// such, instead of ending the process: a run goes on and writes every result file.
void TreatWriteSignalsAsErrors();

class Workspace {
 public:
  // In the start directory: the dates (`today` when given, with its year as the default year;
  // else the system's), DefaultMonth 13 so that a date text without a month never reads as a
  // valid date, error reporting in `style` on `chain`, and the station catalogue from
  // STATION.CAT (a fault ends the program).
  Workspace(std::optional<DayNumber> today, ErrorReporter& errors, ExitChain& chain,
            ErrorStyle style);
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Into TLG, where the run works; a failure is told on `report_fd` and ends the program. The
  // start directory is held open from here on (not before: with standard error closed, error
  // reporting must get descriptor 2 first).
  void EnterTelegrams(int report_fd = 1) {
    start_.emplace();
    start_->Enter("TLG", report_fd);
  }
  // Back to the start directory.
  void Leave() { start_->Return(); }

  DateDefaults Dates;
  DayNumber Today = NoDate;
  StationCatalog Catalog;

 private:
  std::optional<StartDirectory> start_;
};

}  // namespace zontal
