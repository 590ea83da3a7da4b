// The diagram's cost: the window builds its chart at every screen update, so it must stay well
// below the 33 ms between two updates; an SVG is made once per saved sounding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "diagram/cell_chart.h"
#include "diagram/svg_chart.h"

namespace zontal::diagram {
namespace {

// 80 levels from 1010 to 10 hPa, every value present.
SoundingRecord DeepSounding() {
  SoundingRecord r{};
  for (int i = 0; i < 80; ++i) {
    SoundingLevel& l = r.Levels[r.LevelCount++];
    const double p = 1010 * std::pow(10.0 / 1010, i / 79.0);
    l.Pressure = static_cast<uint16_t>(p * 10);
    l.Temperature = static_cast<int16_t>(1000 + 150 - i * 9);
    l.DewDepression = static_cast<int16_t>(20 + i % 30);
    l.Height = static_cast<int16_t>(i * 400);
    l.WindDir = static_cast<int16_t>(i * 5 % 360);
    l.WindSpeed = static_cast<int16_t>(i % 60);
    l.Flags = lfSigTemp | lfSigWind;
  }
  return r;
}

void BM_CellChart(benchmark::State& state) {
  const SoundingRecord r = DeepSounding();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  for (auto _ : state) {
    CellChart chart(r, columns, rows, CellKind::Braille);
    benchmark::DoNotOptimize(chart.At(columns / 2, rows / 2));
  }
}
BENCHMARK(BM_CellChart)->Args({78, 20})->Args({238, 70})->Unit(benchmark::kMicrosecond);

void BM_SvgChart(benchmark::State& state) {
  const SoundingRecord r = DeepSounding();
  for (auto _ : state)
    benchmark::DoNotOptimize(SvgChart(r, "27612  2026-11-11 00 UTC"));
}
BENCHMARK(BM_SvgChart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zontal::diagram
