/*
 * Checks that questions and doubts are answered from a policy instead of a person, and which are
 * counted or logged. Tests change policy fields between calls and the same operator follows them
 * at the next question. Counters and log build up within a test and start fresh in the next.
 */
#include "batch/batch_operator.h"

#include <gtest/gtest.h>

namespace zontal {
namespace {

struct BatchOperatorTest : ::testing::Test {
  BatchPolicy policy;
  DateDefaults defaults;
  MemoryTextOutput log;
  // Declared last: members are initialised in order and this one needs the three above.
  BatchOperator op{policy, defaults, log};
};

// The answer follows the question's number whatever its words.
TEST_F(BatchOperatorTest, AnswersByTheQuestionNotItsText) {
  policy.existing = BatchPolicy::Existing::Append;
  EXPECT_EQ(op.Ask(Question::ReplaceExisting, "any words", mbYesNoCancel), Answer::No);
  policy.existing = BatchPolicy::Existing::Replace;
  EXPECT_EQ(op.Ask(Question::ReplaceExisting, "", mbYesNoCancel), Answer::Yes);
  policy.existing = BatchPolicy::Existing::Skip;
  EXPECT_EQ(op.Ask(Question::ReplaceExisting, "", mbYesNoCancel), Answer::Cancel);
  policy.save_all = false;
  EXPECT_EQ(op.Ask(Question::SaveTerm, "reworded", mbYesNoCancel), Answer::Cancel);
  policy.save_all = true;
  EXPECT_EQ(op.Ask(Question::SaveTerm, "reworded", mbYesNoCancel), Answer::Yes);
  for (Question q : {Question::LevelConflict, Question::PilotWindConflict}) {
    policy.new_values = true;
    EXPECT_EQ(op.Ask(q, " 850.0?T 12<=13", mbOKCancel), Answer::OK);
    policy.new_values = false;
    EXPECT_EQ(op.Ask(q, " 850.0?T 12<=13", mbOKCancel), Answer::Cancel);
  }
  // Two conflict questions under two settings make 4. The three replace and two save questions
  // make the 5 boxes, so conflicts are not counted there.
  EXPECT_EQ(op.Questions().Conflicts, 4);
  EXPECT_EQ(op.Questions().Boxes, 5);
  EXPECT_TRUE(log.Text().empty());  // questions answered by policy are not told
}

TEST_F(BatchOperatorTest, WriteErrorsAreToldAndResultFilesCounted) {
  EXPECT_EQ(
      op.Ask(Question::ResultWriteError, "d/1.TXT:\nwhy\n write error! Continue?", mbYes | mbNo),
      Answer::Yes);
  EXPECT_EQ(
      op.Ask(Question::ExportWriteError, "d/1.csv:\nwhy\n write error! Continue?", mbYes | mbNo),
      Answer::Yes);
  policy.continue_after_write_error = false;
  EXPECT_EQ(op.Ask(Question::ResultWriteError, "x", mbYes | mbNo), Answer::No);
  // The export error is logged but not counted: the two result file errors make 2.
  EXPECT_EQ(op.WriteErrors(), 2);
  // Line breaks become blanks, so a break before a blank leaves two.
  EXPECT_EQ(log.Text(),
            "d/1.TXT: why  write error! Continue?\nd/1.csv: why  write error! Continue?\nx\n");
}

TEST_F(BatchOperatorTest, ReportsGetTheirDefaultButtonAndAreTold) {
  EXPECT_EQ(op.Ask(Question::FileFinished, "T.TXT\nend ", mbYes), Answer::Yes);
  EXPECT_EQ(op.Ask(Question::TelegramTooLong, "too long", mbOK), Answer::OK);
  EXPECT_EQ(log.Text(), "T.TXT end \ntoo long\n");
  EXPECT_EQ(op.Questions().Boxes, 2);
}

// "Принять как есть" goes to the doubts about a telegram's lines, told by their kind.
TEST_F(BatchOperatorTest, AcceptsDoubtsByTheirKind) {
  policy.accept_doubts = true;
  std::string line = "TTAA 6312/ 83746";
  for (DoubtKind kind : {DoubtKind::TelegramLine, DoubtKind::Line})
    EXPECT_EQ(op.DoubtDialog(kind, "reworded", line), Answer::Yes);
  // A station doubt is refused even with accept_doubts set. This refusal alone is counted and
  // logged, its text and the line joined by a blank.
  EXPECT_EQ(op.DoubtDialog(DoubtKind::Station, "Unknown:", line), Answer::Cancel);
  EXPECT_EQ(op.DoubtsIgnored(), 1);
  log.Flush();
  EXPECT_EQ(log.Text(), "Unknown: TTAA 6312/ 83746\n");
}

}  // namespace
}  // namespace zontal
