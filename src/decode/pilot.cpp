/*
 * Keeps PILOT winds in a sounding record's list and moves them into and out of its pressure
 * levels. Joining builds a height profile, turns each wind's place into a pressure, then fills
 * that level or inserts one, noting in the wind entry what it changed. Unjoining reads those notes
 * back to restore the levels. A join expects an unjoined record, because it skips levels already
 * flagged as holding a joined wind. The binary search relies on levels standing in descending
 * order of pressure, so insertion and removal keep that order.
 */
#include "decode/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "decode/hydrostatic.h"
#include "decode/level_values.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

bool ValidPressure(int pressure) {
  return pressure > 0 && pressure < 11000;
}

bool HasWind(const SoundingLevel& level) {
  return !IsMissing(level.WindDir) || !IsMissing(level.WindSpeed);
}

// The element at `pressure`, or the place (from 0) where a level of that pressure belongs.
int Position(const SoundingRecord& record, uint16_t pressure, bool& found) {
  // With levels 10000, 8500 and 7000, a search for 8500 gives place 1 and found; 8000 gives place
  // 2 and not found, which is where it must be inserted.
  const auto first =
      std::partition_point(record.Levels.begin(), record.Levels.begin() + record.LevelCount,
                           [&](const SoundingLevel& level) { return level.Pressure > pressure; });
  const int at = static_cast<int>(first - record.Levels.begin());
  found = at < record.LevelCount && record.Levels[static_cast<size_t>(at)].Pressure == pressure;
  return at;
}

void RemoveLevel(SoundingRecord& record, int at) {
  std::copy(record.Levels.begin() + at + 1, record.Levels.begin() + record.LevelCount,
            record.Levels.begin() + at);
  --record.LevelCount;
}

// The virtual temperature of a level with a temperature; NaN without.
double LevelTv(const SoundingLevel& level) {
  const LevelValues v = ValuesOf(level);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!v.Temperature()) return nan;
  return VirtualTemperature(level.Pressure / 10.0, *v.Temperature(), v.DewPoint().value_or(nan));
}

std::optional<uint16_t> SurfacePressureOf(const SoundingRecord& record) {
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& l = record.Level(i);
    if ((l.Flags & lfSurface) != 0 && ValidPressure(l.Pressure)) return l.Pressure;
  }
  return std::nullopt;
}

}  // namespace

// Pressure, altitude and kinds together are the key, so a significant wind and a maximum wind at
// one pressure are separate entries.
int KeepPilotWind(SoundingRecord& record, const PilotWind& wind) {
  for (int i = 1; i <= record.PilotWindCount(); ++i) {
    PilotWind& kept = record.Pilot(i);
    if (kept.Pressure == wind.Pressure && kept.AltitudeTens == wind.AltitudeTens &&
        kept.Kinds == wind.Kinds) {
      // An unchanged repeat leaves the entry alone, and with it the operator's answer in Settled.
      // A changed wind overwrites the whole entry, JoinedAt included, so the winds must be
      // unjoined first or the level could no longer be restored.
      if (kept.WindDir != wind.WindDir || kept.WindSpeed != wind.WindSpeed) kept = wind;
      return i;
    }
  }
  return record.AddPilot(wind) ? record.PilotWindCount() : 0;
}

