// The soundings of a selection run, by observation term: one block per term (date and
// standard hour), one slot per catalogue station, so that parts A to D of one station and term
// accumulate in one record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "decode/sounding_record.h"
#include "ports/operator.h"
#include "util/dates.h"

namespace zontal {

inline constexpr int MaxTerms = 10;
inline constexpr int TermSlots = 231;  // station numbers 1..231 can hold soundings

struct TermBlock {
  DayNumber Date = NoDate;
  uint8_t HourIndex = 0;  // 0..3: 00, 06, 12, 18 UTC
  uint8_t Count = 0;      // slots given a record; never decreased

  static bool HasSlot(int station) { return station >= 1 && station <= TermSlots; }
  // The record of `station` (1..231), null when it has none.
  std::unique_ptr<SoundingRecord>& Slot(int station);
  const std::unique_ptr<SoundingRecord>& Slot(int station) const;

 private:
  std::array<std::unique_ptr<SoundingRecord>, TermSlots> slots_;
};

class TermStore {
 public:
  // `record_limit` stands for the memory available to records: a new slot is refused beyond it.
  explicit TermStore(size_t record_limit = static_cast<size_t>(MaxTerms) * TermSlots)
      : record_limit_(record_limit) {}

  // The number (1..10) of the block of this term, a new one when it has none; 0 with an error
  // box when ten terms are held already.
  uint8_t SelectTerm(DayNumber date, uint8_t hour_index, MessageBoxes& boxes);
  int TermCount() const { return term_count_; }
  // Block 1..TermCount().
  TermBlock& Block(int term);
  const TermBlock& Block(int term) const;

  // Gives `station`'s empty slot of `block` a new record, all zeros, and counts it; null when
  // there is no memory for it.
  SoundingRecord* CreateRecord(TermBlock& block, int station);
  // Frees the record of `station` in `block`.
  void FreeRecord(TermBlock& block, int station);
  // Frees every record and block.
  void Clear();

 private:
  std::array<std::unique_ptr<TermBlock>, MaxTerms> blocks_;
  int term_count_ = 0;
  size_t record_limit_;
  size_t records_ = 0;
};

}  // namespace zontal
