#include "decode/part_decoders.h"
#include "util/cp866.h"

namespace zontal {

void PartDecoders::DecodePartAC(const PartContext& context) {
  uint8_t last_wind_level = 0;
  if (!Next() || !groups_.DecodeDay(context.HeadingDay) || !groups_.CheckHour() ||
      !groups_.DecodeId(last_wind_level) || !Next() ||
      !groups_.CheckStation(context.StationIndex)) {
    return;
  }
  if (s_.PartIndex == 0) {
    if (!Next()) return;
    if (Tag() != "99") {
      scanner_.GroupFault("Ошибка в группе 99P0P0P0 части A"_cp);
      return;
    }
    // The surface wind group is there whatever Id says.
    if (!groups_.DecodePressure(true) || !Next() || !groups_.DecodeTemperature() ||
        !groups_.DecodeDewDepression() || !Next() || !groups_.DecodeWind()) {
      return;
    }
    s_.CurH = s_.StationHeight;
    s_.SurfacePressure = s_.CurP == NoValue ? NoSurface : s_.CurP;
    store_.StoreLevel(lfSurface);  // a missing pressure is stored under NoValue all the same
  } else {
    s_.SurfacePressure = NoSurface;
  }
  s_.PrevHeight = s_.SurfacePressure != NoSurface ? s_.StationHeight : -9999;
  s_.PrevPressure = s_.SurfacePressure;
  if (!StandardSurfaces(last_wind_level) || !Tropopause()) return;
  MaximumWind();
}

bool PartDecoders::StandardSurfaces(uint8_t last_wind_level) {
  const bool part_a = s_.PartIndex == 0;
  const int first = part_a ? FirstLevelA : FirstLevelC;
  const int last = part_a ? LastLevelA : LastLevelC;
  uint8_t found = 0;
  for (int i = first; i <= last; ++i) {
    if (!Next()) return false;
    found = groups_.FindStdLevel(Tag(), s_.PartIndex);
    if (found == 0) {
      // The group opens the tropopause section.
      if (part_a && s_.StdLevelIndex == 0) scanner_.GroupFault("Нет и/б"_cp);
      break;
    }
    if (found < i) {
      scanner_.GroupFault("Сбой нумерации и/б"_cp);
      return false;
    }
    ++s_.StdLevelIndex;
    if (s_.StdLevelIndex != found) {
      // Surfaces missing before the first one decoded are not reported.
      if (s_.StdLevelIndex != 1) scanner_.GroupFault("Пропуск и/б "_cp);
      s_.StdLevelIndex = found;
      i = found;
    }
    const int16_t pressure = static_cast<int16_t>(StandardLevelAt(i).Pressure * 10);
    s_.CurP = pressure;
    if (!groups_.DecodeHeight()) return false;
    // Above the ground a surface lies higher than the previous one; below it, not.
    if (s_.CurH != NoValue) {
      if ((s_.CurH > s_.PrevHeight) != (s_.CurP < s_.PrevPressure)) {
        scanner_.GroupFault("Нарушен порядок высот "_cp);
      }
      s_.PrevHeight = s_.CurH;
    }
    if (!Next() || !groups_.DecodeTemperature() || !groups_.DecodeDewDepression()) return false;
    if (s_.WindsIncluded && s_.StdLevelIndex > last_wind_level) s_.WindsIncluded = false;
    if (!s_.WindsIncluded) {
      s_.CurDir = NoValue;
      s_.CurSpeed = NoValue;
    } else if (!part_a) {
      if (!Next() || !groups_.DecodeWind()) return false;
    } else {
      scanner_.SaveScanPosition();
      if (!Next()) return false;
      // An underground 1000 or 925 hPa surface may come without its wind group: the group
      // read is then already the next surface, to be read again.
      if (s_.SurfacePressure < pressure && i <= 2 && (Tag() == "92" || Tag() == "85")) {
        s_.CurDir = NoValue;
        s_.CurSpeed = NoValue;
        scanner_.RestoreScanPosition();
      } else if (!groups_.DecodeWind()) {
        return false;
      }
    }
    store_.StoreLevel(lfStandard);
  }
  s_.PrevPressure = s_.SurfacePressure;
  return found == 0 || Next();
}

bool PartDecoders::Tropopause() {
  if (Tag() != "88") {
    scanner_.GroupFault("Нет тропопаузы"_cp);
    return true;
  }
  do {
    if (GroupTail(Group()) != "999") {
      s_.CurH = NoValue;
      if (!groups_.DecodePressure(s_.PartIndex == 0)) return false;
      if (s_.CurP != NoValue) {
        if (s_.CurP < s_.PrevPressure) {
          s_.PrevPressure = s_.CurP;
        } else {
          scanner_.GroupFault("Нарушен порядок давлений "_cp);
        }
      }
      if (!Next() || !groups_.DecodeTemperature() || !groups_.DecodeDewDepression() || !Next() ||
          !groups_.DecodeWind()) {
        return false;
      }
      store_.StoreLevel(lfTropopause);
    }
    // At the end of the telegram the maximum-wind section sees "=".
  } while (Next() && Tag() == "88");
  s_.PrevPressure = s_.SurfacePressure;
  return true;
}

void PartDecoders::MaximumWind() {
  auto opens_entry = [&] { return Tag() == "77" || Tag() == "66"; };
  if (!opens_entry()) {
    scanner_.GroupFault("Нет максимального ветра"_cp);
    return;
  }
  do {
    if (GroupTail(Group()) == "999") return;
    s_.CurH = NoValue;
    if (!groups_.DecodePressure(s_.PartIndex == 0)) return;
    if (s_.CurP != NoValue && s_.CurP > 5000) scanner_.GroupFault("Низкий максимум ветра "_cp);
    s_.CurT = NoValue;
    s_.CurD = NoValue;
    if (!Next() || !groups_.DecodeWind()) return;
    ++s_.MaxWindCount;
    store_.StoreLevel(lfMaxWind);
    // The telegram may end here: "=" or a group of letters is shorter than five.
    if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    if (Group()[0] == '4') {
      bool known = false;
      for (int k = 1; k <= sounding_.ShearCount; ++k) {
        if (sounding_.Shear(k).Pressure == s_.CurP) known = true;
      }
      if (!known) {
        if (sounding_.ShearCount == MaxShears) {
          scanner_.GroupFault("Слишком много групп 4vvvv"_cp);
          return;
        }
        if (!groups_.DecodeShear()) return;
        ++sounding_.ShearCount;
        sounding_.Shear(sounding_.ShearCount) =
            WindShear{static_cast<uint16_t>(s_.CurP), s_.CurDir, s_.CurSpeed};
      }
      if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    }
  } while (opens_entry());
}

}  // namespace zontal
