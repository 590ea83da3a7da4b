// The levels the hydrostatic check finds suspect, as marks for the chart.
#pragma once

#include "decode/sounding_record.h"
#include "diagram/skew_t.h"

namespace zontal::diagram {

// A suspect height or temperature marks its level; a layer that no level explains marks both
// its ends. `surface_height_known` as for the check: the station is in the catalogue.
LevelMarks HydrostaticMarks(const SoundingRecord& record, bool surface_height_known);

}  // namespace zontal::diagram
