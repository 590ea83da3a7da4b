// The parts of a PILOT report (FM 32): section 1 as in TEMP part B, the standard-surface winds
// and maximum winds of parts A and C, and the winds of parts B and D by altitude or by pressure.
// Every wind is kept among the record's PILOT winds; the join makes levels of them.
#include <array>

#include "decode/part_decoders.h"
#include "decode/pilot.h"
#include "util/cp866.h"

namespace zontal {

namespace {

struct PilotSurface {
  std::string_view Code;  // P1P1
  int16_t Pressure;       // tenths of hPa
};
// The surfaces of parts A and C in their order; part C goes on with Region IV's 7 to 1 hPa.
constexpr std::array<PilotSurface, 11> SurfacesA = {{{"00", 10000},
                                                     {"92", 9250},
                                                     {"85", 8500},
                                                     {"70", 7000},
                                                     {"50", 5000},
                                                     {"40", 4000},
                                                     {"30", 3000},
                                                     {"25", 2500},
                                                     {"20", 2000},
                                                     {"15", 1500},
                                                     {"10", 1000}}};
constexpr std::array<PilotSurface, 10> SurfacesC = {{{"70", 700},
                                                     {"50", 500},
                                                     {"30", 300},
                                                     {"20", 200},
                                                     {"10", 100},
                                                     {"07", 70},
                                                     {"05", 50},
                                                     {"03", 30},
                                                     {"02", 20},
                                                     {"01", 10}}};

// Metres in one unit of the altitude figures of 9tnu1u2u3 (and 1tnu1u2u3) and of 8tnu1u2u3.
constexpr int AltitudeUnit = 300;
constexpr int AltitudeUnitEight = 500;

bool IsFigure(char c) {
  return c >= '0' && c <= '9';
}

// 51515 to 59595 and 61616 to 69696: regional and national sections, which end the winds.
bool OpensRegionalSection(std::string_view g) {
  return IsRegionalSectionGroup(g) || (g.size() == 5 && g[0] == '6' && g[2] == '6' && g[4] == '6' &&
                                       g[1] == g[3] && g[1] >= '1' && g[1] <= '9');
}

}  // namespace

void PartDecoders::Keep(const PilotWind& wind) {
  const int place = KeepPilotWind(sounding_, wind);
  if (place == 0) {
    ++pilot_no_room_;
  } else {
    pilot_kept_.set(static_cast<size_t>(place - 1));
  }
}

void PartDecoders::StoreWind(const DecodedLevel& level, uint8_t kinds) {
  if (!groups_.Header().Pilot) {
    store_.StoreLevel(level, kinds);
    return;
  }
  if (level.Pressure == NoSurface) return;  // a surface without its pressure
  Keep(PilotWindAt(level.Pressure, NoValue, level, kinds));
}

bool PartDecoders::PilotIdentification(const PartContext& context) {
  // YYGGa4: a4, the kind of measuring equipment, is not checked.
  return Next() && groups_.DecodeDay(context.HeadingDay) && groups_.CheckHour() && Next() &&
         groups_.CheckStation(context.StationIndex);
}

void PartDecoders::DecodePilotAC(const PartContext& context) {
  if (!PilotIdentification(context) || !scanner_.NextGroup(false)) return;
  if (!PilotSurfaces()) return;
  PilotMaximumWind();
}

bool PartDecoders::PilotSurfaces() {
  const bool part_a = PartIndex() == 0;
  const PilotSurface* surfaces = part_a ? SurfacesA.data() : SurfacesC.data();
  const size_t count = part_a ? SurfacesA.size() : SurfacesC.size();
  size_t next = 0;  // surfaces before this one are reported
  while (Tag() == "44" || Tag() == "55") {
    const std::string_view g = Group();
    size_t first = 0;
    while (first < count && surfaces[first].Code != GroupChars(g, 4, 5))
      ++first;
    const int n = g.size() == 5 && IsFigure(g[2]) ? g[2] - '0' : 0;
    if (first == count || first < next || n == 0 || first + static_cast<size_t>(n) > count) {
      scanner_.GroupFault("Ошибка в группе 44nP1P1"_cp);
      return false;
    }
    for (int k = 0; k < n; ++k) {
      DecodedLevel level;
      if (!scanner_.NextGroup(false) || !groups_.DecodeWind(level)) return false;
      level.Pressure = surfaces[first + static_cast<size_t>(k)].Pressure;
      StoreWind(level, lfSigWind);
    }
    next = first + static_cast<size_t>(n);
    if (!scanner_.NextGroup(false)) return false;
  }
  return true;
}

void PartDecoders::PilotMaximumWind() {
  const auto opens_entry = [&] {
    return Group().size() == 5 && (Group()[0] == '7' || Group()[0] == '6');
  };
  if (!opens_entry()) {
    if (!OpensRegionalSection(Group())) scanner_.GroupFault("Нет максимального ветра"_cp);
    return;
  }
  do {
    if (GroupTail(Group()) == "999") return;
    DecodedLevel level;
    int32_t altitude = NoValue;
    if (Tag() == "77" || Tag() == "66") {
      if (!groups_.DecodePressure(PartIndex() == 0, level.Pressure)) return;
      if (level.Pressure != NoValue && level.Pressure > 5000)
        scanner_.GroupFault("Низкий максимум ветра "_cp);
    } else {
      // 7HmHmHmHm: the altitude in tens of metres.
      int tens = 0;
      if (!FieldNumber(GroupChars(Group(), 2, 5), 4, tens)) {
        scanner_.GroupFault("Ошибка в группе 7HmHmHmHm"_cp);
        return;
      }
      level.Pressure = NoValue;
      altitude = tens * 10;
    }
    if (!Next() || !groups_.DecodeWind(level)) return;
    ++max_wind_count_;
    if (altitude != NoValue) {
      Keep(PilotWindAt(NoValue, altitude, level, lfMaxWind));
    } else if (level.Pressure != NoValue) {
      StoreWind(level, lfMaxWind);
    }
    if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    if (Group()[0] == '4') {
      // The shear is checked; the record's shears are part A's and C's of the TEMP report.
      int16_t below = 0, above = 0;
      if (!groups_.DecodeShear(below, above)) return;
      if (!scanner_.NextGroup(false) || Group().size() < 5) return;
    }
  } while (opens_entry());
}

void PartDecoders::DecodePilotBD(const PartContext& context) {
  if (!PilotIdentification(context) || !scanner_.NextGroup(false)) return;
  int previous = -1;
  bool first_set = true;
  for (;;) {
    const std::string_view g = Group();
    if (g.size() < 5 || OpensRegionalSection(g)) return;  // the end, or sections 5 and 6
    if (g == "21212") {
      if (!WindSection(true) || Group() == "99990") return;
      continue;
    }
    if (!AltitudeSet(previous, first_set)) return;
    first_set = false;
  }
}

bool PartDecoders::AltitudeSet(int& previous, bool first_set) {
  const std::string_view g = Group();
  const char kind = g[0];
  int last = -1;  // the last place of the set that carries an altitude
  bool valid = (kind == '9' || kind == '8' || kind == '1') && IsFigure(g[1]);
  for (int k = 0; k < 3 && valid; ++k) {
    const char u = g[static_cast<size_t>(2 + k)];
    if (IsFigure(u)) {
      last = k;
    } else if (u != '/') {
      valid = false;
    }
  }
  if (!valid || last < 0) {
    scanner_.GroupFault("Ошибка в группе 9tnu1u2u3"_cp);
    return false;
  }
  const int unit = kind == '8' ? AltitudeUnitEight : AltitudeUnit;
  const int hundreds = kind == '1' ? 100 : 0;  // 1tnu1u2u3: the figures go on above 99
  const std::string marker(g);
  for (int k = 0; k <= last; ++k) {
    DecodedLevel level;
    if (!scanner_.NextGroup(false) || !groups_.DecodeWind(level)) return false;
    const char u = marker[static_cast<size_t>(2 + k)];
    // The first place of the first set, 90 followed by 0 or "/", is the station's surface.
    const bool surface =
        first_set && kind == '9' && marker[1] == '0' && k == 0 && (u == '0' || u == '/');
    if (surface) {
      Keep(PilotWindAt(NoValue, NoValue, level, lfSurface | lfSigWind));
      continue;
    }
    if (u == '/') continue;  // a wind without its altitude
    const int altitude = (hundreds + (marker[1] - '0') * 10 + (u - '0')) * unit;
    // Altitudes in 500 m sent rounded repeat one now and then: the first wind there stands.
    if (altitude == previous) continue;
    if (altitude < previous) scanner_.GroupFault("Нарушен порядок высот "_cp);
    previous = altitude;
    Keep(PilotWindAt(NoValue, altitude, level, lfSigWind));
  }
  return scanner_.NextGroup(false).has_value();
}

}  // namespace zontal
