// The export of one sounding, each format on its own: the Galeão sounding of 11 November 2026
// (its result file, 56 levels and a wind shear entry), as the run exports it when a term is
// saved. Reports soundings per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "export/export.h"
#include "export/result_reader.h"

namespace {

using namespace zontal;

void ExportGaleao(benchmark::State& state, ExportFormat format) {
  std::ifstream in(std::string(ZONTAL_SOURCE_DIR) +
                   "/tests/data/batch/expected/run1/83746/26111100.TXT");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ResultGroup> groups;
  try {
    groups = ReadResultText(text.str());
  } catch (const ResultTextError& e) {
    state.SkipWithError(e.what());
    return;
  }
  const ExportStation station{83746, "GALEAO", -22.8167, -43.25, 9.0};
  const ExportedSounding sounding{station, groups.back().Term, groups.back().Record};
  size_t bytes = 0;
  BufrEncoder bufr;
  for (auto _ : state) {
    const std::string file = ExportAs(format, sounding, BufrCentre{}, bufr);
    bytes += file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["levels"] = groups.back().Record.LevelCount;
  state.counters["soundings/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// BUFR when the soundings have other numbers of levels, so that the encoder expands the
// template anew for each: its worst case.
void ExportBufrNewShapes(benchmark::State& state) {
  std::ifstream in(std::string(ZONTAL_SOURCE_DIR) +
                   "/tests/data/batch/expected/run1/83746/26111100.TXT");
  std::stringstream text;
  text << in.rdbuf();
  SoundingRecord record = ReadResultText(text.str()).back().Record;
  const int levels = record.LevelCount;
  const ExportStation station{83746, "GALEAO", -22.8167, -43.25, 9.0};
  BufrEncoder bufr;
  int n = 0;
  for (auto _ : state) {
    record.LevelCount = static_cast<uint8_t>(1 + n++ % levels);
    benchmark::DoNotOptimize(bufr.Encode({station, {2026, 11, 11, 0}, record}, {}).data());
  }
  state.counters["soundings/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(ExportGaleao, csv, ExportFormat::Csv);
BENCHMARK_CAPTURE(ExportGaleao, json, ExportFormat::Json);
BENCHMARK_CAPTURE(ExportGaleao, bufr, ExportFormat::Bufr);
BENCHMARK(ExportBufrNewShapes);

}  // namespace

BENCHMARK_MAIN();