// Works in three passes: collect the usable levels, fill in missing heights between reported ones,
// then keep the points that rise.
std::vector<HeightPoint> HeightProfile(const SoundingRecord& record) {
  const std::optional<uint16_t> surface = SurfacePressureOf(record);
  struct Node {
    uint16_t Pressure;
    double Height;  // NaN: to be worked out
    double Tv;      // NaN: no temperature
  };
  std::vector<Node> nodes;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& l = record.Level(i);
    // Levels below the ground are dropped: with a surface at 9800, the height of the 10000 surface
    // takes no part.
    if (!ValidPressure(l.Pressure) || (surface && l.Pressure > *surface)) continue;
    const bool anchor =
        ((l.Flags & lfStandard) != 0 || (l.Flags & lfSurface) != 0) && !IsMissing(l.Height);
    const double tv = LevelTv(l);
    if (!anchor && std::isnan(tv)) continue;
    nodes.push_back({l.Pressure, anchor ? static_cast<double>(l.Height) : nan, tv});
  }
  // From each level with a height upwards, through the levels with a temperature; the
  // thickness up to the next reported height is fitted to it.
  size_t from = nodes.size();
  // Thickness is summed upwards only, so levels before the first reported height keep NaN and drop
  // out of the profile.
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!std::isnan(nodes[i].Height)) {
      from = i;
      break;
    }
  }
  while (from < nodes.size()) {
    size_t to = from + 1;
    while (to < nodes.size() && std::isnan(nodes[to].Height))
      ++to;
    std::vector<double> climb(to - from, nan);  // thickness from nodes[from]
    climb[0] = 0;
    for (size_t k = from + 1; k < to; ++k) {
      const Node& a = nodes[k - 1];
      // Levels without a reported height were admitted only with a temperature, so a gap here
      // comes from the starting level; the levels up to the next reported height then stay NaN.
      if (std::isnan(climb[k - 1 - from]) || std::isnan(a.Tv) || std::isnan(nodes[k].Tv)) break;
      climb[k - from] = climb[k - 1 - from] + LayerThickness(a.Pressure / 10.0, a.Tv,
                                                             nodes[k].Pressure / 10.0, nodes[k].Tv);
    }
    // Scales the computed climb to the reported one: if 1500 m is reported and 1470 m computed, a
    // level computed at 735 m above the start is put at 750 m. Above the last reported height the
    // factor stays 1.
    double fit = 1;
    if (to < nodes.size() && to > from + 1) {
      const Node& last = nodes[to - 1];
      const double before = climb[to - 1 - from];
      if (!std::isnan(before) && !std::isnan(last.Tv) && !std::isnan(nodes[to].Tv)) {
        const double computed = before + LayerThickness(last.Pressure / 10.0, last.Tv,
                                                        nodes[to].Pressure / 10.0, nodes[to].Tv);
        const double reported = nodes[to].Height - nodes[from].Height;
        if (computed > 0 && reported > 0) fit = reported / computed;
      }
    }
    for (size_t k = from + 1; k < to; ++k)
      nodes[k].Height = nodes[from].Height + climb[k - from] * fit;
    from = to;
  }
  std::vector<HeightPoint> profile;
  for (const Node& n : nodes) {
    if (std::isnan(n.Height)) continue;
    // Heights must rise strictly, since PressureAtAltitude divides by the difference between
    // neighbours.
    if (!profile.empty() && n.Height <= profile.back().Height) continue;
    profile.push_back({n.Pressure, n.Height});
  }
  return profile;
}

std::optional<uint16_t> PressureAtAltitude(const std::vector<HeightPoint>& profile,
                                           double altitude) {
  for (size_t k = 1; k < profile.size(); ++k) {
    const HeightPoint& low = profile[k - 1];
    const HeightPoint& high = profile[k];
    if (altitude < low.Height || altitude > high.Height) continue;
    // Halfway between 8500 at 1500 m and 7000 at 3000 m, the mean of the logarithms gives 7714,
    // not the arithmetic 7750.
    const double share = (altitude - low.Height) / (high.Height - low.Height);
    const double ln_p = std::log(static_cast<double>(low.Pressure)) +
                        share * (std::log(static_cast<double>(high.Pressure)) -
                                 std::log(static_cast<double>(low.Pressure)));
    return static_cast<uint16_t>(std::lround(std::exp(ln_p)));
  }
  return std::nullopt;
}

bool WithinOneStep(int16_t dir_a, int16_t speed_a, int16_t dir_b, int16_t speed_b) {
  // A direction missing on one side only counts as a difference. Otherwise the shorter way round
  // the circle is taken: 355 and 0 are 5 degrees apart.
  const bool dirs = IsMissing(dir_a) || IsMissing(dir_b)
                        ? IsMissing(dir_a) == IsMissing(dir_b)
                        : std::min(std::abs(dir_a - dir_b), 360 - std::abs(dir_a - dir_b)) <= 5;
  const bool speeds = IsMissing(speed_a) || IsMissing(speed_b)
                          ? IsMissing(speed_a) == IsMissing(speed_b)
                          : std::abs(speed_a - speed_b) <= 1;
  return dirs && speeds;
}

void UnjoinPilotWinds(SoundingRecord& record) {
  for (int i = 1; i <= record.PilotWindCount(); ++i) {
    PilotWind& wind = record.Pilot(i);
    if (wind.JoinedAt == 0) continue;
    bool found = false;
    const int at = Position(record, wind.JoinedAt, found);
    wind.JoinedAt = 0;
    if (!found) continue;
    SoundingLevel& level = record.Levels[static_cast<size_t>(at)];
    if ((level.Flags & lfJoinedWind) == 0) continue;
    // Settled 2 means the join replaced a wind of the level's own, which is put back; otherwise
    // the level had none and returns to missing.
    level.WindDir = wind.Settled == 2 ? wind.ReplacedDir : NoValue;
    level.WindSpeed = wind.Settled == 2 ? wind.ReplacedSpeed : NoValue;
    level.CodedSpeed = wind.Settled == 2 ? wind.ReplacedCoded : NoValue;
    level.CodedUnit = wind.Settled == 2 ? wind.ReplacedUnit : SpeedUnit::Unknown;
    level.Flags = static_cast<uint8_t>(level.Flags & ~(wind.AddedKinds | lfJoinedWind));
    wind.AddedKinds = 0;
    // A level that existed only for the joined wind has no shown kind left and goes.
    if ((level.Flags & ShownKinds) == 0) RemoveLevel(record, at);
  }
}

