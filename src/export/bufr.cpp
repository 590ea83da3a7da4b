// BUFR edition 4, template 3 09 052 (upper-air TEMP from a fixed land station), through the
// ecCodes C API: the header, the two delayed replications from the record, then the data keys
// as arrays over all ranks, then pack.
#include <eccodes.h>

#include <cmath>
#include <memory>
#include <vector>

#include "export/export.h"

namespace zontal {

namespace {

// The packing of one element descriptor: value × 10^scale − reference must lie in 0 to
// 2^width − 2 (all ones means missing). A value outside cannot be coded and is left missing.
struct Packing {
  int Scale;
  long Reference;
  int Width;

  bool Holds(double value) const {
    const double coded = std::round(value * std::pow(10.0, Scale)) - static_cast<double>(Reference);
    return coded >= 0 && coded <= std::ldexp(1.0, Width) - 2;
  }
};
constexpr Packing BlockNumber{0, 0, 7};              // 0 01 001
constexpr Packing StationNumber{0, 0, 10};           // 0 01 002
constexpr Packing Latitude{5, -9000000, 25};         // 0 05 001
constexpr Packing Longitude{5, -18000000, 26};       // 0 06 001
constexpr Packing StationHeight{1, -4000, 17};       // 0 07 030
constexpr Packing Pressure{-1, 0, 14};               // 0 07 004, Pa
constexpr Packing GeopotentialHeight{0, -1000, 17};  // 0 10 009, gpm
constexpr Packing Temperature{2, 0, 16};             // 0 12 101 and 0 12 103, K
constexpr Packing WindDirection{0, 0, 9};            // 0 11 001
constexpr Packing WindSpeed{1, 0, 12};               // 0 11 002, m/s
constexpr Packing Shear{1, 0, 12};                   // 0 11 061 and 0 11 062, m/s

constexpr double KelvinOffset = 273.15;

// Flag table 0 08 042: bit n counts from the left of the 18-bit field, so bit n is 2^(18 − n).
constexpr long SignificanceBit(int n) {
  return 1L << (18 - n);
}
struct Significance {
  uint8_t Kind;
  int Bit;
};
constexpr std::array<Significance, 6> SignificanceBits = {{
    {lfSurface, 1},
    {lfStandard, 2},
    {lfTropopause, 3},
    {lfMaxWind, 4},
    {lfSigTemp, 5},
    {lfSigWind, 7},
}};

long SignificanceOf(uint8_t flags) {
  long value = 0;
  for (const Significance& s : SignificanceBits) {
    if ((flags & s.Kind) != 0) value |= SignificanceBit(s.Bit);
  }
  return value;
}

long LongOr(const std::optional<double>& value, const Packing& packing) {
  if (!value || !packing.Holds(*value)) return CODES_MISSING_LONG;
  return std::lround(*value);
}
double DoubleOr(const std::optional<double>& value, const Packing& packing) {
  if (!value || !packing.Holds(*value)) return CODES_MISSING_DOUBLE;
  return *value;
}
std::optional<double> Real(const std::optional<int>& value, double factor = 1, double offset = 0) {
  if (!value) return std::nullopt;
  return *value * factor + offset;
}

struct HandleDeleter {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};

class Message {
 public:
  Message() : handle_(codes_bufr_handle_new_from_samples(nullptr, "BUFR4")) {
    if (!handle_) throw ExportError("ecCodes: no BUFR4 sample");
  }
  void Long(const char* key, long value) { Check(key, codes_set_long(handle_.get(), key, value)); }
  void Double(const char* key, double value) {
    Check(key, codes_set_double(handle_.get(), key, value));
  }
  void Longs(const char* key, const std::vector<long>& values) {
    if (values.empty()) return;
    Check(key, codes_set_long_array(handle_.get(), key, values.data(), values.size()));
  }
  void Doubles(const char* key, const std::vector<double>& values) {
    if (values.empty()) return;
    Check(key, codes_set_double_array(handle_.get(), key, values.data(), values.size()));
  }
  std::string Bytes() {
    Long("pack", 1);
    const void* data = nullptr;
    size_t size = 0;
    Check("message", codes_get_message(handle_.get(), &data, &size));
    return std::string(static_cast<const char*>(data), size);
  }

