/*
 * Checks the groups that open a part and takes from them the speed unit and the last level with
 * wind, each check reading the current group and leaving the advance to its caller.
 */
#include <string>

#include "decode/group_decoders.h"
#include "util/cp866.h"

namespace zontal {

// Returns false so that a decoder can report and stop in one statement; faults that let decoding
// go on call GroupFault directly.
bool GroupDecoders::Fault(std::string_view message) {
  scanner_.GroupFault(message);
  return false;
}

bool GroupDecoders::PartFault(std::string_view message) {
  std::string text(message);
  text += PartName(header_.PartIndex, header_.Pilot);
  return Fault(text);
}

bool GroupDecoders::DecodeDay(int16_t heading_day) {
  int yy = 0;
  if (!FieldNumber(GroupChars(Group(), 1, 2), 2, yy)) {
    return PartFault("Ошибка YY в группе YYGGId в части "_cp);
  }
  // Knots add 50 to the day: 62 is day 12 in knots, 12 the same day in metres per second.
  header_.SpeedsInKnots = yy > 31;
  const int day = header_.SpeedsInKnots ? yy - 50 : yy;
  if (day == heading_day) return true;
  return PartFault("Ошибка YY в группе YYGGId в части "_cp);
}

bool GroupDecoders::CheckHour() {
  int gg = 0;
  if (FieldNumber(GroupChars(Group(), 3, 4), 2, gg)) return true;
  return PartFault("Ошибка GG в группе YYGGId в части "_cp);
}

bool GroupDecoders::DecodeId(uint8_t& last_wind_level) {
  std::string_view id = GroupChars(Group(), 5, 5);
  if (id == "/") {
    // The caller's last_wind_level stays as it was.
    header_.WindsIncluded = false;
    return true;
  }
  // Id is the first figure of the hectopascals of the last surface that carries a wind group.
  struct Row {
    char id;
    uint8_t level;
  };
  static constexpr Row PartA[] = {{'0', 1}, {'9', 2}, {'8', 3}, {'7', 4}, {'5', 5},
                                  {'4', 6}, {'3', 7}, {'2', 9}, {'1', 11}};
  static constexpr Row PartC[] = {{'7', 12}, {'5', 13}, {'3', 14}, {'2', 15}, {'1', 16}};
  auto look_up = [&](const auto& rows) {
    for (const Row& row : rows) {
      if (id.size() == 1 && id[0] == row.id) {
        last_wind_level = row.level;
        header_.WindsIncluded = true;
        return true;
      }
    }
    return false;
  };
  // The figure alone is ambiguous: 5 is level 5 in part A but level 13 in part C.
  if (header_.PartIndex == 0 ? look_up(PartA) : look_up(PartC)) return true;
  return Fault("Ошибка Id в группе YYGGId"_cp);
}

bool GroupDecoders::CheckStation(int32_t station_index) {
  int index = 0;
  if (FieldNumber(GroupChars(Group(), 1, 5), 5, index) && index == station_index) return true;
  return PartFault("Ошибка в группе IIiii части "_cp);
}

}  // namespace zontal
