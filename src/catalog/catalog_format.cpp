/*
 * Turns a list of stations into the text of a catalogue and supplies what reading shares with
 * writing: the checksum term and the conversions of reals. WriteStationCatalog goes over the list
 * once to check the entries, number the groups and short texts and add up the checksum, and only
 * then writes the lines. The header line comes first and carries those totals, so nothing can be
 * written before the first pass ends.
 */
#include "catalog/catalog_format.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "util/strings.h"

namespace zontal {

namespace {

constexpr std::string_view LineEnd = "\r\n";

bool HasLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Station indices go out with five figures, as in telegrams.
std::string FormatIndex(int32_t index) {
  // A negative index stays unpadded, since the zeros would land before its minus sign; 1234 gives
  // "01234".
  return index >= 0 ? PadLeft(FormatInt(index), '0', 5) : FormatInt(index);
}

// Position of `text` in `list`, from 1; appended when absent.
size_t NumberIn(std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return i + 1;
  }
  list.push_back(text);
  return list.size();
}

}  // namespace

uint16_t ChecksumWord(uint8_t station_number) {
  uint16_t word = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // Station 5 has bits 0 and 2 set, which go to bits 1 and 5 and give $0022; bit 7 goes to bit
    // 15, so the word never overflows.
    if ((station_number >> bit) & 1) word = static_cast<uint16_t>(word | (1u << (2 * bit + 1)));
  }
  return word;
}

int32_t ChecksumTerm(uint8_t station_number, int32_t station_index) {
  // From station 128 on, bit 15 is set and the sign extension fills the upper half with ones.
  // Station 1 with index 22113 ($5661) gives $5663, that is 22115.
  auto word = static_cast<int32_t>(static_cast<int16_t>(ChecksumWord(station_number)));
  return word | station_index;
}

// The syntax is checked by hand first, because from_chars would also take "inf" and "nan" and
// would stop without an error at trailing characters. `value` changes only on success.
bool ParseCatalogReal(std::string_view text, float& value) {
  if (text.empty()) return false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t number_start = text[0] == '+' ? 1 : 0;  // from_chars takes "-" but not "+"
  size_t figures = 0;
  while (i < text.size() && IsDigit(text[i]))
    ++i, ++figures;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i, ++figures;
  }
  if (figures == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_figures = 0;
    while (i < text.size() && IsDigit(text[i]))
      ++i, ++exponent_figures;
    if (exponent_figures == 0) return false;
  }
  if (i != text.size()) return false;
  float v = 0;
  auto [end, error] = std::from_chars(text.data() + number_start, text.data() + text.size(), v,
                                      std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string FormatCatalogReal(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;  // 32 characters hold every float
  return std::string(buffer, end);
}

std::string WriteStationCatalog(const std::vector<CatalogEntry>& stations) {
  std::vector<std::string> groups;
  std::vector<std::string> texts;
  std::vector<size_t> group_of;
  std::vector<size_t> text_of;
  size_t index_count = 0;
  uint32_t checksum = 0;
  for (size_t s = 0; s < stations.size(); ++s) {
    const CatalogEntry& station = stations[s];
    if (station.Indices.empty()) throw std::invalid_argument("a station without an index");
    if (HasLineEnd(station.Name) || station.Name.find('|') != std::string::npos ||
        HasLineEnd(station.Group) || HasLineEnd(station.Text)) {
      throw std::invalid_argument("a text that no catalogue line can hold");
    }
    group_of.push_back(NumberIn(groups, station.Group));
    text_of.push_back(NumberIn(texts, station.Text));
    for (int32_t index : station.Indices) {
      // The sum is unsigned because it may wrap, and signed overflow is undefined.
      checksum += static_cast<uint32_t>(ChecksumTerm(static_cast<uint8_t>(s + 1), index));
    }
    index_count += station.Indices.size();
  }

  std::string out;
  out += std::to_string(index_count) + " " + std::to_string(stations.size()) + " " +
         std::to_string(groups.size()) + " " + std::to_string(texts.size()) + " " +
         FormatInt(static_cast<int32_t>(checksum));
  out += LineEnd;
  for (const CatalogEntry& station : stations) {
    for (size_t i = 0; i < station.Indices.size(); ++i) {
      // Mark 0 says that another index of the same station follows, 1 that this is the last:
      // "22113 0 22114 1 " and then the coordinates.
      out += FormatIndex(station.Indices[i]) + (i + 1 < station.Indices.size() ? " 0 " : " 1 ");
    }
    out += FormatCatalogReal(station.Latitude) + " " + FormatCatalogReal(station.Longitude) + " " +
           FormatCatalogReal(station.Elevation);
    out += LineEnd;
  }
  // The loader opens a new group whenever the name changes, so the lines of a group must stand
  // together even if its stations are scattered in the list.
  for (size_t g = 1; g <= groups.size(); ++g) {
    for (size_t s = 0; s < stations.size(); ++s) {
      if (group_of[s] != g) continue;
      const CatalogEntry& station = stations[s];
      out += FormatIndex(station.Indices[0]) + " " + std::to_string(text_of[s]) + " " +
             std::to_string(station.Mark) + " " + std::to_string(station.DigitCode) + " " +
             station.Name + "|" + station.Group;
      out += LineEnd;
    }
  }
  for (const std::string& text : texts) {
    out += text;
    out += LineEnd;
  }
  return out;
}

}  // namespace zontal