 private:
  static void Check(const char* key, int error) {
    if (error != CODES_SUCCESS) {
      throw ExportError(std::string("ecCodes: ") + key + ": " + codes_get_error_message(error));
    }
  }
  std::unique_ptr<codes_handle, HandleDeleter> handle_;
};

}  // namespace

std::string ExportBufr(const ExportedSounding& sounding, const BufrCentre& centre) {
  const SoundingRecord& record = sounding.Record;
  const ExportTerm& term = sounding.Term;
  Message m;
  m.Long("edition", 4);
  m.Long("masterTableNumber", 0);
  m.Long("bufrHeaderCentre", centre.Centre ? *centre.Centre : 65535);
  m.Long("bufrHeaderSubCentre", centre.SubCentre ? *centre.SubCentre : 65535);
  m.Long("updateSequenceNumber", 0);
  m.Long("dataCategory", 2);                  // vertical soundings other than satellite
  m.Long("internationalDataSubCategory", 4);  // upper-air from fixed land stations
  m.Long("dataSubCategory", 255);
  m.Long("masterTablesVersionNumber", 28);
  m.Long("localTablesVersionNumber", 0);
  m.Long("typicalYear", term.Year);
  m.Long("typicalMonth", term.Month);
  m.Long("typicalDay", term.Day);
  m.Long("typicalHour", term.Hour);
  m.Long("typicalMinute", 0);
  m.Long("typicalSecond", 0);
  m.Long("numberOfSubsets", 1);
  m.Long("observedData", 1);
  m.Long("compressedData", 0);
  m.Long("inputExtendedDelayedDescriptorReplicationFactor", record.LevelCount);
  m.Long("inputDelayedDescriptorReplicationFactor", record.ShearCount);
  m.Long("unexpandedDescriptors", 309052);

  const int index = sounding.Station.Index;
  m.Long("blockNumber", LongOr(index / 1000, BlockNumber));
  m.Long("stationNumber", LongOr(index % 1000, StationNumber));
  m.Long("year", term.Year);
  m.Long("month", term.Month);
  m.Long("day", term.Day);
  m.Long("hour", term.Hour);
  m.Long("minute", 0);
  m.Long("second", 0);
  m.Double("latitude", DoubleOr(sounding.Station.Latitude, Latitude));
  m.Double("longitude", DoubleOr(sounding.Station.Longitude, Longitude));
  m.Double("heightOfStationGroundAboveMeanSeaLevel",
           DoubleOr(sounding.Station.Elevation, StationHeight));

  // Pressure and significance run over the levels, then over the shear entries.
  std::vector<long> pressure, significance, height, direction;
  std::vector<double> temperature, dew_point, speed, below, above;
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& level = record.Level(i);
    const LevelValues v = ValuesOf(level);
    pressure.push_back(LongOr(Real(v.PressureTenths, 10), Pressure));
    significance.push_back(SignificanceOf(level.Flags));
    height.push_back(LongOr(Real(v.Height), GeopotentialHeight));
    temperature.push_back(DoubleOr(Real(v.TemperatureTenths, 0.1, KelvinOffset), Temperature));
    dew_point.push_back(DoubleOr(Real(v.DewPointTenths, 0.1, KelvinOffset), Temperature));
    direction.push_back(LongOr(Real(v.WindDir), WindDirection));
    speed.push_back(DoubleOr(Real(v.WindSpeed), WindSpeed));
  }
  auto present = [](int value) -> std::optional<int> {
    if (IsMissing(value)) return std::nullopt;
    return value;
  };
  for (int i = 1; i <= record.ShearCount; ++i) {
    const WindShear& shear = record.Shear(i);
    pressure.push_back(LongOr(Real(std::optional<int>(shear.Pressure), 10), Pressure));
    significance.push_back(SignificanceBit(4));  // the maximum-wind level the entry follows
    below.push_back(DoubleOr(Real(present(shear.ShearBelow)), Shear));
    above.push_back(DoubleOr(Real(present(shear.ShearAbove)), Shear));
  }
  m.Longs("pressure", pressure);
  m.Longs("extendedVerticalSoundingSignificance", significance);
  m.Longs("nonCoordinateGeopotentialHeight", height);
  m.Doubles("airTemperature", temperature);
  m.Doubles("dewpointTemperature", dew_point);
  m.Longs("windDirection", direction);
  m.Doubles("windSpeed", speed);
  m.Doubles("absoluteWindShearIn1KmLayerBelow", below);
  m.Doubles("absoluteWindShearIn1KmLayerAbove", above);
  return m.Bytes();
}

}  // namespace zontal
