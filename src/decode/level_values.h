// A stored level read into values with units: the one reading of a SoundingLevel that the
// result text, the exports, the diagram and the hydrostatic check share.
#pragma once

#include <cmath>
#include <optional>

#include "decode/sounding_record.h"

namespace zontal {

// A speed of `unit` in tenths of a metre per second: knots converted and rounded, metres per
// second (or a speed of unknown unit, taken as m/s) as they stand.
inline int SpeedTenths(int speed, SpeedUnit unit) {
  if (unit != SpeedUnit::Knots) return speed * 10;
  return static_cast<int>(std::lround(speed * 18520.0 / 3600.0));
}

// The values of one level; a missing value is empty.
struct LevelValues {
  // Tenths of hPa. A pressure stored under NoValue or NoSurface (a level whose pressure group
  // was "///") is missing.
  std::optional<int> PressureTenths;
  std::optional<int> TemperatureTenths;  // tenths of a degree Celsius
  std::optional<int> DepressionTenths;   // dew-point depression, tenths of a degree
  std::optional<int> DewPointTenths;     // the temperature less the depression
  std::optional<int> Height;             // metres
  std::optional<int> WindDir;            // degrees
  std::optional<int> WindSpeed;          // whole metres per second, as the record keeps them
  std::optional<int> CodedSpeed;  // as the telegram coded it, in CodedUnit; none when unknown
  SpeedUnit CodedUnit = SpeedUnit::Unknown;

  // Tenths of a metre per second: a speed coded in knots converted (1 kt = 1852/3600 m/s), else
  // the whole metres per second of the record (coded so, or read from a result file).
  std::optional<int> WindSpeedTenths() const {
    if (!WindSpeed) return std::nullopt;
    return CodedSpeed ? SpeedTenths(*CodedSpeed, CodedUnit) : *WindSpeed * 10;
  }
  // The speed has whole metres per second only.
  bool WindSpeedWhole() const { return CodedUnit != SpeedUnit::Knots; }

  // The pressure in hPa, the temperature and the dew point in degrees Celsius.
  std::optional<double> Pressure() const {
    if (!PressureTenths) return std::nullopt;
    return *PressureTenths / 10.0;
  }
  std::optional<double> Temperature() const {
    if (!TemperatureTenths) return std::nullopt;
    return *TemperatureTenths / 10.0;
  }
  // The temperature less the depression, both in degrees.
  std::optional<double> DewPoint() const {
    if (!DewPointTenths) return std::nullopt;
    return *TemperatureTenths / 10.0 - *DepressionTenths / 10.0;
  }
};

inline std::optional<int> Present(int value) {
  if (IsMissing(value)) return std::nullopt;
  return value;
}

// Always inlined: the result text reads every level of every decoding through it, and only the
// fields a caller reads are then worked out.
[[gnu::always_inline]] inline LevelValues ValuesOf(const SoundingLevel& level) {
  LevelValues v;
  if (level.Pressure != static_cast<uint16_t>(NoValue) &&
      level.Pressure != static_cast<uint16_t>(NoSurface)) {
    v.PressureTenths = level.Pressure;
  }
  if (!IsMissing(level.Temperature)) v.TemperatureTenths = level.Temperature - 1000;
  v.DepressionTenths = Present(level.DewDepression);
  if (v.TemperatureTenths && v.DepressionTenths) {
    v.DewPointTenths = *v.TemperatureTenths - *v.DepressionTenths;
  }
  v.Height = Present(level.Height);
  v.WindDir = Present(level.WindDir);
  v.WindSpeed = Present(level.WindSpeed);
  if (v.WindSpeed && level.CodedUnit != SpeedUnit::Unknown && !IsMissing(level.CodedSpeed)) {
    v.CodedSpeed = level.CodedSpeed;
    v.CodedUnit = level.CodedUnit;
  }
  return v;
}

}  // namespace zontal
