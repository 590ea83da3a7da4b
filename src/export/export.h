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

#include "decode/level_values.h"
#include "decode/sounding_record.h"
#include "ports/export_formats.h"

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

// "m/s", "kt", or empty for Unknown.
std::string_view SpeedUnitName(SpeedUnit unit);
// The level's kinds by name, joined by "+", in the order surface, standard, tropopause,
// max_wind, sig_temperature, sig_wind.
std::string KindText(uint8_t flags);
// The term's time in ISO 8601: "2026-11-11T00:00:00Z".
std::string TermTime(const ExportTerm& term);

}  // namespace zontal
