#include "decode/part_decoders.h"
#include "util/cp866.h"

namespace zontal {

namespace {

// The number figures of significant levels run 1 to 9, then 1 again.
char NextNumber(char expected) {
  return expected == '9' ? '1' : static_cast<char>(expected + 1);
}

// Two equal leading characters mark a level, as in 11850. Section marks such as 21212 or 31313
// differ in their first two, which is what ends the level loops. A group starting with two slashes
// counts as numbered and then fails the number check.
bool IsNumbered(std::string_view group) {
  return group.size() >= 2 && group[0] == group[1];
}

// The end of the part ("=", or a group cut short) or a regional section 51515 to 59595: where a
// part of Region IV may go on without the sections it does not send.
bool EndOrRegionalGroup(std::string_view group) {
  return group.size() < 5 || group.find('=') != std::string_view::npos ||
         IsRegionalSectionGroup(group);
}

}  // namespace

// The pressure group of a numbered level is checked for order once its value group has been
// read, so that a level repeated whole (`11160 08509 22160 08509`) can be told from one out of
// order; the fault still names the pressure group.
class PartDecoders::LevelOrder {
 public:
  LevelOrder(PartDecoders& parts, bool regional) : p_(parts), regional_(regional) {}

  // At the pressure group, its pressure decoded.
  void AtPressure(int16_t pressure) {
    pending_ = regional_ && pressure != NoValue && pressure == p_.prev_pressure_;
    if (!pending_) {
      p_.CheckPressureOrder(pressure);
    } else {
      place_ = p_.scanner_.Place();
    }
  }
  // At the value group, read.
  void AtValues() {
    // The pressure is the previous level's (pending_); so must the values be.
    if (pending_ && p_.Group() != previous_values_.View()) {
      const GroupPlace now = p_.scanner_.Place();
      p_.scanner_.ReturnTo(place_);
      p_.scanner_.GroupFault("Нарушен порядок давлений "_cp);
      p_.scanner_.ReturnTo(now);
    }
    previous_values_.Assign(p_.Group());
  }

