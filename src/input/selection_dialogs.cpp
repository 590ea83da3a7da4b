/*
 * Runs the doubt dialog on a shortened copy, so that a cancelled or unknown answer leaves the
 * caller's line whole.
 */
#include "input/selection_dialogs.h"

#include "util/operator.h"

namespace zontal {

uint16_t AskDoubt(SelectionDialogs& dialogs, std::string_view title, std::string& line) {
  std::string edited = line.substr(0, MaxDoubtLine);
  uint16_t answer = dialogs.DoubtDialog(title, edited);
  if (answer != cmOK && answer != cmYes && answer != cmNo) return cmCancel;
  line = std::move(edited);
  return answer;
}

}  // namespace zontal
