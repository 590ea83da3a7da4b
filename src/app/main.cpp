// The interactive program: brings the modules up in their fixed order, works in TLG, and
// comes back to the start directory.
#include "catalog/station_catalog.h"
#include "input/telegram_input.h"
#include "util/dates.h"
#include "util/directories.h"
#include "util/error_reporting.h"

int main() {
  using namespace zontal;
  // Objects whose clean-up is on the exit chain are declared before it, so they outlive it.
  ErrorReporter errors;
  ExitChain exit_chain;
  try {
    DateDefaults date_defaults = DateDefaults::FromSystem();
    errors.Init(exit_chain);
    // The telegram input: DefaultMonth 13 and the catalogue, read in the start directory before
    // TLG. The selection run, made with the windows' devices, starts with TermDate today.
    StationCatalog catalog;
    InitTelegramInput(date_defaults, catalog, errors);
    const DayNumber term_date = TodayNumber();
    (void)term_date;
    StartDirectory start;
    start.Enter("TLG");
    start.Return();
    exit_chain.Run();
    return 0;
  } catch (const ProgramExit& end) {
    exit_chain.Run();
    return end.code;
  }
}
