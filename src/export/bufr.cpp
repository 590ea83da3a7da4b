// BUFR edition 4, template 3 09 052 (upper-air TEMP from a fixed land station), through the
// ecCodes C API: the header, the two delayed replications from the record, then the data keys
// as arrays over all ranks, then pack.
#include <eccodes.h>

#include <algorithm>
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

using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

// Sets the keys of one handle.
class Message {
 public:
  explicit Message(codes_handle* handle) : handle_(handle) {}
  void Long(const char* key, long value) { Check(key, codes_set_long(handle_, key, value)); }
  void Double(const char* key, double value) { Check(key, codes_set_double(handle_, key, value)); }
  void Longs(const char* key, const std::vector<long>& values) {
    if (values.empty()) return;
    Check(key, codes_set_long_array(handle_, key, values.data(), values.size()));
  }
  void Doubles(const char* key, const std::vector<double>& values) {
    if (values.empty()) return;
    Check(key, codes_set_double_array(handle_, key, values.data(), values.size()));
  }
  std::string Bytes() {
    Long("pack", 1);
    const void* data = nullptr;
    size_t size = 0;
    Check("message", codes_get_message(handle_, &data, &size));
    return std::string(static_cast<const char*>(data), size);
  }

 private:
  static void Check(const char* key, int error) {
    if (error != CODES_SUCCESS) {
      throw ExportError(std::string("ecCodes: ") + key + ": " + codes_get_error_message(error));
    }
  }

 private:
  codes_handle* handle_;
};

// The keys of section 1 that differ between soundings.
constexpr std::array<const char*, 8> HeaderKeys = {
    "bufrHeaderCentre", "bufrHeaderSubCentre", "typicalYear",   "typicalMonth",
    "typicalDay",       "typicalHour",         "typicalMinute", "typicalSecond"};
using HeaderValues = std::array<long, HeaderKeys.size()>;

// The template expanded for `levels` and `shears`; every value still to be set.
Handle Expanded(int levels, int shears) {
  Handle handle(codes_bufr_handle_new_from_samples(nullptr, "BUFR4"));
  if (!handle) throw ExportError("ecCodes: no BUFR4 sample");
  Message m(handle.get());
  // The tables version comes before the template: a later change expands it again.
  m.Long("edition", 4);
  m.Long("masterTableNumber", 0);
  m.Long("updateSequenceNumber", 0);
  m.Long("dataCategory", 2);                  // vertical soundings other than satellite
  m.Long("internationalDataSubCategory", 4);  // upper-air from fixed land stations
  m.Long("dataSubCategory", 255);
  m.Long("masterTablesVersionNumber", 28);
  m.Long("localTablesVersionNumber", 0);
  m.Long("numberOfSubsets", 1);
  m.Long("observedData", 1);
  m.Long("compressedData", 0);
  m.Long("inputExtendedDelayedDescriptorReplicationFactor", levels);
  m.Long("inputDelayedDescriptorReplicationFactor", shears);
  // Without the attribute keys of every element (its units, scale, width...), which ecCodes
  // would otherwise make for each level and no encoding needs: a third of the memory less.
  m.Long("skipExtraKeyAttributes", 1);
  m.Long("unexpandedDescriptors", 309052);
  return handle;
}

}  // namespace

// The expanded messages by shape (levels, shear entries), the most recently used last. An
// expanded message costs memory by its ranks (tens of kilobytes each in ecCodes), so the cache
// holds at most Size messages and RankBudget ranks in all; the least recently used go first, before
// the new one is made.
struct BufrEncoder::Cache {
  static constexpr size_t Size = 8;
  static constexpr int RankBudget = 256;
  struct Entry {
    int Levels, Shears;
    Handle Message;
    HeaderValues Header;  // as last set; -1 never set
    int Ranks() const { return Levels + Shears; }
  };
  std::vector<Entry> entries;
  int ranks = 0;  // of all entries
  Entry& For(int levels, int shears) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].Levels != levels || entries[i].Shears != shears) continue;
      std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(i),
                  entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end());
      return entries.back();
    }
    while (!entries.empty() && (entries.size() == Size || ranks + levels + shears > RankBudget)) {
      ranks -= entries.front().Ranks();
      entries.erase(entries.begin());
    }
    Handle handle = Expanded(levels, shears);
    HeaderValues unset;
    unset.fill(-1);
    entries.push_back(Entry{levels, shears, std::move(handle), unset});
    ranks += levels + shears;
    return entries.back();
  }
};

BufrEncoder::BufrEncoder() : cache_(std::make_unique<Cache>()) {}
BufrEncoder::~BufrEncoder() = default;
BufrEncoder::BufrEncoder(BufrEncoder&&) noexcept = default;
BufrEncoder& BufrEncoder::operator=(BufrEncoder&&) noexcept = default;

std::string ExportBufr(const ExportedSounding& sounding, const BufrCentre& centre) {
  BufrEncoder encoder;
  return encoder.Encode(sounding, centre);
}

// Every key that varies between soundings is set in every message, so that a reused one keeps
// nothing of the sounding before.
std::string BufrEncoder::Encode(const ExportedSounding& sounding, const BufrCentre& centre) {
  const SoundingRecord& record = sounding.Record;
  const ExportTerm& term = sounding.Term;
  Cache::Entry& entry = cache_->For(record.LevelCount, record.ShearCount);
  Message m(entry.Message.get());
  // A key of section 1 costs as much as all the data (ecCodes follows every change through
  // the whole message), so each is set only when it differs from the message's last one.
  const HeaderValues header = {centre.Centre ? *centre.Centre : 65535L,
                               centre.SubCentre ? *centre.SubCentre : 65535L,
                               term.Year,
                               term.Month,
                               term.Day,
                               term.Hour,
                               0L,
                               0L};
  for (size_t i = 0; i < header.size(); ++i) {
    if (entry.Header[i] == header[i]) continue;
    m.Long(HeaderKeys[i], header[i]);
    entry.Header[i] = header[i];
  }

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
    speed.push_back(DoubleOr(Real(v.WindSpeedTenths(), 0.1), WindSpeed));
  }
  // The shears in m/s: knots converted, else as coded.
  auto shear_ms = [](int value, SpeedUnit unit) -> std::optional<double> {
    if (IsMissing(value)) return std::nullopt;
    return SpeedTenths(value, unit) / 10.0;
  };
  for (int i = 1; i <= record.ShearCount; ++i) {
    const WindShear& shear = record.Shear(i);
    pressure.push_back(LongOr(Real(std::optional<int>(shear.Pressure), 10), Pressure));
    significance.push_back(SignificanceBit(4));  // the maximum-wind level the entry follows
    below.push_back(DoubleOr(shear_ms(shear.ShearBelow, shear.Unit), Shear));
    above.push_back(DoubleOr(shear_ms(shear.ShearAbove, shear.Unit), Shear));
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
