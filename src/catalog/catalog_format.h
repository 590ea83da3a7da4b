// The format of STATION.CAT shared by the loader and the writer: limits, the checksum's
// spreading rule, reals, and writing a catalogue text from a list of stations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zontal {

// Every table of the catalogue holds at most this many elements, numbered from 1.
inline constexpr int CatalogTableSize = 255;
// A catalogue has 231 to 255 stations and 231 to 255 station indices.
inline constexpr int MinCatalogStations = 231;
// Only the low 17 bits of a station index take part in comparisons.
inline constexpr int32_t StationIndexMask = 0x1FFFF;
// The catalogue keeps at most this many characters of a name or a group name, and of a short
// text.
inline constexpr size_t CatalogNameLength = 25;
inline constexpr size_t ShortTextLength = 10;
// Exit code of a description line without "|".
inline constexpr int DescriptionExitCode = 103;

// The checksum's spreading rule: bit i of the station number becomes bit 2i+1 of the word
// (station 1 gives $0002, station 3 gives $000A, station 255 gives $AAAA).
uint16_t ChecksumWord(uint8_t station_number);
// One station index's term of the checksum: the word sign-extended to 32 bits, ORed with the
// index as read. The checksum is the wrapping 32-bit sum of the terms of all indices.
int32_t ChecksumTerm(uint8_t station_number, int32_t station_index);

// A real as the catalogue writes it: optional sign, figures with an optional fraction (".5"
// and "5." too), optional exponent; the value must be a finite single-precision number.
bool ParseCatalogReal(std::string_view text, float& value);
// The shortest text that ParseCatalogReal reads back as exactly `value`.
std::string FormatCatalogReal(float value);

inline constexpr std::string_view DefaultShortText = "FM 35 TEMP";

// One station as the writer takes it. Texts are code page 866.
struct CatalogEntry {
  std::vector<int32_t> Indices;  // the first is the primary index
  float Latitude = 0;
  float Longitude = 0;
  float Elevation = 0;
  std::string Name;
  std::string Group;
  uint8_t Mark = 0;  // the group mark, 0 or 1, the same for every station of a group
  std::string Text{DefaultShortText};  // short text, at most 10 characters
  uint16_t DigitCode = 0;              // four digits 0..3 as written, 3210 for example
};

// The text of STATION.CAT (CR LF line ends) for `stations`, in that order of station numbers.
// Description lines go by group, groups in order of first appearance and stations of a group
// in station order; the short-text table holds the distinct texts in order of first
// appearance. The header counts and the checksum are computed from the list and written as
// they come, so a list that breaks the catalogue's limits gives a file that the loader
// rejects (tests build such files on purpose). Throws std::invalid_argument for what no
// catalogue line can hold: a station without an index, a line end in a text, "|" in a name.
std::string WriteStationCatalog(const std::vector<CatalogEntry>& stations);

}  // namespace zontal
