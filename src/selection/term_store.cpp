/*
 * Finds or adds the block of a term and hands out one heap record per station in it. Blocks fill
 * the array from the front and keep their numbers until Clear(), so a number can serve as a
 * handle. Records are created and freed through the store, not through a slot, because its total
 * is what the limit is tested against.
 */
#include "selection/term_store.h"

#include <new>
#include <stdexcept>
#include <string>

#include "util/cp866.h"

namespace zontal {

std::unique_ptr<SoundingRecord>& TermBlock::Slot(int station) {
  if (!HasSlot(station)) throw std::out_of_range("term block slot");
  return slots_[static_cast<size_t>(station - 1)];
}

const std::unique_ptr<SoundingRecord>& TermBlock::Slot(int station) const {
  if (!HasSlot(station)) throw std::out_of_range("term block slot");
  return slots_[static_cast<size_t>(station - 1)];
}

uint8_t TermStore::SelectTerm(DayNumber date, uint8_t hour_index, MessageBoxes& boxes) {
  for (int t = 1; t <= term_count_; ++t) {
    const TermBlock& block = Block(t);
    if (block.Date == date && block.HourIndex == hour_index) return static_cast<uint8_t>(t);
  }
  if (term_count_ == MaxTerms) {
    boxes.Ask(Question::TooManyTerms, "Много сроков - Нет памяти"_cp, mbYes);
    return 0;
  }
  auto block = std::make_unique<TermBlock>();
  block->Date = date;
  block->HourIndex = hour_index;
  // With two terms held, the block goes to index 2 and the caller gets 3, which leaves 0 to mean
  // no block.
  blocks_[static_cast<size_t>(term_count_)] = std::move(block);
  return static_cast<uint8_t>(++term_count_);
}

TermBlock& TermStore::Block(int term) {
  if (term < 1 || term > term_count_) throw std::out_of_range("term block");
  return *blocks_[static_cast<size_t>(term - 1)];
}

const TermBlock& TermStore::Block(int term) const {
  if (term < 1 || term > term_count_) throw std::out_of_range("term block");
  return *blocks_[static_cast<size_t>(term - 1)];
}

SoundingRecord* TermStore::CreateRecord(TermBlock& block, int station) {
  std::unique_ptr<SoundingRecord>& slot = block.Slot(station);
  // Tested before the limit, so a full store still returns records it already holds.
  if (slot) return slot.get();
  if (records_ >= record_limit_) return nullptr;
  slot.reset(new (std::nothrow) SoundingRecord());
  if (!slot) return nullptr;
  ++records_;
  ++block.Count;
  return slot.get();
}

void TermStore::FreeRecord(TermBlock& block, int station) {
  std::unique_ptr<SoundingRecord>& slot = block.Slot(station);
  if (!slot) return;
  slot.reset();
  // Makes room under the limit again, while block.Count stays as it was.
  --records_;
}

void TermStore::Clear() {
  for (auto& block : blocks_)
    block.reset();
  // Block() now throws for every earlier number until terms are added again.
  term_count_ = 0;
  records_ = 0;
}

}  // namespace zontal
