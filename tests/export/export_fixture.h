// Soundings for the export tests, and what each value of a level must come out as.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "decode/sounding_record.h"
#include "export/export.h"

namespace zontal::testing {

// One case shared by the export tests: the station, the term and the record go together into an
// exporter, and the name only labels failures.
struct Sample {
  std::string name;
  ExportStation station;
  ExportTerm term;
  SoundingRecord record;
};

// Builds a record from plain lists, keeping their order. The three groups default to empty text,
// which the JSON test then expects to come back as null.
inline SoundingRecord MakeRecord(const std::vector<SoundingLevel>& levels,
                                 const std::vector<WindShear>& shears, std::string_view i = "",
                                 std::string_view t = "", std::string_view c = "") {
  SoundingRecord r;
  for (const SoundingLevel& level : levels) {
    // Level and Shear count from 1, so the count is raised first and then serves as the number of
    // the new last entry.
    ++r.LevelCount;
    r.Level(r.LevelCount) = level;
  }
  for (const WindShear& shear : shears) {
    ++r.ShearCount;
    r.Shear(r.ShearCount) = shear;
  }
  r.InstrumentGroup.Assign(i);
  r.LaunchTimeGroup.Assign(t);
  r.CloudGroup.Assign(c);
  return r;
}

// The order matters as well as the content: the encoder reuse test takes entries 0, 1 and 2 by
// position.
inline std::vector<Sample> Samples() {
  ExportStation galeao{83746, "GALEAO", -22.8167, -43.25, 9.0};
  ExportStation bare{1001, "", std::nullopt, std::nullopt, std::nullopt};
  ExportStation quoted{27612, "MOSKVA, \"DOLGOPRUDNYJ\"", 55.93, 37.5183, 187};
  return {
      {"galeao",
       galeao,
       {2026, 11, 11, 0},
       MakeRecord(
           {
               {10130, 1253, 21, 9, 270, 5, lfSurface | lfSigTemp | lfSigWind},
               {10000, 1240, 30, 111, 275, 7, lfStandard},
               {8500, 1150, 60, 1530, 9999, 9999, lfStandard | lfSigTemp},
               {2500, 9999, 9999, 9999, 275, 45, lfMaxWind},
               {1090, 263, 9999, 16350, 90, 12, lfTropopause | lfStandard},
               {975, 0, 490, 9999, 0, 0, lfSigTemp},
               {100, -5, 9999, 31060, 360, 3, lfStandard},
           },
           {{2500, 10, 9999}, {1500, 9999, 4}}, "31313", "81100", "41414")},
      {"empty", bare, {1996, 3, 15, 12}, MakeRecord({}, {})},
      // Values that the result text holds but BUFR descriptors cannot: they go missing there.
      {"beyond BUFR",
       quoted,
       {2001, 1, 1, 18},
       MakeRecord(
           {
               {19999, 1100, 10, 150, 10, 450, lfSurface},  // NoSurface, 450 m/s
               {9999, -9000, 5, -5000, 5, 1, lfMaxWind},    // NoValue, -1000 °C, -5000 m
               {8000, -9999, 9999, 1000, -9999, 9999, lfSigWind},
           },
           {{9999, 9999, 9999}})},
  };
}

// The values of a level as the export must give them, figured from the record's units.
struct Expected {
  std::optional<double> pressure_hpa, height_m, temperature_c, dewpoint_c, depression_c,
      direction_deg, speed_ms;
};

// Either sign of 9999 means no value. Pressure does not use this test, since its two marks are
// 9999 and 19999.
inline bool Missing(int v) {
  return v == 9999 || v == -9999;
}

// Works from the raw integers without calling the exporters, so an error in their unit conversion
// cannot hide in the expectation.
inline Expected ExpectedOf(const SoundingLevel& l) {
  Expected e;
  if (l.Pressure != 9999 && l.Pressure != 19999) e.pressure_hpa = l.Pressure / 10.0;
  if (!Missing(l.Height)) e.height_m = l.Height;
  // Temperature is kept in tenths of a degree with 1000 added: 1253 gives 25.3 °C, 263 gives -73.7
  // °C and 0 is a real -100.0 °C.
  if (!Missing(l.Temperature)) e.temperature_c = (l.Temperature - 1000) / 10.0;
  if (!Missing(l.DewDepression)) e.depression_c = l.DewDepression / 10.0;
  // The dew point needs both values. 1240 with depression 30 gives 24.0 - 3.0 = 21.0 °C; with
  // depression 9999 it stays empty even though the temperature is known.
  if (e.temperature_c && e.depression_c) e.dewpoint_c = *e.temperature_c - *e.depression_c;
  if (!Missing(l.WindDir)) e.direction_deg = l.WindDir;
  if (!Missing(l.WindSpeed)) e.speed_ms = l.WindSpeed;
  return e;
}

}  // namespace zontal::testing
