/*
 * Puts the caller's date defaults and station catalogue into their start-up state.
 */
#include "input/telegram_input.h"

namespace zontal {

void InitTelegramInput(DateDefaults& defaults, StationCatalog& catalog, ErrorReporter& errors) {
  defaults.Month = 13;
  catalog.Load(StationCatalogFile, errors);
}

}  // namespace zontal