JoinCounts JoinPilotWinds(SoundingRecord& record, int level_limit, MessageBoxes& boxes,
                          Scanner& scanner) {
  JoinCounts counts;
  if (record.PilotWindCount() == 0) return counts;
  const std::vector<HeightPoint> profile = HeightProfile(record);
  // Read before the loop, so a level that the join itself marks as surface cannot shift the
  // surface pressure midway.
  const std::optional<uint16_t> surface = SurfacePressureOf(record);
  for (int i = 1; i <= record.PilotWindCount(); ++i) {
    PilotWind& wind = record.Pilot(i);
    if (IsMissing(wind.WindDir) && IsMissing(wind.WindSpeed)) continue;  // nothing to join
    std::optional<uint16_t> pressure;
    if (wind.Pressure != NoValue) {
      if (ValidPressure(wind.Pressure)) pressure = static_cast<uint16_t>(wind.Pressure);
    } else if ((wind.Kinds & lfSurface) != 0) {
      pressure = surface;
    } else {
      pressure = PressureAtAltitude(profile, wind.AltitudeTens * 10.0);
    }
    // Also reached by a surface wind when the record has no valid surface pressure, and by a
    // pressure out of range.
    if (!pressure) {
      counts.LeftOut.set(static_cast<size_t>(i - 1));
      continue;
    }
    bool found = false;
    const int at = Position(record, *pressure, found);
    if (!found) {
      if (record.LevelCount >= level_limit) {
        counts.LeftOut.set(static_cast<size_t>(i - 1));
        continue;
      }
      // Copies from the end because the ranges overlap. The array needs room for one more level,
      // so `level_limit` must not exceed its capacity.
      std::copy_backward(record.Levels.begin() + at, record.Levels.begin() + record.LevelCount,
                         record.Levels.begin() + record.LevelCount + 1);
      ++record.LevelCount;
      record.Levels[static_cast<size_t>(at)] =
          SoundingLevel{*pressure, NoValue, NoValue, NoValue, NoValue, NoValue, 0};
    }
    SoundingLevel& level = record.Levels[static_cast<size_t>(at)];
    // The first wind in the list holds the level; a later one at that pressure is counted neither
    // as joined nor as left out.
    if ((level.Flags & lfJoinedWind) != 0) continue;  // another PILOT wind is there already
    if (HasWind(level)) {
      // The level's own wind stays. A wind given at the level's pressure that differs from it
      // by more than a step is asked about. One at an altitude only falls at this pressure, not
      // at the same place to a step; the surface wind is part A's own observation again, whose
      // doubts part A has asked.
      if (wind.Pressure == NoValue) continue;
      if (WithinOneStep(level.WindDir, level.WindSpeed, wind.WindDir, wind.WindSpeed)) continue;
      // Settled is 0 before the question, 1 after a refusal and 2 after consent, so later joins
      // neither ask nor report the refusal again.
      if (wind.Settled == 0) {
        // Equal zero speeds make this a test of direction alone. When both direction and speed
        // differ, the question shows the direction.
        const bool dir_differs = !WithinOneStep(level.WindDir, 0, wind.WindDir, 0);
        const std::string label = dir_differs ? "D" : "V";
        const int16_t was = dir_differs ? level.WindDir : level.WindSpeed;
        const int16_t fresh = dir_differs ? wind.WindDir : wind.WindSpeed;
        const std::string place = FormatScaled(level.Pressure, 6, 1);
        const std::string question =
            place + "?" + label + " " + FormatInt(was) + "<=" + FormatInt(fresh);
        if (boxes.Ask(Question::PilotWindConflict, question, mbOKCancel) == Answer::OK) {
          wind.Settled = 2;
        } else {
          wind.Settled = 1;
          scanner.GroupFault(place + label + "<>" + FormatInt(was));
        }
      }
      if (wind.Settled != 2) continue;
      // Saved at each join, as the level's own wind may have changed since the operator agreed.
      wind.ReplacedDir = level.WindDir;
      wind.ReplacedSpeed = level.WindSpeed;
      wind.ReplacedCoded = level.CodedSpeed;
      wind.ReplacedUnit = level.CodedUnit;
    }
    level.WindDir = wind.WindDir;
    level.WindSpeed = wind.WindSpeed;
    level.CodedSpeed = wind.CodedSpeed;
    level.CodedUnit = wind.CodedUnit;
    // Must precede the merge of flags, after which nothing would look added. Kinds the level
    // already had are left out, so unjoining does not strip them.
    wind.AddedKinds = static_cast<uint8_t>(wind.Kinds & ~level.Flags);
    level.Flags = static_cast<uint8_t>(level.Flags | wind.Kinds | lfJoinedWind);
    // Valid pressures are above 0, which leaves 0 free to mean not joined.
    wind.JoinedAt = level.Pressure;
    ++counts.Joined;
  }
  return counts;
}

int JoinedLevels(const SoundingRecord& record) {
  int n = 0;
  for (int i = 1; i <= record.LevelCount; ++i) {
    if ((record.Level(i).Flags & lfJoinedWind) != 0) ++n;
  }
  return n;
}

}  // namespace zontal
