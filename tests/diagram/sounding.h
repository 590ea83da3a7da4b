// Small soundings for the chart tests, in the record's own units.
#pragma once

#include <initializer_list>

#include "decode/sounding_record.h"

namespace zontal::diagram {

struct TestLevel {
  double hpa;
  double t;           // degrees; NoValue for missing
  double depression;  // degrees; NoValue for missing
  int dir = NoValue, speed = NoValue;
  uint8_t flags = lfStandard;
};

inline SoundingRecord MakeSounding(std::initializer_list<TestLevel> levels) {
  SoundingRecord r{};
  for (const TestLevel& l : levels) {
    SoundingLevel& s = r.Levels[r.LevelCount++];
    s.Pressure = static_cast<uint16_t>(l.hpa * 10 + 0.5);
    s.Temperature = l.t == NoValue ? NoValue : static_cast<int16_t>(l.t * 10 + 1000.5);
    s.DewDepression =
        l.depression == NoValue ? NoValue : static_cast<int16_t>(l.depression * 10 + 0.5);
    s.Height = NoValue;
    s.WindDir = static_cast<int16_t>(l.dir);
    s.WindSpeed = static_cast<int16_t>(l.speed);
    s.Flags = l.flags;
  }
  return r;
}

// The temperature on the dry adiabat from 20 degrees at 1000 hPa to about -33 at 500 hPa; the
// dew point 0 degrees at 1000 hPa and -43 at 500 hPa.
inline SoundingRecord WorkedSounding() {
  return MakeSounding(
      {{1000, 20, 20, 270, 10}, {850, 6.7, 15}, {700, -8.4, 12}, {500, -32.7, 10.3, 250, 30}});
}

}  // namespace zontal::diagram
