/*
 * Runs BoxText and BoxOf over one table, so that a row fixes both the exact bytes shown for a
 * question and the kind of box it opens in. In the rows a newline becomes \r, and the question
 * decides which lines get \x03.
 */
#include "ports/operator.h"

#include <gtest/gtest.h>

namespace zontal {
namespace {

// The box of each kind of layout, as the message box takes it.
TEST(QuestionBox, DisplayCodesComeFromTheQuestion) {
  struct Case {
    Question question;
    std::string_view text, box;
    BoxKind kind;
  };
  // A hex escape takes in the hex digits that follow it, so the literal is split where 1, A or e
  // comes after \x03. Before n, w or a blank no split is needed.
  const Case cases[] = {
      {Question::SaveTerm, "Save? \n13/07/22-00:5",
       "Save? \r\x03"
       "13/07/22-00:5",
       BoxKind::Confirmation},
      {Question::ReplaceExisting, "A/B.TXT\n exists",
       "\x03"
       "A/B.TXT\r\x03 exists",
       BoxKind::Confirmation},
      {Question::ResultWriteError, "n:\nwhy\n write error! Continue?",
       "\x03n:\r\x03why\r\x03 write error! Continue?", BoxKind::Confirmation},
      {Question::LevelConflict, " 850.0?T 12<=13", " 850.0?T 12<=13", BoxKind::Confirmation},
      {Question::MemoryExhausted, "out of memory:", "\aout of memory:", BoxKind::Error},
      {Question::TelegramTooLong, "too long", "too long", BoxKind::Error},
      {Question::FileFinished, "T.TXT\nend ",
       "\x03T.TXT\r\x03"
       "end ",
       BoxKind::Information},
      {Question::ReadFailed, "failed T.TXT", "failed T.TXT", BoxKind::Information},
      // An empty line keeps its place.
      {Question::FileFinished, "\nend",
       "\x03\r\x03"
       "end",
       BoxKind::Information},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxText(c.question, c.text), c.box) << c.text;
    EXPECT_EQ(BoxOf(c.question).Kind, c.kind) << c.text;
  }
}

}  // namespace
}  // namespace zontal
