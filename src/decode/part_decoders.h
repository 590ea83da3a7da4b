// The part decoders: parts A and C (standard surfaces, tropopause, maximum wind) and parts B
// and D (significant levels of temperature and wind, sections 31313 and 41414). Each reads the
// groups after the part name and stores every level it decodes; a group that cannot be read or
// decoded ends the part, leaving what was stored.
#pragma once

#include <bitset>
#include <cstdint>

#include "decode/group_decoders.h"
#include "decode/level_store.h"
#include "decode/scanner.h"
#include "decode/sounding_record.h"

namespace zontal {

// What a part takes from outside the telegram.
struct PartContext {
  int16_t HeadingDay = 0;     // the day that YY must give
  int32_t StationIndex = 0;   // the primary index that IIiii must be
  bool Strict31313 = false;   // a missing or incomplete section 31313 is a fault
  int16_t StationHeight = 0;  // metres: the height of the surface levels of parts A and B
  // The practice of Region IV (bulletin setting): part C goes on after 10 hPa with 7, 5, 3, 2
  // and 1 hPa; parts B and D may come without section 21212, part B without 41414.
  bool Regional = false;
};

class PartDecoders {
 public:
  // `surface_pressure`: the surface pressure of the telegram, which a part B without one keeps
  // from the previous decoding.
  PartDecoders(Scanner& scanner, SoundingRecord& sounding, GroupDecoders& groups, LevelStore& store,
               int16_t& surface_pressure)
      : scanner_(scanner),
        sounding_(sounding),
        groups_(groups),
        store_(store),
        surface_pressure_(surface_pressure) {}

  // Part A (PartIndex 0) or C (2), the scanner after the part name.
  void DecodePartAC(const PartContext& context);
  // Part B (PartIndex 1) or D (3), the scanner after the part name.
  void DecodePartBD(const PartContext& context);
  // The parts of a PILOT report (the header's Pilot), the scanner after the part name; their winds
  // go to the record's PILOT winds, which the join turns into levels.
  void DecodePilotAC(const PartContext& context);
  void DecodePilotBD(const PartContext& context);

  // The maximum winds read.
  int16_t MaxWindCount() const { return max_wind_count_; }
  // Winds of a PILOT report that the record had no room for, and the record's PILOT winds that
  // the report gave.
  int16_t PilotNoRoom() const { return pilot_no_room_; }
  const std::bitset<MaxPilotWinds>& PilotKept() const { return pilot_kept_; }

 private:
  bool Next() { return scanner_.NextGroup(true).has_value(); }
  std::string_view Group() const { return scanner_.Group(); }
  uint8_t PartIndex() const { return groups_.Header().PartIndex; }
  std::string_view Tag() const { return GroupTag(Group()); }
  // Parts A and C after the identification groups; false on a stop.
  bool StandardSurfaces(uint8_t last_wind_level, bool regional);
  bool Tropopause();
  void MaximumWind();
  // Parts B and D after the identification groups; false on a stop.
  bool TemperatureSection(int16_t station_height, bool regional);
  bool WindSection(bool regional);
  // Part B: the section's surface group 00P0P0P0, its pressure into `level` and the surface
  // pressure; `fault` when the group is another. False on a stop.
  bool SectionSurface(std::string_view fault, DecodedLevel& level);
  // How the numbered levels of a section end: at a group that is none of them, at the end of
  // the text, or on a stop.
  enum class SectionEnd : uint8_t { AtGroup, AtEnd, Stopped };
  // The numbered levels of the temperature section or, with `wind`, of the wind section, each
  // decoded into `level`; the scanner at the first of them.
  SectionEnd NumberedLevels(DecodedLevel& level, bool wind, bool regional);
  // A pressure below the previous one of its section moves the mark down.
  void CheckPressureOrder(int16_t pressure);
  // The pressure order of a numbered level whose value group is read: with `regional`, a level
  // that repeats the one before it (the same pressure and value groups) is no fault.
  class LevelOrder;
  void RegionalSections(bool strict31313, bool regional);
  // A level of the wind section: into the level store, or for a PILOT report among its winds.
  void StoreWind(const DecodedLevel& level, uint8_t kinds);
  // A PILOT wind into the record's, counted in PilotNoRoom when there is no room.
  void Keep(const PilotWind& wind);
  // PILOT: YYGGa4 and IIiii; false on a fault.
  bool PilotIdentification(const PartContext& context);
  // PILOT parts A and C: the sections 44nP1P1 / 55nP1P1; false on a stop.
  bool PilotSurfaces();
  // PILOT parts A and C: the maximum winds by pressure or by altitude.
  void PilotMaximumWind();
  // PILOT parts B and D: one group 9tnu1u2u3 (8tnu1u2u3, 1tnu1u2u3) and its winds; false on a
  // stop. `previous`: the altitude of the last wind before, which each must exceed;
  // `first_set`: the section's first group, whose first place may be the surface.
  bool AltitudeSet(int& previous, bool first_set);

  Scanner& scanner_;
  SoundingRecord& sounding_;
  GroupDecoders& groups_;
  LevelStore& store_;
  int16_t& surface_pressure_;
  // The running values of the part: the standard surface reached, and the height and pressure
  // of the level before, against which the next one is ordered.
  uint8_t std_level_index_ = 0;
  int16_t prev_height_ = 0;
  int16_t prev_pressure_ = 0;
  int16_t max_wind_count_ = 0;
  int16_t pilot_no_room_ = 0;
  std::bitset<MaxPilotWinds> pilot_kept_;
};

}  // namespace zontal
