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

inline std::vector<Sample> Samples() {
  constexpr SpeedUnit Kt = SpeedUnit::Knots;
  ExportStation galeao{83746, "GALEAO", -22.8167, -43.25, 9.0};
  ExportStation bare{1001, "", std::nullopt, std::nullopt, std::nullopt};
  ExportStation quoted{27612, "MOSKVA, \"DOLGOPRUDNYJ\"", 55.93, 37.5183, 187};
  return {
      {"galeao",
       galeao,
       {2026, 11, 11, 0},
       MakeRecord(
           {
               // Speeds coded in knots: the record holds them through the divisor 1.873.
               {10130, 1253, 21, 9, 270, 5, lfSurface | lfSigTemp | lfSigWind, Kt, 9},
               {10000, 1240, 30, 111, 275, 7, lfStandard, Kt, 13},
               {8500, 1150, 60, 1530, 9999, 9999, lfStandard | lfSigTemp},
               {2500, 9999, 9999, 9999, 275, 45, lfMaxWind, Kt, 84},
               {1090, 263, 9999, 16350, 90, 12, lfTropopause | lfStandard, Kt, 22},
               {975, 0, 490, 9999, 0, 0, lfSigTemp, Kt, 0},
               {100, -5, 9999, 31060, 360, 3, lfStandard, Kt, 6},
           },
           {{2500, 10, 9999, Kt}, {1500, 9999, 4, Kt}}, "31313", "81100", "41414")},
      {"empty", bare, {1996, 3, 15, 12}, MakeRecord({}, {})},
      // Values that the result text holds but BUFR descriptors cannot: they go missing there.
      {"beyond BUFR",
       quoted,
       {2001, 1, 1, 18},
       MakeRecord(
           {
               // NoSurface, 450 m/s coded so
               {19999, 1100, 10, 150, 10, 450, lfSurface, SpeedUnit::MetresPerSecond, 450},
               // NoValue, -1000 °C, -5000 m; the speed's unit unknown, as from a result file
               {9999, -9000, 5, -5000, 5, 1, lfMaxWind},
               {8000, -9999, 9999, 1000, -9999, 9999, lfSigWind},
           },
           {{9999, 9999, 9999}, {1000, 12, 3, SpeedUnit::MetresPerSecond}})},
  };
}

// The values of a level as the export must give them, figured from the record's units.
struct Expected {
  std::optional<double> pressure_hpa, height_m, temperature_c, dewpoint_c, depression_c,
      direction_deg, speed_ms, coded_speed;
};

// Either sign of 9999 means no value. Pressure does not use this test, since its two marks are
// 9999 and 19999.
inline bool Missing(int v) {
  return v == 9999 || v == -9999;
}

inline Expected ExpectedOf(const SoundingLevel& l) {
  Expected e;
  if (l.Pressure != 9999 && l.Pressure != 19999) e.pressure_hpa = l.Pressure / 10.0;
  if (!Missing(l.Height)) e.height_m = l.Height;
  if (!Missing(l.Temperature)) e.temperature_c = (l.Temperature - 1000) / 10.0;
  if (!Missing(l.DewDepression)) e.depression_c = l.DewDepression / 10.0;
  if (e.temperature_c && e.depression_c) e.dewpoint_c = *e.temperature_c - *e.depression_c;
  if (!Missing(l.WindDir)) e.direction_deg = l.WindDir;
  if (!Missing(l.WindSpeed)) {
    // A knot is 1852/3600 m/s; the export gives tenths of it.
    if (l.CodedUnit == SpeedUnit::Knots) {
      e.speed_ms = std::round(l.CodedSpeed * 1852.0 / 360.0) / 10;
    } else {
      e.speed_ms = l.WindSpeed;
    }
    if (l.CodedUnit != SpeedUnit::Unknown) e.coded_speed = l.CodedSpeed;
  }
  return e;
}

// A shear in m/s as the BUFR message must give it.
inline std::optional<double> ShearMs(int value, SpeedUnit unit) {
  if (Missing(value)) return std::nullopt;
  if (unit == SpeedUnit::Knots) return std::round(value * 1852.0 / 360.0) / 10;
  return value;
}

}  // namespace zontal::testing
