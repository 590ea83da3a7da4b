/*
 * Turns the figures of the current group into numbers in the shared state s_: pressure in tenths
 * of a hectopascal, temperature as tenths of a degree plus 1000, wind in degrees and speed. A
 * field of slashes is a valid "missing" and gives NoValue with a true result, while unreadable
 * figures give false. Order matters: the height needs StdLevelIndex and the temperature check
 * needs CurP, so both must be set beforehand. The shear decoder writes to the same two fields as
 * the wind, so a wind still wanted has to be used first.
 */
#include <cmath>

#include "decode/group_decoders.h"
#include "util/cp866.h"

namespace zontal {

namespace {

// Not 1.944, the knots in one metre per second: the figure the operators' tables use.
constexpr double KnotsDivisor = 1.873;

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

// With `scale` the figures are whole hectopascals, without it they are tenths already: 850 becomes
// 8500 in the first case and stays 850, that is 85.0 hPa, in the second.
bool GroupDecoders::DecodePressure(bool scale) {
  std::string_view ppp = GroupTail(Group());
  if (AllSlashes(ppp, 3)) {
    s_.CurP = NoValue;
    if (s_.PartIndex == 0 || s_.PartIndex == 2) scanner_.GroupFault("Пропуск давления"_cp);
    return true;
  }
  int p = 0;
  if (FieldNumber(ppp, 3, p)) {
    if (scale) {
      // 013 becomes 1013 and then 10130.
      if (p < 100) p += 1000;  // the thousands figure is not coded
      p *= 10;
    }
    // The limits are 1.0 and 1085.0 hPa. With `scale`, 086 gives 10860 and is refused; without it,
    // figures below 010 are.
    if (p >= 10 && p <= 10850) {
      s_.CurP = static_cast<int16_t>(p);
      return true;
    }
  }
  return PartFault("Ошибка в группе PPP части "_cp);
}

bool GroupDecoders::DecodeHeight() {
  std::string_view hhh = GroupTail(Group());
  if (AllSlashes(hhh, 3)) {
    s_.CurH = NoValue;
    return true;
  }
  int h = 0;
  if (!FieldNumber(hhh, 3, h)) return Fault("Ошибка в группе HHH"_cp);
  // The index must already be that of the surface being read, or the wrong thousands are added.
  s_.CurH = static_cast<int16_t>(CompleteHeight(s_.StdLevelIndex, h));
  return true;
}

bool GroupDecoders::DecodeTemperature() {
  std::string_view tt = GroupChars(Group(), 1, 2);
  if (AllSlashes(tt, 2)) {
    s_.CurT = NoValue;
    return true;
  }
  int whole = 0;
  int tenths = 0;
  if (!FieldNumber(tt, 2, whole) || !FieldNumber(GroupChars(Group(), 3, 3), 1, tenths)) {
    return Fault("Ошибка TTT в группе TTTDD"_cp);
  }
  const int magnitude = 10 * whole + tenths;
  // The parity of the tenths figure carries the sign: 15 and 2 give 1152, which is +15.2; 15 and 3
  // give 847, which is -15.3. The offset of 1000 keeps readable values positive.
  s_.CurT = static_cast<int16_t>(tenths % 2 == 0 ? 1000 + magnitude : 1000 - magnitude);
  // Warmer than +10 degrees at 500 hPa or above, or colder than -90: the sign is suspect.
  if ((s_.CurP <= 5000 && s_.CurT > 1100) || s_.CurT < 100) {
    // Only reported: the value stays and decoding goes on.
    scanner_.GroupFault("Ошибка знака T"_cp);
  }
  return true;
}

bool GroupDecoders::DecodeDewDepression() {
  std::string_view dd = GroupChars(Group(), 4, 5);
  if (AllSlashes(dd, 2)) {
    s_.CurD = NoValue;
    return true;
  }
  int d = 0;
  // Up to 50 the code counts tenths of a degree, from 56 on whole degrees plus 50, so 50 is 5.0
  // and 56 becomes 60, which is 6.0. The codes between have no meaning and are refused.
  if (!FieldNumber(dd, 2, d) || (d >= 51 && d <= 55)) return Fault("Ошибка DD в группе TTTDD"_cp);
  s_.CurD = static_cast<int16_t>(d <= 50 ? d : (d - 50) * 10);
  return true;
}

bool GroupDecoders::DecodeWind() {
  if (AllSlashes(Group(), 5)) {
    s_.CurDir = NoValue;
    s_.CurSpeed = NoValue;
    return true;
  }
  std::string_view dd = GroupChars(Group(), 1, 2);
  if (AllSlashes(dd, 2)) {
    s_.CurDir = NoValue;
  } else {
    int d = 0;
    if (!FieldNumber(dd, 2, d) || d > 36) {
      // This text and the one below are the system's own, byte for byte as operators and their
      // tools know them: "отсутсвует" as spelt, and no blank before the part's letter.
      return PartFault("Ошибка или отсутсвует группа ddfff части"_cp);
    }
    // Tens of degrees; a final 5 can still be added from the speed figures below.
    s_.CurDir = static_cast<int16_t>(10 * d);
  }
  std::string_view fff = GroupChars(Group(), 3, 5);
  if (AllSlashes(fff, 3)) {
    s_.CurSpeed = NoValue;
    return true;
  }
  int f = 0;
  if (!FieldNumber(fff, 3, f)) return PartFault("Ошибка или отсутсвует группа ddfff части"_cp);
  s_.CurSpeed = static_cast<int16_t>(f);
  if (f > 400) {
    // The hundreds figure carries the units figure 5 of the direction.
    s_.CurSpeed = static_cast<int16_t>(f - 500);
    // 27515 gives speed 15 and direction 275. Direction 360 would become 365, and 401 to 499 would
    // give a negative speed, so these are reported and the direction is left without its 5.
    if (s_.CurDir == NoValue || s_.CurDir == 360 || s_.CurSpeed >= 150 || s_.CurSpeed < 0) {
      scanner_.GroupFault("Ошибка fff в группе ddfff"_cp);
    } else {
      s_.CurDir = static_cast<int16_t>(s_.CurDir + 5);
    }
  }
  // The maximum is taken before the conversion, so it stays in the unit of the telegram.
  if (s_.CurSpeed > s_.MaxSpeedSeen) s_.MaxSpeedSeen = s_.CurSpeed;
  if (s_.SpeedsInKnots) {
    s_.CurSpeed = static_cast<int16_t>(std::lround(s_.CurSpeed / KnotsDivisor));
  }
  return true;
}

// Returns 0 both for unreadable figures, which are reported, and for a code that is not in the
// part's range, which is not. For other parts than 0 and 2 the range stays empty and the result is
// 0.
uint8_t GroupDecoders::FindStdLevel(std::string_view pp, int part_index) {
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
    last = LastLevelC;
  }
  for (int i = first; i <= last; ++i) {
    if (StandardLevelAt(i).Code == code) return static_cast<uint8_t>(i);
  }
  return 0;
}

bool GroupDecoders::DecodeShear() {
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
  // 42030 puts 20 into CurDir and 30 into CurSpeed. If the first pair fails, the second is not
  // touched.
  if (shear(2, s_.CurDir) && shear(4, s_.CurSpeed)) return true;
  return Fault("Ошибка vv в группе 4vvvv"_cp);
}

}  // namespace zontal
