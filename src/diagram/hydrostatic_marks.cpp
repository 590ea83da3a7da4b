/*
 * Runs the hydrostatic check and turns its findings, which name levels by pressure, into bits by
 * index in Levels.
 */
#include "diagram/hydrostatic_marks.h"

#include <algorithm>

#include "decode/hydrostatic.h"

namespace zontal::diagram {

LevelMarks HydrostaticMarks(const SoundingRecord& record, bool surface_height_known) {
  LevelMarks marks;
  const int n = std::min<int>(record.LevelCount, MaxLevels);
  // Marks all levels at this pressure, duplicates included; without a match nothing is set.
  auto mark = [&](uint16_t pressure) {
    for (int i = 0; i < n; ++i) {
      if (record.Levels[i].Pressure == pressure) marks.set(static_cast<size_t>(i));
    }
  };
  for (const HydroFinding& f : CheckHydrostatic(record, surface_height_known).Findings) {
    mark(f.Pressure);
    if (f.Element == HydroElement::Layer) mark(f.UpperPressure);
  }
  return marks;
}

}  // namespace zontal::diagram