 private:
  PartDecoders& p_;
  bool regional_;
  bool pending_ = false;
  GroupPlace place_;
  FixedString<5> previous_values_;
};

void PartDecoders::DecodePartBD(const PartContext& context) {
  if (!Next() || !groups_.DecodeDay(context.HeadingDay) || !groups_.CheckHour() || !Next() ||
      !groups_.CheckStation(context.StationIndex) || !Next()) {
    return;
  }
  if (!TemperatureSection(context.StationHeight, context.Regional) ||
      !WindSection(context.Regional))
    return;
  if (PartIndex() == 1) RegionalSections(context.Strict31313, context.Regional);
}

bool PartDecoders::TemperatureSection(int16_t station_height, bool regional) {
  const bool part_b = PartIndex() == 1;
  DecodedLevel level;
  if (part_b) {
    if (!SectionSurface("Ошибка в группе 00P0P0P0 TU части B"_cp, level) || !Next() ||
        !groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
        !groups_.DecodeDewDepression(level.DewDepression))
      return false;
    level.Height = station_height;
    level.WindDir = NoValue;
    level.WindSpeed = NoValue;
    store_.StoreLevel(level, lfSurface | lfSigTemp);
    if (!Next()) return false;
  } else {
    surface_pressure_ = NoSurface;
  }
  // A telegram that ends after a level has none of the later sections checked.
  return NumberedLevels(level, false, regional) == SectionEnd::AtGroup;
}

bool PartDecoders::WindSection(bool regional) {
  const bool part_b = PartIndex() == 1;
  DecodedLevel level;
  if (Group() != "21212") {
    // Region IV sends the winds of parts B and D as PILOT reports.
    const bool next_section =
        Group() == "31313" || Group() == "41414" || EndOrRegionalGroup(Group());
    if (!regional || !next_section) scanner_.GroupFault("Нет о.т. ветра"_cp);
    return true;
  }
  if (!Next()) return false;
  if (Group() == "99990") return true;  // no wind levels; 99990 itself goes on to 31313
  if (part_b) {
    if (!SectionSurface("Ошибка в группе 00P0P0P0 DV части B"_cp, level) || !Next() ||
        !groups_.DecodeWind(level))
      return false;
    level.Height = NoValue;
    level.Temperature = NoValue;
    level.DewDepression = NoValue;
    StoreWind(level, lfSurface | lfSigWind);
    if (!Next()) return false;
  } else {
    surface_pressure_ = NoSurface;
  }
  // Unlike the temperature section, the sections after it are still checked at the end.
  return NumberedLevels(level, true, regional) != SectionEnd::Stopped;
}

bool PartDecoders::SectionSurface(std::string_view fault, DecodedLevel& level) {
  if (Tag() != "00") {
    scanner_.GroupFault(fault);
    return false;
  }
  if (!groups_.DecodePressure(true, level.Pressure)) return false;
  if (level.Pressure != NoValue) {
    surface_pressure_ = level.Pressure;
  } else {
    // SurfacePressure keeps the value of the previous decoding.
    scanner_.GroupFault("Пропуск давления"_cp);
    level.Pressure = NoSurface;
  }
  return true;
}

PartDecoders::SectionEnd PartDecoders::NumberedLevels(DecodedLevel& level, bool wind,
                                                      bool regional) {
  const bool part_b = PartIndex() == 1;
  prev_pressure_ = surface_pressure_;
  char expected = '0';
  LevelOrder order(*this, regional);
  while (IsNumbered(Group())) {
    expected = NextNumber(expected);
    if (Group()[0] != expected) {
      scanner_.GroupFault(wind ? "Сбой нумерации о.т. DV"_cp : "Сбой нумерации о.т. TU"_cp);
      return SectionEnd::Stopped;
    }
    if (!groups_.DecodePressure(part_b, level.Pressure)) return SectionEnd::Stopped;
    order.AtPressure(level.Pressure);
    if (!Next()) return SectionEnd::Stopped;
    order.AtValues();
    bool given = false;  // a value that a level without its pressure loses
    if (wind) {
      if (!groups_.DecodeWind(level)) return SectionEnd::Stopped;
      level.Temperature = NoValue;
      level.DewDepression = NoValue;
      given = level.WindDir != NoValue || level.WindSpeed != NoValue;
    } else {
      if (!groups_.DecodeTemperature(level.Pressure, level.Temperature) ||
          !groups_.DecodeDewDepression(level.DewDepression))
        return SectionEnd::Stopped;
      level.WindDir = NoValue;
      level.WindSpeed = NoValue;
      given = level.Temperature != NoValue || level.DewDepression != NoValue;
    }
    level.Height = NoValue;
    if (level.Pressure != NoValue) {
      if (wind) {
        StoreWind(level, lfSigWind);
      } else {
        store_.StoreLevel(level, lfSigTemp);
      }
    } else if (given) {
      scanner_.GroupFault("Пропуск давления"_cp);
    }
    if (!Next()) return SectionEnd::AtEnd;
  }
  return SectionEnd::AtGroup;
}

void PartDecoders::CheckPressureOrder(int16_t pressure) {
  if (pressure == NoValue) return;
  if (pressure < prev_pressure_) {
    prev_pressure_ = pressure;
  } else {
    scanner_.GroupFault("Нарушен порядок давлений "_cp);
  }
}

void PartDecoders::RegionalSections(bool strict31313, bool regional) {
  const bool seen = Group() == "31313";
  if (!seen && strict31313) scanner_.GroupFault("Нет 31313"_cp);
  sounding_.InstrumentGroup.Clear();
  sounding_.LaunchTimeGroup.Clear();
  sounding_.CloudGroup.Clear();
  int count = 0;  // groups read after 31313
  if (Group() != "41414") {
    if (seen) {
      for (;;) {
        ++count;
        if (!Next() || Group() == "41414" || count == 3) break;
        const char first = Group()[0];
        if (count == 1) {
          if (first >= '0' && first <= '7') {
            sounding_.InstrumentGroup.Assign(Group());
          } else if (strict31313) {
            scanner_.GroupFault("31313 srrss"_cp);
          }
        } else if (first == '8') {
          sounding_.LaunchTimeGroup.Assign(Group());
        } else if (strict31313) {
          scanner_.GroupFault("31313 XXXXX 8????"_cp);
        }
      }
    } else {
      count = 3;  // no further 31313 fault
    }
  }
  if (count < 3 && strict31313) scanner_.GroupFault("Неполностью 31313"_cp);
  if (Group() != "41414") {
    if (!regional || !EndOrRegionalGroup(Group())) scanner_.GroupFault("Нет 41414"_cp);
    return;
  }
  if (scanner_.NextGroup(true)) {
    sounding_.CloudGroup.Assign(Group());
  } else {
    scanner_.GroupFault("Не полностью 41414"_cp);
  }
}

}  // namespace zontal
