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
  if (PartIndex() == 0) {
    if (!Next()) return;
    if (Tag() != "99") {
      scanner_.GroupFault("Ошибка в группе 99P0P0P0 части A"_cp);
      return;
    }
    // The surface wind group is there whatever Id says.
    if (!groups_.DecodePressure(true, level.Pressure) || !Next() ||
        !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
        !groups_.DecodeDewDepression(level.DewDepression) || !Next() ||
        !groups_.DecodeWind(level)) {
      return;
    }
    level.Height = context.StationHeight;
    surface_pressure_ = level.Pressure == NoValue ? NoSurface : level.Pressure;
    store_.StoreLevel(level, lfSurface);  // a missing pressure is stored under NoValue all the same
  } else {
    surface_pressure_ = NoSurface;
  }
  prev_height_ = surface_pressure_ != NoSurface ? context.StationHeight : -9999;
  prev_pressure_ = surface_pressure_;
  // Winds up to 10 hPa include those of the surfaces above it.
  if (context.Regional && PartIndex() == 2 && last_wind_level == LastLevelC)
    last_wind_level = LastRegionalLevelC;
  if (!StandardSurfaces(last_wind_level, context.Regional) || !Tropopause()) return;
  MaximumWind();
}

bool PartDecoders::StandardSurfaces(uint8_t last_wind_level, bool regional) {
  const bool part_a = PartIndex() == 0;
  const int first = part_a ? FirstLevelA : FirstLevelC;
  const int last = part_a ? LastLevelA : regional ? LastRegionalLevelC : LastLevelC;
  DecodedLevel level;
  uint8_t found = 0;
  bool winds = groups_.Header().WindsIncluded;  // the surfaces up to the last wind level
  for (int i = first; i <= last; ++i) {
    if (!Next()) return false;
    found = groups_.FindStdLevel(Tag(), PartIndex(), regional);
    if (found == 0) {
      // The group opens the tropopause section.
      if (part_a && std_level_index_ == 0) scanner_.GroupFault("Нет и/б"_cp);
      break;
    }
    if (found < i) {
      scanner_.GroupFault("Сбой нумерации и/б"_cp);
      return false;
    }
    ++std_level_index_;
    if (std_level_index_ != found) {
      // Surfaces missing before the first one decoded are not reported.
      if (std_level_index_ != 1) scanner_.GroupFault("Пропуск и/б "_cp);
      std_level_index_ = found;
      i = found;
    }
    const int16_t pressure = static_cast<int16_t>(StandardLevelAt(i).Pressure * 10);
    level.Pressure = pressure;
    if (!groups_.DecodeHeight(std_level_index_, level.Height)) return false;
    // A surface of lower pressure lies higher than the level before it (the ground, or the
    // previous surface with a height), one of higher pressure lower: height and pressure are
    // both the previous level's, so that surfaces under the ground keep their order too. A
    // surface at the ground's own pressure has no order to keep.
    if (level.Height != NoValue) {
      if (level.Pressure != prev_pressure_ &&
          (level.Height > prev_height_) != (level.Pressure < prev_pressure_)) {
        scanner_.GroupFault("Нарушен порядок высот "_cp);
      }
      prev_height_ = level.Height;
      prev_pressure_ = level.Pressure;
    }
    if (!Next() || !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
        !groups_.DecodeDewDepression(level.DewDepression))
      return false;
    if (winds && std_level_index_ > last_wind_level) winds = false;
    if (!winds) {
      level.WindDir = NoValue;
      level.WindSpeed = NoValue;
    } else if (!part_a) {
      if (!Next() || !groups_.DecodeWind(level)) return false;
    } else {
      scanner_.SaveScanPosition();
      if (!Next()) return false;
      // An underground 1000 or 925 hPa surface may come without its wind group: the group
      // read is then already the next surface, to be read again.
      if (surface_pressure_ < pressure && i <= 2 && (Tag() == "92" || Tag() == "85")) {
        level.WindDir = NoValue;
        level.WindSpeed = NoValue;
        scanner_.RestoreScanPosition();
      } else if (!groups_.DecodeWind(level)) {
        return false;
      }
    }
    store_.StoreLevel(level, lfStandard);
  }
  prev_pressure_ = surface_pressure_;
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
      if (!groups_.DecodePressure(PartIndex() == 0, level.Pressure)) return false;
      if (level.Pressure != NoValue) {
        if (level.Pressure < prev_pressure_) {
          prev_pressure_ = level.Pressure;
        } else {
          scanner_.GroupFault("Нарушен порядок давлений "_cp);
        }
      }
      if (!Next() || !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
          !groups_.DecodeDewDepression(level.DewDepression) || !Next() ||
          !groups_.DecodeWind(level)) {
        return false;
      }
      store_.StoreLevel(level, lfTropopause);
    }
    // At the end of the telegram the maximum-wind section sees "=".
  } while (Next() && Tag() == "88");
  prev_pressure_ = surface_pressure_;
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
    if (!groups_.DecodePressure(PartIndex() == 0, level.Pressure)) return;
    if (level.Pressure != NoValue && level.Pressure > 5000)
      scanner_.GroupFault("Низкий максимум ветра "_cp);
    level.Temperature = NoValue;
    level.DewDepression = NoValue;
    if (!Next() || !groups_.DecodeWind(level)) return;
    ++max_wind_count_;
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
        sounding_.Shear(sounding_.ShearCount) = WindShear{
            static_cast<uint16_t>(level.Pressure), level.WindDir, level.WindSpeed,
            groups_.Header().SpeedsInKnots ? SpeedUnit::Knots : SpeedUnit::MetresPerSecond};
      }
      if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    }
  } while (opens_entry());
}

}  // namespace zontal
