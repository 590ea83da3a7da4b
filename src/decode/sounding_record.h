// The decoded form of one station's report for one term, the decoder's working values, the
// standard isobaric surfaces and the part names.
#pragma once

#include <array>
#include <cstdint>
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

// Records copy by value; a new one holds no level and no shear. Elements are numbered
// from 1 as the code tables number them; every access is checked.
struct SoundingRecord {
  uint8_t LevelCount = 0;
  FixedString<5> InstrumentGroup;
  FixedString<5> LaunchTimeGroup;
  FixedString<5> CloudGroup;
  uint8_t ShearCount = 0;
  std::array<WindShear, MaxShears> Shears{};
  std::array<SoundingLevel, MaxLevels> Levels{};

  SoundingLevel& Level(int i) { return Levels.at(Checked(i, MaxLevels)); }
  const SoundingLevel& Level(int i) const { return Levels.at(Checked(i, MaxLevels)); }
  WindShear& Shear(int i) { return Shears.at(Checked(i, MaxShears)); }
  const WindShear& Shear(int i) const { return Shears.at(Checked(i, MaxShears)); }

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

// Part names by PartIndex: 0 A, 1 B, 2 C, 3 D.
inline constexpr std::array<std::string_view, 4> PartNames = {"TTAA", "TTBB", "TTCC", "TTDD"};
inline std::string_view PartName(int part_index) {
  return PartNames.at(static_cast<size_t>(part_index));
}

// A saved scanner position.
struct ScanBookmark {
  int16_t ColPos = 0;
  uint16_t ScanPos = 0;
  int16_t LineNo = 0;
  uint8_t LineLen = 0;
  bool FaultFlag = false;
};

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

// The decoder's working values, through which scanner, group decoders, level store, part
// decoders and driver pass data to one another.
struct DecoderState {
  // Scanner.
  uint16_t ScanPos = 0;  // index in Text of the current line's first character
  int16_t LineNo = 0;    // CR characters passed; fault lines show LineNo + 1
  uint8_t LineLen = 0;   // length of the current line, at most 81
  int16_t ColPos = 0;    // index within the line of the next character to read
  FixedString<5> CurrentGroup;
  ScanBookmark Bookmark;

  bool FaultFlag = false;
  uint8_t PartIndex = 0;
  bool WindsIncluded = false;
  bool SpeedsInKnots = false;
  uint8_t StdLevelIndex = 0;
  int16_t MaxSpeedSeen = 0;
  int16_t MaxWindCount = 0;

  int16_t PrevHeight = 0;
  int16_t PrevPressure = 0;
};

}  // namespace zontal
