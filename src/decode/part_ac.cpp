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
  DecodedLevel level;
  if (s_.PartIndex == 0) {
    if (!Next()) return;
    if (Tag() != "99") {
      scanner_.GroupFault("Ошибка в группе 99P0P0P0 части A"_cp);
      return;
    }
    // The surface wind group is there whatever Id says.
    if (!groups_.DecodePressure(true, level.Pressure) || !Next() ||
        !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
        !groups_.DecodeDewDepression(level.DewDepression) || !Next() ||
        !groups_.DecodeWind(level.WindDir, level.WindSpeed)) {
      return;
    }
    level.Height = context.StationHeight;
    surface_pressure_ = level.Pressure == NoValue ? NoSurface : level.Pressure;
    store_.StoreLevel(level, lfSurface);  // a missing pressure is stored under NoValue all the same
  } else {
    surface_pressure_ = NoSurface;
  }
  s_.PrevHeight = surface_pressure_ != NoSurface ? context.StationHeight : -9999;
  s_.PrevPressure = surface_pressure_;
  // Winds up to 10 hPa include those of the surfaces above it.
  if (context.Regional && s_.PartIndex == 2 && last_wind_level == LastLevelC)
    last_wind_level = LastRegionalLevelC;
  if (!StandardSurfaces(last_wind_level, context.Regional) || !Tropopause()) return;
  MaximumWind();
}

bool PartDecoders::StandardSurfaces(uint8_t last_wind_level, bool regional) {
  const bool part_a = s_.PartIndex == 0;
  const int first = part_a ? FirstLevelA : FirstLevelC;
  const int last = part_a ? LastLevelA : regional ? LastRegionalLevelC : LastLevelC;
  DecodedLevel level;
  uint8_t found = 0;
  for (int i = first; i <= last; ++i) {
    if (!Next()) return false;
    found = groups_.FindStdLevel(Tag(), s_.PartIndex, regional);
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
    level.Pressure = pressure;
    if (!groups_.DecodeHeight(s_.StdLevelIndex, level.Height)) return false;
    // A surface of lower pressure lies higher than the level before it (the ground, or the
    // previous surface with a height), one of higher pressure lower: height and pressure are
    // both the previous level's, so that surfaces under the ground keep their order too. A
    // surface at the ground's own pressure has no order to keep.
    if (level.Height != NoValue) {
      if (level.Pressure != s_.PrevPressure &&
          (level.Height > s_.PrevHeight) != (level.Pressure < s_.PrevPressure)) {
        scanner_.GroupFault("Нарушен порядок высот "_cp);
      }
      s_.PrevHeight = level.Height;
      s_.PrevPressure = level.Pressure;
    }
    if (!Next() || !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
        !groups_.DecodeDewDepression(level.DewDepression))
      return false;
    if (s_.WindsIncluded && s_.StdLevelIndex > last_wind_level) s_.WindsIncluded = false;
    if (!s_.WindsIncluded) {
      level.WindDir = NoValue;
      level.WindSpeed = NoValue;
    } else if (!part_a) {
      if (!Next() || !groups_.DecodeWind(level.WindDir, level.WindSpeed)) return false;
    } else {
      scanner_.SaveScanPosition();
      if (!Next()) return false;
      // An underground 1000 or 925 hPa surface may come without its wind group: the group
      // read is then already the next surface, to be read again.
      if (surface_pressure_ < pressure && i <= 2 && (Tag() == "92" || Tag() == "85")) {
        level.WindDir = NoValue;
        level.WindSpeed = NoValue;
        scanner_.RestoreScanPosition();
      } else if (!groups_.DecodeWind(level.WindDir, level.WindSpeed)) {
        return false;
      }
    }
    store_.StoreLevel(level, lfStandard);
  }
  s_.PrevPressure = surface_pressure_;
  return found == 0 || Next();
}

bool PartDecoders::Tropopause() {
  if (Tag() != "88") {
    scanner_.GroupFault("Нет тропопаузы"_cp);
    return true;
  }
  DecodedLevel level;
  do {
    if (GroupTail(Group()) != "999") {
      level.Height = NoValue;
      if (!groups_.DecodePressure(s_.PartIndex == 0, level.Pressure)) return false;
      if (level.Pressure != NoValue) {
        if (level.Pressure < s_.PrevPressure) {
          s_.PrevPressure = level.Pressure;
        } else {
          scanner_.GroupFault("Нарушен порядок давлений "_cp);
        }
      }
      if (!Next() || !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
          !groups_.DecodeDewDepression(level.DewDepression) || !Next() ||
          !groups_.DecodeWind(level.WindDir, level.WindSpeed)) {
        return false;
      }
      store_.StoreLevel(level, lfTropopause);
    }
    // At the end of the telegram the maximum-wind section sees "=".
  } while (Next() && Tag() == "88");
  s_.PrevPressure = surface_pressure_;
  return true;
}

void PartDecoders::MaximumWind() {
  auto opens_entry = [&] { return Tag() == "77" || Tag() == "66"; };
  if (!opens_entry()) {
    scanner_.GroupFault("Нет максимального ветра"_cp);
    return;
  }
  DecodedLevel level;
  do {
    if (GroupTail(Group()) == "999") return;
    level.Height = NoValue;
    if (!groups_.DecodePressure(s_.PartIndex == 0, level.Pressure)) return;
    if (level.Pressure != NoValue && level.Pressure > 5000)
      scanner_.GroupFault("Низкий максимум ветра "_cp);
    level.Temperature = NoValue;
    level.DewDepression = NoValue;
    if (!Next() || !groups_.DecodeWind(level.WindDir, level.WindSpeed)) return;
    ++s_.MaxWindCount;
    store_.StoreLevel(level, lfMaxWind);
    // The telegram may end here: "=" or a group of letters is shorter than five.
    if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    if (Group()[0] == '4') {
      bool known = false;
      for (int k = 1; k <= sounding_.ShearCount; ++k) {
        if (sounding_.Shear(k).Pressure == level.Pressure) known = true;
      }
      if (!known) {
        if (sounding_.ShearCount == MaxShears) {
          scanner_.GroupFault("Слишком много групп 4vvvv"_cp);
          return;
        }
        if (!groups_.DecodeShear(level.WindDir, level.WindSpeed)) return;
        ++sounding_.ShearCount;
        sounding_.Shear(sounding_.ShearCount) =
            WindShear{static_cast<uint16_t>(level.Pressure), level.WindDir, level.WindSpeed};
      }
      if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    }
  } while (opens_entry());
}

}  // namespace zontal
