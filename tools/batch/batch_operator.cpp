#include "batch/batch_operator.h"

#include <cstring>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

Answer DefaultButton(uint16_t buttons) {
  if (buttons & mbYes) return Answer::Yes;
  if (buttons & mbOK) return Answer::OK;
  if (buttons & mbNo) return Answer::No;
  return Answer::Cancel;
}

}  // namespace

Answer BatchOperator::Ask(Question question, std::string_view text, uint16_t buttons) {
  switch (question) {
    case Question::LevelConflict:
    case Question::PilotWindConflict:
      ++questions_.Conflicts;
      return policy_.new_values ? Answer::OK : Answer::Cancel;
    case Question::SaveTerm:
      ++questions_.Boxes;
      return policy_.save_all ? Answer::Yes : Answer::Cancel;
    case Question::ReplaceExisting:
      ++questions_.Boxes;
      switch (policy_.existing) {
        case BatchPolicy::Existing::Replace:
          return Answer::Yes;
        case BatchPolicy::Existing::Append:
          return Answer::No;
        case BatchPolicy::Existing::Skip:
          break;
      }
      return Answer::Cancel;
    case Question::ResultWriteError:
    case Question::ExportWriteError:
      // Told like the boxes that are not questions: a result file, or an export file after its
      // result file, was not written (the run counts the export files).
      ++questions_.Boxes;
      if (question == Question::ResultWriteError) ++write_errors_;
      Tell(text);
      return policy_.continue_after_write_error ? Answer::Yes : Answer::No;
    default:
      ++questions_.Boxes;
      Tell(text);
      return DefaultButton(buttons);
  }
}

void BatchOperator::Tell(std::string_view text) {
  Log(text);
  // A box is told at once, even where standard error is buffered: it may say that the run
  // waits.
  log_.Flush();
}

void BatchOperator::Log(std::string_view text, std::string_view prefix) {
  // One line: line breaks as blanks, a centring mark or a bell in a name dropped; copied piece
  // by piece into a line whose room is kept. Mostly there is nothing to drop.
  line_.assign(prefix);
  // The first mark to drop, found by the library's fast search for each of the four.
  size_t first = text.size();
  for (const char mark : {'\n', '\r', '\x03', '\a'}) {
    if (const void* at = std::memchr(text.data(), mark, first)) {
      first = static_cast<size_t>(static_cast<const char*>(at) - text.data());
    }
  }
  size_t from = 0;
  for (size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '\x03' && c != '\a') continue;
    line_.append(text.substr(from, i - from));
    if (c == '\n' || c == '\r') line_ += ' ';
    from = i + 1;
  }
  line_.append(text.substr(from));
  log_.WriteLine(line_);
}

bool BatchOperator::NewTermDialog(DayNumber& date, uint8_t /*hour_index*/) {
  ++questions_.Terms;
  if (policy_.term == BatchPolicy::Term::Ignore) return false;
  // "Да" and "Нет" pass the dialog's date check first; a refused date leaves only
  // "Игнорировать".
  const std::string text = FormatDayNumber("dd/mm/yyyy", date);
  const DayNumber entered = DateTextToDayNumber("DD/MM/YYYY", text, defaults_);
  if (entered == NoDate) {
    // The date dialog's own box.
    ++questions_.Boxes;
    Tell(std::string("Ошибка задания даты "_cp) + text + ".");
    return false;
  }
  if (policy_.term == BatchPolicy::Term::Decline) return false;
  date = entered;
  return true;
}

Answer BatchOperator::DoubtDialog(DoubtKind kind, std::string_view title, std::string& line) {
  ++questions_.Doubts;
  // Accepting makes progress only for a line of a heading's groups or of a telegram; any other
  // unedited line would only be asked about again.
  if (policy_.accept_doubts && (kind == DoubtKind::TelegramLine || kind == DoubtKind::Line)) {
    return Answer::Yes;
  }
  // Passed over, and told: the title, then the line as it stands.
  ++doubts_ignored_;
  // The title's prefix is made once for a run of doubts under the same title.
  if (title != title_) {
    title_.assign(title);
    const std::string_view bare = TrimTrailing(title);
    title_prefix_.assign(bare).append(bare.ends_with(':') ? " " : ": ");
  }
  Log(line, title_prefix_);
  return Answer::Cancel;
}

void RunToEnd(SelectionRun& run, BatchOperator& op, const BatchPolicy& policy) {
  do {
    if (run.Run().Outcome == RunOutcome::ForEditor) {
      op.CountEditor();
      if (!run.Held().Decoded) run.DecodeHeldTelegram();
      if (run.Held().Clean || policy.keep_faulty) run.StoreHeldSounding();
    }
  } while (run.DataPresent());
}

}  // namespace zontal
