// The checked sounding in the formats of today's tools: CSV and JSON for analysts, BUFR
// edition 4 (template 3 09 052, through ecCodes) for the exchange of observations. Each format
// turns one station's record of one term into the bytes of one file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "decode/sounding_record.h"
#include "util/export_formats.h"

namespace zontal {

// What the export knows of the station beyond its record. Texts are UTF-8.
struct ExportStation {
  int32_t Index = 0;                                     // IIiii
  std::string Name;                                      // empty when unknown
  std::optional<double> Latitude, Longitude, Elevation;  // degrees, degrees, metres
};

// The term: its date and standard hour, UTC.
struct ExportTerm {
  int16_t Year = 0;
  int16_t Month = 0;
  int16_t Day = 0;
  int16_t Hour = 0;
};

// Originating centre and sub-centre of BUFR messages (common code table C-11 and C-12);
// missing when not given.
struct BufrCentre {
  std::optional<uint16_t> Centre, SubCentre;
};
// A centre or sub-centre of common code tables C-11 and C-12 as given on a command line:
// 0 to 65534. False when `text` is not one.
bool ParseBufrCentre(std::string_view text, uint16_t& number);

// One sounding to export.
struct ExportedSounding {
  const ExportStation& Station;
  ExportTerm Term;
  const SoundingRecord& Record;
};

// A sounding that a format cannot hold, or a failure of the BUFR library.
struct ExportError : std::runtime_error {
  explicit ExportError(const std::string& message) : std::runtime_error(message) {}
};

std::string ExportCsv(const ExportedSounding& sounding);
std::string ExportJson(const ExportedSounding& sounding);
// The aerological diagram, titled with the station and the term.
std::string ExportSvg(const ExportedSounding& sounding);

// Writes BUFR edition 4 messages. Expanding the template for a number of levels and shear
// entries costs far more than the message itself, so the encoder keeps the expanded messages of
// the last few shapes and sets every value anew in them.
class BufrEncoder {
 public:
  BufrEncoder();
  ~BufrEncoder();
  BufrEncoder(BufrEncoder&&) noexcept;
  BufrEncoder& operator=(BufrEncoder&&) noexcept;

  // One message for the sounding. Throws ExportError.
  std::string Encode(const ExportedSounding& sounding, const BufrCentre& centre);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// One BUFR message with an encoder of its own.
std::string ExportBufr(const ExportedSounding& sounding, const BufrCentre& centre);
// The bytes of `format`'s file. Throws ExportError.
std::string ExportAs(ExportFormat format, const ExportedSounding& sounding,
                     const BufrCentre& centre, BufrEncoder& bufr);

// The record's values in physical units, shared by the formats. A pressure stored under
// NoValue or NoSurface (a level whose pressure group was "///") is missing.
struct LevelValues {
  std::optional<int> PressureTenths;     // tenths of hPa
  std::optional<int> Height;             // metres
  std::optional<int> TemperatureTenths;  // tenths of a degree Celsius
  std::optional<int> DewPointTenths;     // temperature minus the depression
  std::optional<int> DepressionTenths;
  std::optional<int> WindDir;  // degrees
  // Tenths of a metre per second: a speed coded in knots converted (1 kt = 1852/3600 m/s), else
  // the whole metres per second of the record (coded so, or read from a result file).
  std::optional<int> WindSpeedTenths;
  bool WindSpeedWhole = true;     // the speed has whole metres per second only
  std::optional<int> CodedSpeed;  // as the telegram coded it, in CodedUnit; none when unknown
  SpeedUnit CodedUnit = SpeedUnit::Unknown;
};
LevelValues ValuesOf(const SoundingLevel& level);
// A speed of `unit` in tenths of a metre per second: knots converted and rounded, metres per
// second (or a speed of unknown unit, taken as m/s) as they stand.
int SpeedTenths(int speed, SpeedUnit unit);
// "m/s", "kt", or empty for Unknown.
std::string_view SpeedUnitName(SpeedUnit unit);
// The level's kinds by name, joined by "+", in the order surface, standard, tropopause,
// max_wind, sig_temperature, sig_wind.
std::string KindText(uint8_t flags);
// The term's time in ISO 8601: "2026-11-11T00:00:00Z".
std::string TermTime(const ExportTerm& term);

}  // namespace zontal
