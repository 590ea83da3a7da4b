#include "decode/decoder.h"

#include <string>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

Decoder::Decoder(const Settings& settings, TextOutput& protocol, TextOutput& observations,
                 MessageBoxes& boxes, Commands& commands)
    : settings_(settings),
      protocol_(protocol),
      observations_(observations),
      boxes_(boxes),
      commands_(commands) {}

bool Decoder::DecodeTelegram(const TelegramContext& context) {
  commands_.EnableCommand(cmEditTelegram);
  protocol_.Write("\x07");  // the bell begins the next protocol line of this decoding

  state_.StdLevelIndex = 0;
  state_.FaultFlag = false;
  state_.MaxSpeedSeen = 0;
  state_.MaxWindCount = 0;
  state_.LevelLimit = settings_.Bulletins ? MaxLevels : ClassicLevelLimit;
  scanner_.Reset();
  hydrostatic_suspects_.clear();

  if (!scanner_.NextGroup(false)) return false;
  int part = 0;
  while (part < 4 && !(state_.CurrentGroup == PartName(part)))
    ++part;
  if (part == 4) return false;
  state_.PartIndex = static_cast<uint8_t>(part);

  std::string heading;
  heading.reserve(48);  // room for the whole line: the station name takes at most 25
  heading += FormatInt(context.StationIndex);
  heading += ' ';
  heading += context.StationName;
  heading += ' ';
  heading += PartName(part);
  observations_.WriteLine(heading);

  const PartContext part_context{context.Day, context.StationIndex, settings_.Strict31313};
  if (part == 0 || part == 2) {
    parts_.DecodePartAC(part_context);
    // Compared in the telegram's own unit, m/s or knots.
    if (state_.MaxSpeedSeen > 30 && state_.MaxWindCount == 0) {
      scanner_.ProtocolLine(std::string("Нет максимального ветра в "_cp) +
                            std::string(PartName(part)));
    }
    if (settings_.Hydrostatic) CheckHydrostaticLevels(part, context.StationIndex != 0);
  } else {
    parts_.DecodePartBD(part_context);
  }

  const bool result = sounding_.LevelCount > 0 && !state_.FaultFlag;
  if (sounding_.LevelCount > 0) {
    if (settings_.ResultsOutput) {
      std::string date = PadLeft(FormatInt(context.Year % 100), '0', 2);
      date += PadLeft(FormatInt(context.Month), '0', 2);
      date += PadLeft(FormatInt(context.Day), '0', 2);
      date += '/';
      date += PadLeft(FormatInt(context.HourIndex * 6), '0', 2);
      date += ' ';
      observations_.Write(date);
      WriteSounding(observations_, sounding_);
    } else {
      observations_.WriteLine(FormatInt(sounding_.LevelCount));
    }
  }
  return result;
}

// Part A holds the surfaces from the ground to 100 hPa, part C those above: a finding is this
// part's when a layer it rests on ends at one of them. Without a station from the catalogue
// the surface has no known height.
void Decoder::CheckHydrostaticLevels(int part, bool station_known) {
  constexpr uint16_t LowestOfC = 700;  // tenths of hPa
  for (const HydroFinding& f : CheckHydrostatic(sounding_, station_known).Findings) {
    const bool ours = part == 0 ? f.SpanLower > LowestOfC : f.SpanUpper <= LowestOfC;
    if (!ours) continue;
    scanner_.ProtocolLine(HydroWarningText(f));
    hydrostatic_suspects_.push_back(f);
    ++hydrostatic_warnings_;
  }
}

}  // namespace zontal
