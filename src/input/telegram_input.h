// The telegram-input module's start-up step.
#pragma once

#include "catalog/station_catalog.h"
#include "util/dates.h"
#include "util/error_reporting.h"

namespace zontal {

inline constexpr const char* StationCatalogFile = "STATION.CAT";

// Run once at start-up, before TLG is entered: DefaultMonth becomes 13, so that a date text
// without a month never reads as a valid date, and the station catalogue is loaded from
// STATION.CAT in the current directory (a fault ends the program). The selection run, made
// once the devices exist, starts with TermDate today and no data.
void InitTelegramInput(DateDefaults& defaults, StationCatalog& catalog, ErrorReporter& errors);

}  // namespace zontal
