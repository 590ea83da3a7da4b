// The winds of PILOT reports and their join to a station's sounding. A record keeps every PILOT
// wind of its station and term; after each decoding the winds are joined to the levels (a wind
// at a pressure fills that level's wind or adds a wind level; a wind at an altitude gets its
// pressure from the record's heights, linear in ln p), and before each decoding they are taken
// out again, so that the record a term ends with does not depend on the order of the reports.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode/scanner.h"
#include "decode/sounding_record.h"
#include "ports/operator.h"

namespace zontal {

// A wind at `pressure` (tenths of hPa) or at `altitude` metres (a multiple of 10), the other
// NoValue.
inline PilotWind PilotWindAt(int16_t pressure, int32_t altitude, const DecodedLevel& wind,
                             uint8_t kinds) {
  const int16_t tens = altitude == NoValue ? NoValue : static_cast<int16_t>(altitude / 10);
  return PilotWind{
      pressure, tens, wind.WindDir,    wind.WindSpeed, NoValue, NoValue,           0, kinds,
      0,        0,    wind.CodedSpeed, wind.CodedUnit, NoValue, SpeedUnit::Unknown};
}

// Keeps `wind` among the record's PILOT winds; one at the same place (pressure or altitude) and
// of the same kinds is replaced (a report repeated or corrected). Its place in the list, from 1;
// 0 when the record has no room left.
int KeepPilotWind(SoundingRecord& record, const PilotWind& wind);

// One point of a record's heights: a pressure (tenths of hPa) and its height (metres).
struct HeightPoint {
  uint16_t Pressure = 0;
  double Height = 0;
};
// The heights of the record from the ground up: the surface and the standard surfaces as
// reported, and the levels with a temperature between and above them worked out from the
// hypsometric thickness, fitted to the reported height of the surface above them.
std::vector<HeightPoint> HeightProfile(const SoundingRecord& record);
// The pressure (tenths of hPa) at `altitude` metres, linear in ln p between the two points of
// `profile` around it; none outside the profile.
std::optional<uint16_t> PressureAtAltitude(const std::vector<HeightPoint>& profile,
                                           double altitude);

// Two winds that differ by no more than one reporting step: 5 degrees and 1 m/s.
bool WithinOneStep(int16_t dir_a, int16_t speed_a, int16_t dir_b, int16_t speed_b);

// Takes every joined wind out of the record's levels: the levels as the TEMP reports left them.
void UnjoinPilotWinds(SoundingRecord& record);

struct JoinCounts {
  int Joined = 0;  // winds now in the levels
  // The winds not joined, by their place in the record's list from 0: at an altitude the
  // record's heights do not reach, or with no room for a new level.
  std::bitset<MaxPilotWinds> LeftOut;
};
// Joins the record's PILOT winds to its levels, adding none beyond `level_limit` levels. Where a
// level's own wind differs from a PILOT wind at its pressure by more than one step the operator
// is asked as the level store asks (once: the answer is kept with the wind); a refusal is a
// fault line through `scanner`.
JoinCounts JoinPilotWinds(SoundingRecord& record, int level_limit, MessageBoxes& boxes,
                          Scanner& scanner);

// The levels of `record` that hold a joined wind.
int JoinedLevels(const SoundingRecord& record);

}  // namespace zontal
