// Decoding the four parts of the Galeão sounding into one record, as the selection run does it:
// ResultsOutput set, Observations in memory, the operator refusing every change.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "decode/decoder.h"

namespace {

using namespace zontal;

struct Refuse : MessageBoxes {
  Answer Ask(Question, std::string_view, uint16_t) override { return Answer::Cancel; }
};

// The telegrams of the file, each line ended by CR LF as the selection run collects them.
std::vector<std::string> GaleaoTelegrams() {
  std::ifstream in(std::string(ZONTAL_SOURCE_DIR) + "/tests/data/SBGL-2026111100.txt");
  std::vector<std::string> telegrams(1);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      if (!telegrams.back().empty()) telegrams.emplace_back();
    } else {
      telegrams.back() += line + "\r\n";
    }
  }
  if (telegrams.back().empty()) telegrams.pop_back();
  return telegrams;
}

void DecodeGaleao(benchmark::State& state) {
  const std::vector<std::string> telegrams = GaleaoTelegrams();
  if (telegrams.size() != 4) {
    state.SkipWithError("the Galeão telegrams are missing");
    return;
  }
  Settings settings;
  settings.ResultsOutput = true;
  MemoryTextOutput protocol;
  MemoryTextOutput observations;
  Refuse boxes;
  Decoder decoder(settings, protocol, observations, boxes);
  const TelegramContext context{83746, "GALEAO", 11, 11, 2026, 0, 6};
  TelegramBuffer buffer;
  SoundingRecord record;
  for (auto _ : state) {
    record = SoundingRecord{};
    protocol.Clear();
    observations.Clear();
    for (const std::string& telegram : telegrams) {
      buffer.Assign(telegram);
      benchmark::DoNotOptimize(decoder.Decode(buffer, context, record));
    }
    benchmark::DoNotOptimize(observations.Text().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(telegrams.size()));
  state.counters["telegrams/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * static_cast<int64_t>(telegrams.size())),
      benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeGaleao);

}  // namespace

BENCHMARK_MAIN();
