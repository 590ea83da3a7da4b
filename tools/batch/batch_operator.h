// The operator of an unattended run: every question that the interactive program would ask is
// answered by a fixed policy; every other message box gets its default button, and its text
// goes to standard error, as do the text of every write error and every doubt passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ports/operator.h"
#include "ports/text_output.h"
#include "selection/selection_dialogs.h"
#include "selection/selection_run.h"
#include "util/dates.h"

namespace zontal {

struct BatchPolicy {
  enum class Term { Accept, Decline, Ignore } term = Term::Accept;
  bool accept_doubts = false;  // "Принять как есть" for doubtful lines
  bool new_values = false;     // a conflicting level value replaces the stored one
  bool keep_faulty = false;    // a telegram with faults is stored as it is
  bool save_all = true;  // "Сохранить срок?": Yes to all, else Cancel at the first
  enum class Existing { Skip, Replace, Append } existing = Existing::Skip;
  bool continue_after_write_error = true;
};

// The questions that an operator at the screen would have been asked, by kind.
struct QuestionCounts {
  int Doubts = 0;     // doubt dialogs
  int Terms = 0;      // new-term dialogs
  int Editor = 0;     // telegrams handed to the editor
  int Conflicts = 0;  // the level store's questions about conflicting values
  int Boxes = 0;      // every other message box
  int Total() const { return Doubts + Terms + Editor + Conflicts + Boxes; }
};

class BatchOperator final : public MessageBoxes, public SelectionDialogs {
 public:
  // `log` receives the texts of the boxes that are not questions, one line each, code page 866,
  // each box's passed on at once; the doubts passed over as `log` holds them back.
  BatchOperator(const BatchPolicy& policy, const DateDefaults& defaults, TextOutput& log)
      : policy_(policy), defaults_(defaults), log_(log) {}

  Answer Ask(Question question, std::string_view text, uint16_t buttons) override;

  bool NewTermDialog(DayNumber& date, uint8_t hour_index) override;
  Answer DoubtDialog(DoubtKind kind, std::string_view title, std::string& line) override;
  bool PollStopRequest() override { return false; }

  // How often "write error! Continue?" was asked for a result file: result files that were not
  // written.
  int WriteErrors() const { return write_errors_; }
  const QuestionCounts& Questions() const { return questions_; }
  // A telegram was handed to the editor.
  void CountEditor() { ++questions_.Editor; }
  // How many doubtful lines were answered "Игнорировать".
  int DoubtsIgnored() const { return doubts_ignored_; }

 private:
  // Writes the text of a box as one line of the log and passes it on.
  void Tell(std::string_view text);
  // Writes `text` as one line of the log, after `prefix`.
  void Log(std::string_view text, std::string_view prefix = {});

  const BatchPolicy& policy_;
  const DateDefaults& defaults_;
  TextOutput& log_;
  int write_errors_ = 0;
  int doubts_ignored_ = 0;
  QuestionCounts questions_;
  std::string line_;                  // Log's line, kept for its room
  std::string title_, title_prefix_;  // the last doubt's title, and it with ": "
};

// Runs the selection over the open file to its end. Each time the run hands a telegram to the
// editor, does the editing window's part: decodes it if it was not decoded, then files it when
// it is clean, or faulty and to be kept. The run never stops for the operator here: the stop
// request is never made and no doubt is answered "Прекратить".
void RunToEnd(SelectionRun& run, BatchOperator& op, const BatchPolicy& policy);

}  // namespace zontal
