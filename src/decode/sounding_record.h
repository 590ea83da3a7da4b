// The decoded form of one station's report for one term, the decoder's working values, the
// standard isobaric surfaces and the part names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "decode/fixed_string.h"

namespace zontal {

inline constexpr int16_t NoValue = 9999;
inline constexpr int16_t NoSurface = 19999;
// A record holds up to 255 levels (LevelCount is 8 bits), as a modern sounding over parts A to
// D needs; without the bulletin setting the level store keeps to the old limit of 90.
inline constexpr int MaxLevels = 255;
inline constexpr int ClassicLevelLimit = 90;
inline constexpr int MaxShears = 3;
// The winds of PILOT reports that a record keeps until they are joined to its levels.
inline constexpr int MaxPilotWinds = 128;

// True when a stored or current value means "missing".
constexpr bool IsMissing(int value) {
  return value == NoValue || value == -NoValue;
}

// Kinds of level, the bits of SoundingLevel::Flags.
enum LevelKind : uint8_t {
  lfSurface = 1,
  lfStandard = 2,
  lfSigTemp = 4,
  lfSigWind = 8,
  lfTropopause = 16,
  lfMaxWind = 32,
};
// A bit that no result shows: the wind of the level was joined from a PILOT report.
inline constexpr uint8_t lfJoinedWind = 64;
inline constexpr uint8_t ShownKinds = 63;
// The letters of the kinds, bit 0 first, as the result text shows them.
inline constexpr std::string_view LevelKindLetters = "SPTWRM";

// The unit in which a telegram coded its speeds (the day plus 50 says knots). Unknown where the
// record does not know it: a record read back from a result file, which keeps metres per second
// only.
enum class SpeedUnit : uint8_t { Unknown, MetresPerSecond, Knots };

struct SoundingLevel {
  uint16_t Pressure;      // tenths of hPa
  int16_t Temperature;    // tenths of a degree Celsius plus 1000
  int16_t DewDepression;  // tenths of a degree
  int16_t Height;         // metres
  int16_t WindDir;        // degrees
  int16_t WindSpeed;      // metres per second (knots through the operators' divisor, whole)
  uint8_t Flags;          // LevelKind bits
  // The speed as its group coded it (fff, less the 500 of a direction's 5), in CodedUnit;
  // NoValue with Unknown when not known.
  SpeedUnit CodedUnit = SpeedUnit::Unknown;
  int16_t CodedSpeed = NoValue;
};

struct WindShear {
  uint16_t Pressure;   // tenths of hPa of the maximum-wind level
  int16_t ShearBelow;  // vbvb and vava as coded, in Unit
  int16_t ShearAbove;
  SpeedUnit Unit = SpeedUnit::Unknown;
};

// One wind of a PILOT report: at a pressure (part A and C surfaces, maximum winds, winds by
// pressure) or at an altitude above sea level, which the join turns into a pressure from the
// record's heights.
struct PilotWind {
  int16_t Pressure;      // tenths of hPa; NoValue when the wind is given by altitude
  int16_t AltitudeTens;  // tens of metres above sea level; NoValue when given by pressure
  int16_t WindDir;
  int16_t WindSpeed;
  int16_t ReplacedDir;  // the level's own wind where the operator took this one
  int16_t ReplacedSpeed;
  uint16_t JoinedAt;  // where the join put it: the level's pressure; 0 not joined
  uint8_t Kinds;      // lfSigWind, lfMaxWind, or lfSurface + lfSigWind for the surface wind
  // The operator's answer where the wind differed from a level's own: 0 not asked, 1 the
  // level's wind kept, 2 the PILOT wind taken.
  uint8_t Settled;
  uint8_t AddedKinds;  // the kinds the join added to the level
  int16_t CodedSpeed;  // the speed as coded, in CodedUnit, as a level keeps it for the exports
  SpeedUnit CodedUnit;
  int16_t ReplacedCoded;  // the level's own speed as coded where the operator took this one
  SpeedUnit ReplacedUnit;
};

// The PILOT winds of a record.
struct PilotWindList {
  uint8_t Count = 0;
  std::array<PilotWind, MaxPilotWinds> Winds{};
};

// A record's PILOT winds, held apart since most records have none: made with the first one,
// copied with the record.
class PilotWindBox {
 public:
  PilotWindBox() = default;
  PilotWindBox(const PilotWindBox& other)
      : list_(other.list_ ? std::make_unique<PilotWindList>(*other.list_) : nullptr) {}
  PilotWindBox& operator=(const PilotWindBox& other) {
    if (this != &other)
      list_ = other.list_ ? std::make_unique<PilotWindList>(*other.list_) : nullptr;
    return *this;
  }
  PilotWindBox(PilotWindBox&&) = default;
  PilotWindBox& operator=(PilotWindBox&&) = default;

