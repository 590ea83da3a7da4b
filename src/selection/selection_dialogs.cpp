/*
 * Lets the operator correct a doubtful line on a working copy.
 */
#include "selection/selection_dialogs.h"

namespace zontal {

Answer AskDoubt(SelectionDialogs& dialogs, DoubtKind kind, std::string_view title,
                std::string& line) {
  std::string edited = line.substr(0, MaxDoubtLine);
  const Answer answer = dialogs.DoubtDialog(kind, title, edited);
  // Ignored: the caller's line stays whole, even past 250 characters.
  if (answer == Answer::Cancel) return answer;
  line = std::move(edited);
  return answer;
}

}  // namespace zontal
