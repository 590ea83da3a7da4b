// The hydrostatic check of the standard surfaces: the thickness of each layer between adjacent
// surfaces against the thickness its mean virtual temperature implies, and from the pattern of
// the residuals the level and element (height or temperature) that is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/sounding_record.h"

namespace zontal {

inline constexpr double DryAirGasConstant = 287.05;  // J kg-1 K-1
inline constexpr double StandardGravity = 9.80665;   // m s-2
inline constexpr double ZeroCelsius = 273.15;        // K

// Saturation vapour pressure over water in hPa at `celsius` (Magnus form, WMO coefficients).
double SaturationVapourPressure(double celsius);
// Virtual temperature in kelvin of air at `pressure` hPa and `celsius`, with the vapour
// pressure from `dew_point` (°C); a NaN dew point means dry air.
double VirtualTemperature(double pressure, double celsius, double dew_point);
// Geopotential thickness in metres between `p_lower` and `p_upper` (hPa) with the virtual
// temperature linear in ln p between `tv_lower` and `tv_upper` (K).
double LayerThickness(double p_lower, double tv_lower, double p_upper, double tv_upper);

// Elevation: the station's elevation in the catalogue, which the surface layer starts from.
enum class HydroElement : uint8_t { Height, Temperature, Layer, Elevation };

// What a finding rests on: the residuals of the layers, or the temperature curve that the
// significant levels of parts B and D draw through a standard surface.
enum class HydroBasis : uint8_t { Layers, SignificantLevels };

// One layer between adjacent checked levels.
struct HydroLayer {
  uint16_t Lower = 0;    // tenths of hPa of its lower end
  uint16_t Upper = 0;    // and of its upper end
  double Reported = 0;   // reported thickness, m
  double Computed = 0;   // hydrostatic thickness, m
  double Tolerance = 0;  // one standard deviation of the residual, m
  double Residual() const { return Reported - Computed; }
};

// A suspect: a level's height or temperature, or a layer that no level explains.
struct HydroFinding {
  HydroElement Element = HydroElement::Layer;
  uint16_t Pressure = 0;       // tenths of hPa: the level (the surface), or the layer's lower end
  uint16_t UpperPressure = 0;  // the layer's upper end; the level's pressure for a level
  double Reported = 0;         // height (m), temperature (°C) or layer thickness (m)
  double Implied = 0;          // what the neighbouring layers imply for it
  // The outermost pressures of the layers the finding rests on (tenths of hPa).
  uint16_t SpanLower = 0;
  uint16_t SpanUpper = 0;
  HydroBasis Basis = HydroBasis::Layers;
};

struct HydroResult {
  std::vector<HydroLayer> Layers;  // from the ground up
  std::vector<HydroFinding> Findings;
};

// Checks the standard surfaces of `record` above the ground that have pressure, height and
// temperature, and the surface with its temperature when `surface_height_known` (its height is
// then the station's elevation). Levels with a temperature between two of them (tropopause,
// significant levels) shape the mean virtual temperature of their layer. A standard surface
// between two significant temperature levels has its temperature checked against the straight
// line (in ln p) through its neighbours on their curve; one off it is a suspect when the
// heights bear that out, and then enters the layers with the line's value.
HydroResult CheckHydrostatic(const SoundingRecord& record, bool surface_height_known = true);

// `record` without what part `part` (0 for A .. 3 for D) brings to it: the standard surfaces,
// tropopause, maximum wind and surface of part A (100 hPa and below) or the first three of
// part C (above), the significant levels of part B (100 hPa and below) or D (above). A level
// that only that part gave is no longer a level of the curve.
SoundingRecord WithoutPart(const SoundingRecord& record, int part);

// The protocol line for a finding, code page 866.
std::string HydroWarningText(const HydroFinding& finding);

}  // namespace zontal
