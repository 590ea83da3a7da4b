/*
 * Checks how terms are numbered, found again and limited, and how records are held to the store's
 * limit. SelectTerm gives one-based numbers that Block accepts, or zero after an error box when
 * the store is full. CreateRecord then fills a block's slots until the limit is reached.
 */
#include "selection/term_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/cp866.h"

namespace zontal {
namespace {

// Keeps each box's full text and fails the test if anything but the too-many-terms error with a
// lone Yes button is raised.
struct RecordingBoxes : MessageBoxes {
  Answer Ask(Question question, std::string_view text, uint16_t buttons) override {
    texts.push_back(BoxText(question, text));
    EXPECT_EQ(question, Question::TooManyTerms);
    EXPECT_EQ(BoxOf(question).Kind, BoxKind::Error);
    EXPECT_EQ(buttons, mbYes);
    return Answer::Yes;
  }
  std::vector<std::string> texts;
};

TEST(TermStore, OneBlockPerDateAndHour) {
  TermStore store;
  RecordingBoxes boxes;
  const DayNumber day = EncodeDayNumber(5, 3, 1996);
  EXPECT_EQ(store.SelectTerm(day, 2, boxes), 1);
  EXPECT_EQ(store.SelectTerm(day, 2, boxes), 1);
  EXPECT_EQ(store.SelectTerm(day, 3, boxes), 2);
  // Date and hour together form the key, so hour 2 on the next day is new.
  EXPECT_EQ(store.SelectTerm(day + 1, 2, boxes), 3);
  EXPECT_EQ(store.TermCount(), 3);
  EXPECT_EQ(store.Block(2).Date, day);
  EXPECT_EQ(store.Block(2).HourIndex, 3);
  EXPECT_EQ(store.Block(2).Count, 0);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(TermStore, TenTermsAtMost) {
  TermStore store;
  RecordingBoxes boxes;
  for (int i = 0; i < MaxTerms; ++i) {
    EXPECT_EQ(store.SelectTerm(static_cast<DayNumber>(35000 + i), 0, boxes), i + 1);
  }
  // 35003 was added at i = 3, so it keeps number 4.
  EXPECT_EQ(store.SelectTerm(35003, 0, boxes), 4);  // held terms are still found
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(store.SelectTerm(36000, 0, boxes), 0);
  EXPECT_EQ(boxes.texts,
            (std::vector<std::string>{"\a" + std::string("Много сроков - Нет памяти"_cp)}));
  store.Clear();
  EXPECT_EQ(store.TermCount(), 0);
  EXPECT_EQ(store.SelectTerm(36000, 0, boxes), 1);
}

TEST(TermStore, RecordsAreCountedAndChecked) {
  TermStore store(/*record_limit=*/2);
  RecordingBoxes boxes;
  TermBlock& block = store.Block(store.SelectTerm(35000, 1, boxes));
  SoundingRecord* first = store.CreateRecord(block, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->LevelCount, 0);
  EXPECT_EQ(store.CreateRecord(block, 1), first);  // an existing record is not counted again
  EXPECT_NE(store.CreateRecord(block, TermSlots), nullptr);
  EXPECT_EQ(block.Count, 2);
  EXPECT_EQ(store.CreateRecord(block, 5), nullptr);  // out of memory
  store.FreeRecord(block, 1);
  EXPECT_FALSE(block.Slot(1));
  EXPECT_EQ(block.Count, 2);  // never decreased
  // Freeing slot 1 gave back its share of the limit of 2, so slot 5 now succeeds although Count
  // still reads 2.
  EXPECT_NE(store.CreateRecord(block, 5), nullptr);
  EXPECT_THROW(block.Slot(0), std::out_of_range);
  EXPECT_THROW(block.Slot(TermSlots + 1), std::out_of_range);
  EXPECT_THROW(store.Block(2), std::out_of_range);
}

}  // namespace
}  // namespace zontal
