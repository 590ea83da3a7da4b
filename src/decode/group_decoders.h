// The group decoders: the identification groups YYGGId and IIiii, and the level, wind and shear
// groups. Each reads the scanner's current group, gives its values through its arguments and
// returns false after writing its fault line; some faults leave the value and still return true.
#pragma once

#include <cstdint>
#include <string_view>

#include "decode/scanner.h"
#include "decode/sounding_record.h"

namespace zontal {

// Characters `first` to `last` (from 1) of `group`, fewer where the group is shorter.
inline std::string_view GroupChars(std::string_view group, size_t first, size_t last) {
  if (first > group.size()) return {};
  return group.substr(first - 1, last - first + 1);
}
// The first two characters of a group and its characters 3 to 5.
inline std::string_view GroupTag(std::string_view group) {
  return GroupChars(group, 1, 2);
}
inline std::string_view GroupTail(std::string_view group) {
  return GroupChars(group, 3, 5);
}

// A regional section group, 51515 to 59595.
inline bool IsRegionalSectionGroup(std::string_view g) {
  return g.size() == 5 && g[0] == '5' && g[2] == '5' && g[4] == '5' && g[1] == g[3] &&
         g[1] >= '1' && g[1] <= '9';
}
// True when `field` has `width` characters, all "/": a missing value.
inline bool AllSlashes(std::string_view field, size_t width) {
  if (field.size() != width) return false;
  for (char c : field) {
    if (c != '/') return false;
  }
  return true;
}
// Converts a field of exactly `width` figures; false for a shorter field, a "/" or a letter.
inline bool FieldNumber(std::string_view field, size_t width, int& value) {
  if (field.size() != width) return false;
  int number = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  value = number;
  return true;
}

// The part header: the part, and what its identification groups say for the rest of it.
struct PartHeader {
  uint8_t PartIndex = 0;       // 0..3: A, B, C, D
  bool Pilot = false;          // a PILOT report: its part names begin with PP
  bool SpeedsInKnots = false;  // YY is the day plus 50
  bool WindsIncluded = false;  // Id names the last standard surface with a wind group
};

class GroupDecoders {
 public:
  GroupDecoders(Scanner& scanner, PartHeader header) : scanner_(scanner), header_(header) {}

  // The part header as the identification groups read so far give it.
  const PartHeader& Header() const { return header_; }
  // The highest speed decoded, as coded (in knots when SpeedsInKnots).
  int16_t MaxSpeedSeen() const { return max_speed_seen_; }

  // YY against the heading's day; sets SpeedsInKnots (day plus 50) even when it refuses.
  bool DecodeDay(int16_t heading_day);
  // GG must be two figures; it is not compared.
  bool CheckHour();
  // Id: sets WindsIncluded and, unless Id is "/", `last_wind_level`.
  bool DecodeId(uint8_t& last_wind_level);
  // IIiii must be the station's primary index.
  bool CheckStation(int32_t station_index);

  // PPP of 99PPP, 88PPP, 77PPP, 66PPP, 00PPP, nnPPP into `pressure`; `scale` for whole hPa.
  bool DecodePressure(bool scale, int16_t& pressure);
  // hhh of PPhhh into `height`, completed by the standard surface's index.
  bool DecodeHeight(uint8_t std_level_index, int16_t& height);
  // TTTa of TTTaDD into `temperature`, with the sign check at the level's `pressure`.
  bool DecodeTemperature(int16_t pressure, int16_t& temperature);
  // DD of TTTaDD into `dew_depression`.
  bool DecodeDewDepression(int16_t& dew_depression);
  // ddfff into the level's WindDir and WindSpeed (m/s) and its speed as coded with the
  // telegram's unit; keeps MaxSpeedSeen in the telegram's unit.
  bool DecodeWind(DecodedLevel& level);
  // The StandardLevelTable index of the part's surface coded `pp`; 0 when none. `regional`:
  // part C takes the surfaces of 7 to 1 hPa too.
  uint8_t FindStdLevel(std::string_view pp, int part_index, bool regional = false);
  // vbvb and vava of 4vbvbvava into `below` and `above`.
  bool DecodeShear(int16_t& below, int16_t& above);

 private:
  std::string_view Group() const { return scanner_.Group(); }
  bool Fault(std::string_view message);
  // `message` followed by the part name.
  bool PartFault(std::string_view message);

  Scanner& scanner_;
  PartHeader header_;
  int16_t max_speed_seen_ = 0;
};

}  // namespace zontal
