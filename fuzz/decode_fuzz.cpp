// Arbitrary bytes as a telegram, decoded into an arbitrary prior record with arbitrary answers of
// the operator; afterwards the record must still be well formed.
//
// Input: a 12-byte header, then the telegram text.
//   0      bit 0 ResultsOutput, bit 1 Strict31313, bit 2 Galeão's day and station (11, 83746)
//          in place of bytes 2 to 5, bit 3 decode the telegram twice, bit 4 Bulletins, bit 5
//          Hydrostatic
//   1      the operator's answers, one bit per question (1: OK), repeated
//   2      the heading's day
//   3..5   the station's primary index, modulo 100000
//   6..7   StationHeight
//   8..9   SurfacePressure left by an earlier decoding
//   10     the prior record's level count (fewer when its pressures run out)
//   11     the seed of the prior record's values
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "decode/decoder.h"

namespace {

using namespace zontal;

constexpr size_t HeaderSize = 12;

struct Answers : MessageBoxes {
  Answer Ask(Question, std::string_view, uint16_t) override {
    const bool ok = (pattern >> (count++ % 8)) & 1;
    return ok ? Answer::OK : Answer::Cancel;
  }
  uint8_t pattern = 0;
  unsigned count = 0;
};

int16_t Int16At(const uint8_t* data) {
  return static_cast<int16_t>((data[0] << 8) | data[1]);
}

// A well-formed record of `count` levels with values drawn from `seed`.
void FillPriorRecord(SoundingRecord& r, int count, uint8_t seed) {
  std::minstd_rand random(seed + 1u);
  auto value = [&](int low, int high) {
    if (random() % 5 == 0) return NoValue;
    return static_cast<int16_t>(low +
                                static_cast<int>(random() % static_cast<unsigned>(high - low)));
  };
  int pressure = 10851 + static_cast<int>(random() % 9000);
  r.LevelCount = 0;
  for (int i = 1; i <= count && pressure > 1; ++i) {
    pressure -= 1 + static_cast<int>(random() % 200);
    if (pressure < 1) break;
    r.LevelCount = static_cast<uint8_t>(i);
    r.Level(i) = SoundingLevel{static_cast<uint16_t>(pressure),
                               value(0, 2000),
                               value(0, 490),
                               value(-500, 32000),
                               value(0, 361),
                               value(0, 300),
                               static_cast<uint8_t>(1 + random() % 63)};
  }
  r.ShearCount = static_cast<uint8_t>(random() % (MaxShears + 1));
  for (int k = 1; k <= r.ShearCount; ++k) {
    r.Shear(k) = WindShear{static_cast<uint16_t>(1000 * k), value(0, 99), value(0, 99)};
  }
  const char figures[] = "0123456789/";
  for (FixedString<5>* group : {&r.InstrumentGroup, &r.LaunchTimeGroup, &r.CloudGroup}) {
    group->Clear();
    if (random() % 2 == 0) {
      for (int c = 0; c < 5; ++c)
        group->Append(figures[random() % 11]);
    }
  }
}

// The record's invariants: strictly decreasing pressures, no more levels than `level_bound` and
// shears than their capacity, shears at different pressures, every group string empty or five
// characters, bit 7 clear and bit 6 only for a wind joined from a PILOT report.
bool WellFormed(const SoundingRecord& r, int level_bound) {
  if (r.LevelCount > level_bound || r.ShearCount > MaxShears) return false;
  for (int i = 2; i <= r.LevelCount; ++i) {
    if (r.Level(i).Pressure >= r.Level(i - 1).Pressure) return false;
  }
  for (int i = 1; i <= r.LevelCount; ++i) {
    const uint8_t flags = r.Level(i).Flags;
    if ((flags & ShownKinds) == 0 || (flags & ~(ShownKinds | lfJoinedWind)) != 0) return false;
  }
  for (int j = 1; j <= r.ShearCount; ++j) {
    for (int k = 1; k < j; ++k) {
      if (r.Shear(j).Pressure == r.Shear(k).Pressure) return false;
    }
  }
  for (const FixedString<5>* group : {&r.InstrumentGroup, &r.LaunchTimeGroup, &r.CloudGroup}) {
    if (group->Size() != 0 && group->Size() != 5) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderSize) return 0;
  const uint8_t flags = data[0];
  Settings settings;
  settings.ResultsOutput = flags & 1;
  settings.Strict31313 = flags & 2;
  settings.Bulletins = flags & 16;
  settings.Hydrostatic = flags & 32;
  MemoryTextOutput protocol;
  MemoryTextOutput observations("\r\n");
  Answers answers;
  answers.pattern = data[1];
  Decoder decoder(settings, protocol, observations, answers);

  TelegramContext context;
  context.Day = data[2];
  context.StationIndex = ((data[3] << 16) | (data[4] << 8) | data[5]) % 100000;
  if (flags & 4) {
    context.Day = 11;
    context.StationIndex = 83746;
  }
  context.StationName = "GALEAO";
  context.Month = 11;
  context.Year = 2026;
  context.StationHeight = Int16At(data + 6);
  decoder.SurfacePressure() = Int16At(data + 8);
  // Up to 255 prior levels: a record that grew with the bulletin setting may meet a decoding
  // without it, and then takes no new pressure.
  SoundingRecord record;
  FillPriorRecord(record, data[10], data[11]);
  const int prior = record.LevelCount;
  const int limit = settings.Bulletins ? MaxLevels : ClassicLevelLimit;

  const std::string_view text(reinterpret_cast<const char*>(data + HeaderSize), size - HeaderSize);
  TelegramBuffer buffer;
  buffer.Assign(text);
  decoder.Decode(buffer, context, record);
  if (flags & 8) decoder.Decode(buffer, context, record);  // as after editing: merged again
  if (!WellFormed(record, std::max(prior, limit))) std::abort();
  return 0;
}