  int Count() const { return list_ ? list_->Count : 0; }
  // The list, made when there is none.
  PilotWindList& List() {
    if (!list_) list_ = std::make_unique<PilotWindList>();
    return *list_;
  }
  const PilotWindList* Get() const { return list_.get(); }

 private:
  std::unique_ptr<PilotWindList> list_;
};

// Records copy by value; a new one holds no level, no shear and no PILOT winds. Elements are
// numbered from 1 as the code tables number them; every access is checked.
struct SoundingRecord {
  uint8_t LevelCount = 0;
  FixedString<5> InstrumentGroup;
  FixedString<5> LaunchTimeGroup;
  FixedString<5> CloudGroup;
  uint8_t ShearCount = 0;
  std::array<WindShear, MaxShears> Shears{};
  std::array<SoundingLevel, MaxLevels> Levels{};
  // PILOT winds of the station and term, joined to Levels after every decoding.
  PilotWindBox PilotWinds;

  SoundingLevel& Level(int i) { return Levels.at(Checked(i, MaxLevels)); }
  const SoundingLevel& Level(int i) const { return Levels.at(Checked(i, MaxLevels)); }
  WindShear& Shear(int i) { return Shears.at(Checked(i, MaxShears)); }
  const WindShear& Shear(int i) const { return Shears.at(Checked(i, MaxShears)); }
  int PilotWindCount() const { return PilotWinds.Count(); }
  PilotWind& Pilot(int i) { return PilotWinds.List().Winds.at(Checked(i, PilotWinds.Count())); }
  const PilotWind& Pilot(int i) const {
    return PilotWinds.Get()->Winds.at(Checked(i, PilotWinds.Count()));
  }
  // False when the record has no room left.
  bool AddPilot(const PilotWind& wind) {
    PilotWindList& list = PilotWinds.List();
    if (list.Count >= MaxPilotWinds) return false;
    list.Winds.at(list.Count++) = wind;
    return true;
  }

 private:
  static size_t Checked(int i, int limit) {
    if (i < 1 || i > limit) throw std::out_of_range("sounding record element");
    return static_cast<size_t>(i - 1);
  }
};

struct StandardLevel {
  uint8_t Code;       // the PP figures
  uint16_t Pressure;  // hPa
};

// Standard isobaric surfaces by index 1..21: 1..11 part A, 12..16 part C; 17..21 the surfaces
// that Region IV sends in part C after 10 hPa (taken with the bulletin setting).
inline constexpr int FirstLevelA = 1;
inline constexpr int LastLevelA = 11;
inline constexpr int FirstLevelC = 12;
inline constexpr int LastLevelC = 16;
inline constexpr int LastRegionalLevelC = 21;
inline constexpr std::array<StandardLevel, 21> StandardLevelTable = {{
    {0, 1000}, {92, 925}, {85, 850}, {70, 700}, {50, 500}, {40, 400}, {30, 300},
    {25, 250}, {20, 200}, {15, 150}, {10, 100}, {70, 70},  {50, 50},  {30, 30},
    {20, 20},  {10, 10},  {7, 7},    {5, 5},    {3, 3},    {2, 2},    {1, 1},
}};
inline const StandardLevel& StandardLevelAt(int index) {
  if (index < 1 || index > LastRegionalLevelC) throw std::out_of_range("standard level index");
  return StandardLevelTable[static_cast<size_t>(index - 1)];
}

// Part names by PartIndex: 0 A, 1 B, 2 C, 3 D; of TEMP and of PILOT reports.
inline constexpr std::array<std::string_view, 4> PartNames = {"TTAA", "TTBB", "TTCC", "TTDD"};
inline constexpr std::array<std::string_view, 4> PilotPartNames = {"PPAA", "PPBB", "PPCC", "PPDD"};
inline std::string_view PartName(int part_index, bool pilot = false) {
  return (pilot ? PilotPartNames : PartNames).at(static_cast<size_t>(part_index));
}

// The values of one level as its groups give them, on their way into the record.
struct DecodedLevel {
  int16_t Pressure = 0;  // tenths of hPa
  int16_t Temperature = 0;
  int16_t DewDepression = 0;
  int16_t Height = 0;
  int16_t WindDir = 0;
  int16_t WindSpeed = 0;
  int16_t CodedSpeed = NoValue;  // as coded, in CodedUnit
  SpeedUnit CodedUnit = SpeedUnit::Unknown;
};

}  // namespace zontal
