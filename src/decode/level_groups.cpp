#include <cmath>

#include "decode/group_decoders.h"
#include "util/cp866.h"

namespace zontal {

namespace {

// Not 1.944, the knots in one metre per second: the figure the operators' tables use.
constexpr double KnotsDivisor = 1.873;
// A speed that carries a direction's 5 is refused from 150 m/s, in knots from the same speed:
// 150 m/s is 291.6 kt (1 kt = 1852/3600 m/s), so 292 kt and more.
constexpr int SpeedLimit = 150;
constexpr int KnotsSpeedLimit = 292;

// The height in metres of a standard surface by its index, from the figures hhh.
int CompleteHeight(int index, int h) {
  // Three figures cannot hold a full height, so the index decides which thousands were dropped
  // and, from case 5 on, that the figures count tens of metres. Where a surface can lie on either
  // side of a round height, a threshold chooses: in case 4, 120 gives 3120 but 980 gives 2980; in
  // case 7, 164 gives 11640 but 916 gives 9160.
  switch (index) {
    case 1:
      // 550 gives -50.
      return h <= 500 ? h : 500 - h;  // above 500: below sea level
    case 2:
      return h < 90 ? h + 1000 : h;
    case 3:
      return h < 900 ? h + 1000 : h;
    case 4:
      return h < 350 ? h + 3000 : h + 2000;
    case 5:
    case 6:
      return 10 * h;
    case 7:
      return 10 * h < 2000 ? 10 * h + 10000 : 10 * h;
    case 8:
      return 10 * h <= 5000 ? 10 * h + 10000 : 10 * h;
    case 9:
    case 10:
    case 11:
      return 10 * h + 10000;
    case 12:
      return 10 * h < 1000 ? 10 * h + 20000 : 10 * h + 10000;
    case 13:
      return 10 * h < 4000 ? 10 * h + 20000 : 10 * h + 10000;
    case 14:
    case 15:
      return 10 * h + 20000;
    case 16:
      return 10 * h < 2760 ? 10 * h + 30000 : 10 * h + 20000;
    default:
      return h;
  }
}

}  // namespace

bool GroupDecoders::DecodePressure(bool scale, int16_t& pressure) {
  std::string_view ppp = GroupTail(Group());
  if (AllSlashes(ppp, 3)) {
    pressure = NoValue;
    if (header_.PartIndex == 0 || header_.PartIndex == 2)
      scanner_.GroupFault("Пропуск давления"_cp);
    return true;
  }
  int p = 0;
  if (FieldNumber(ppp, 3, p)) {
    if (scale) {
      if (p < 100) p += 1000;  // the thousands figure is not coded
      p *= 10;
    }
    if (p >= 10 && p <= 10850) {
      pressure = static_cast<int16_t>(p);
      return true;
    }
  }
  return PartFault("Ошибка в группе PPP части "_cp);
}

bool GroupDecoders::DecodeHeight(uint8_t std_level_index, int16_t& height) {
  std::string_view hhh = GroupTail(Group());
  if (AllSlashes(hhh, 3)) {
    height = NoValue;
    return true;
  }
  int h = 0;
  if (!FieldNumber(hhh, 3, h)) return Fault("Ошибка в группе HHH"_cp);
  // The surfaces above 10 hPa lie above 33 km, beyond the record's 16-bit heights.
  if (std_level_index > LastLevelC) {
    height = NoValue;
    return true;
  }
  height = static_cast<int16_t>(CompleteHeight(std_level_index, h));
  return true;
}

bool GroupDecoders::DecodeTemperature(int16_t pressure, int16_t& temperature) {
  std::string_view tt = GroupChars(Group(), 1, 2);
  if (AllSlashes(tt, 2)) {
    temperature = NoValue;
    return true;
  }
  int whole = 0;
  int tenths = 0;
  if (!FieldNumber(tt, 2, whole) || !FieldNumber(GroupChars(Group(), 3, 3), 1, tenths)) {
    return Fault("Ошибка TTT в группе TTTDD"_cp);
  }
  const int magnitude = 10 * whole + tenths;
  temperature = static_cast<int16_t>(tenths % 2 == 0 ? 1000 + magnitude : 1000 - magnitude);
  // Warmer than +10 degrees at 500 hPa or above, or colder than -90: the sign is suspect.
  if ((pressure <= 5000 && temperature > 1100) || temperature < 100) {
    scanner_.GroupFault("Ошибка знака T"_cp);
  }
  return true;
}

bool GroupDecoders::DecodeDewDepression(int16_t& dew_depression) {
  std::string_view dd = GroupChars(Group(), 4, 5);
  if (AllSlashes(dd, 2)) {
    dew_depression = NoValue;
    return true;
  }
  int d = 0;
  if (!FieldNumber(dd, 2, d) || (d >= 51 && d <= 55)) return Fault("Ошибка DD в группе TTTDD"_cp);
  dew_depression = static_cast<int16_t>(d <= 50 ? d : (d - 50) * 10);
  return true;
}

bool GroupDecoders::DecodeWind(DecodedLevel& level) {
  int16_t& dir = level.WindDir;
  int16_t& speed = level.WindSpeed;
  level.CodedSpeed = NoValue;
  level.CodedUnit = SpeedUnit::Unknown;
  if (AllSlashes(Group(), 5)) {
    dir = NoValue;
    speed = NoValue;
    return true;
  }
  std::string_view dd = GroupChars(Group(), 1, 2);
  if (AllSlashes(dd, 2)) {
    dir = NoValue;
  } else {
    int d = 0;
    if (!FieldNumber(dd, 2, d) || d > 36) {
      // This text and the one below are the system's own, byte for byte as operators and their
      // tools know them: "отсутсвует" as spelt, and no blank before the part's letter.
      return PartFault("Ошибка или отсутсвует группа ddfff части"_cp);
    }
    dir = static_cast<int16_t>(10 * d);
  }
  std::string_view fff = GroupChars(Group(), 3, 5);
  if (AllSlashes(fff, 3)) {
    speed = NoValue;
    return true;
  }
  int f = 0;
  if (!FieldNumber(fff, 3, f)) return PartFault("Ошибка или отсутсвует группа ddfff части"_cp);
  int16_t v = static_cast<int16_t>(f);
  if (f > 400) {
    // The hundreds figure carries the units figure 5 of the direction.
    v = static_cast<int16_t>(f - 500);
    const int limit = header_.SpeedsInKnots ? KnotsSpeedLimit : SpeedLimit;
    if (dir == NoValue || dir == 360 || v >= limit || v < 0) {
      scanner_.GroupFault("Ошибка fff в группе ddfff"_cp);
    } else {
      dir = static_cast<int16_t>(dir + 5);
    }
  }
  if (v > max_speed_seen_) max_speed_seen_ = v;
  level.CodedSpeed = v;
  level.CodedUnit = header_.SpeedsInKnots ? SpeedUnit::Knots : SpeedUnit::MetresPerSecond;
  if (header_.SpeedsInKnots) v = static_cast<int16_t>(std::lround(v / KnotsDivisor));
  speed = v;
  return true;
}

uint8_t GroupDecoders::FindStdLevel(std::string_view pp, int part_index, bool regional) {
  int code = 0;
  if (!FieldNumber(pp, 2, code)) {
    scanner_.GroupFault("Ошибка PP в группе PPHHH"_cp);
    return 0;
  }
  int first = 1;
  int last = 0;
  if (part_index == 0) {
    first = FirstLevelA;
    last = LastLevelA;
  } else if (part_index == 2) {
    first = FirstLevelC;
    last = regional ? LastRegionalLevelC : LastLevelC;
  }
  for (int i = first; i <= last; ++i) {
    if (StandardLevelAt(i).Code == code) return static_cast<uint8_t>(i);
  }
  return 0;
}

bool GroupDecoders::DecodeShear(int16_t& below, int16_t& above) {
  auto shear = [&](size_t first, int16_t& value) {
    std::string_view vv = GroupChars(Group(), first, first + 1);
    if (AllSlashes(vv, 2)) {
      value = NoValue;
      return true;
    }
    int v = 0;
    if (!FieldNumber(vv, 2, v)) return false;
    value = static_cast<int16_t>(v);
    return true;
  };
  if (shear(2, below) && shear(4, above)) return true;
  return Fault("Ошибка vv в группе 4vvvv"_cp);
}

}  // namespace zontal
