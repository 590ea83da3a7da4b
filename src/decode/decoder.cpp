#include "decode/decoder.h"

#include <algorithm>
#include <string>

#include "decode/pilot.h"

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

// A telegram that opens with PP: a PILOT report's part name (the scanner then reads P).
bool OpensWithPilotPart(const TelegramBuffer& telegram) {
  size_t i = 0;
  while (i < telegram.Length && (telegram.Text[i] == ' ' || telegram.Text[i] == '\t' ||
                                 telegram.Text[i] == '\r' || telegram.Text[i] == '\n'))
    ++i;
  return i + 1 < telegram.Length && IsPilotLetter(telegram.Text[i]) &&
         IsPilotLetter(telegram.Text[i + 1]);
}

}  // namespace

Decoder::Decoder(const Settings& settings, TextOutput& protocol, TextOutput& observations,
                 MessageBoxes& boxes)
    : settings_(settings), protocol_(protocol), observations_(observations), boxes_(boxes) {}

Decoding Decoder::Decode(TelegramBuffer& telegram, const TelegramContext& context,
                         SoundingRecord& record) {
  protocol_.Write("\x07");  // the bell begins the next protocol line of this decoding

  hydrostatic_suspects_.clear();
  // PILOT reports are a second kind of the bulletin setting. Their winds are taken out of the
  // levels while a report is decoded and joined again after it.
  const bool pilot = settings_.Bulletins && OpensWithPilotPart(telegram);
  const int level_limit = settings_.Bulletins ? MaxLevels : ClassicLevelLimit;
  Scanner scanner(telegram, protocol_, pilot, last_part_);
  UnjoinPilotWinds(record);
  const auto join = [&] { return JoinPilotWinds(record, level_limit, boxes_, scanner); };

  Decoding result;
  const auto first = scanner.NextGroup(false);
  int part = 0;
  while (first && part < 4 && *first != PartName(part, pilot))
    ++part;
  if (!first || part == 4) {
    join();
    result.Levels = record.LevelCount;
    result.FaultFlag = scanner.Faulted();
    result.Header = PartHeader{last_part_, pilot};
    return result;
  }
  last_part_ = static_cast<uint8_t>(part);
  scanner.SetPart(last_part_);

  // The pieces over this telegram, part and record; they cost nothing to build.
  GroupDecoders groups(scanner, PartHeader{last_part_, pilot});
  LevelStore store(scanner, record, boxes_, level_limit,
                   MergeRules{settings_.Bulletins, context.Correction}, context.Answers);
  PartDecoders parts(scanner, record, groups, store, surface_pressure_);

  // Observations that are thrown away are not made.
  const bool observed = observations_.Kept();
  std::string heading;
  if (observed) {
    heading.reserve(48);  // room for the whole line: the station name takes at most 25
    heading += FormatInt(context.StationIndex);
    heading += ' ';
    heading += context.StationName;
    heading += ' ';
    heading += PartName(part, pilot);
    observations_.WriteLine(heading);
  }

  const PartContext part_context{context.Day, context.StationIndex, settings_.Strict31313,
                                 context.StationHeight, settings_.Bulletins};
  if (pilot) {
    if (part == 0 || part == 2) {
      parts.DecodePilotAC(part_context);
    } else {
      parts.DecodePilotBD(part_context);
    }
  } else if (part == 0 || part == 2) {
    parts.DecodePartAC(part_context);
    // Compared in the telegram's own unit, m/s or knots.
    if (groups.MaxSpeedSeen() > 30 && parts.MaxWindCount() == 0) {
      scanner.ProtocolLine(std::string("Нет максимального ветра в "_cp) +
                           std::string(PartName(part)));
    }
  } else {
    parts.DecodePartBD(part_context);
  }
  if (settings_.Hydrostatic && !pilot)
    CheckHydrostaticLevels(scanner, record, part, context.StationIndex != 0);
  const JoinCounts joined = join();
  // Of this report's winds, those that no TEMP heights place yet.
  const size_t left_out = (joined.LeftOut & parts.PilotKept()).count();
  if (pilot && left_out > 0)
    scanner.ProtocolLine(std::string("Нет высот TEMP для ветров PILOT: "_cp) +
                         FormatInt(static_cast<int32_t>(left_out)));
  if (parts.PilotNoRoom() > 0)
    scanner.ProtocolLine(std::string("Нет места для ветров PILOT: "_cp) +
                         FormatInt(parts.PilotNoRoom()));

  // A PILOT report that brought winds is a clean one even while none of them is a level yet.
  const bool stored = record.LevelCount > 0 || (pilot && record.PilotWindCount() > 0);
  result.FaultFlag = scanner.Faulted();
  result.Clean = stored && !result.FaultFlag;
  result.Levels = record.LevelCount;
  result.MaxSpeedSeen = groups.MaxSpeedSeen();
  result.MaxWindCount = parts.MaxWindCount();
  result.Header = groups.Header();
  if (record.LevelCount > 0 && observed) {
    if (settings_.ResultsOutput) {
      std::string date = PadLeft(FormatInt(context.Year % 100), '0', 2);
      date += PadLeft(FormatInt(context.Month), '0', 2);
      date += PadLeft(FormatInt(context.Day), '0', 2);
      date += '/';
      date += PadLeft(FormatInt(context.HourIndex * 6), '0', 2);
      date += ' ';
      observations_.Write(date);
      WriteSounding(observations_, record);
    } else {
      observations_.WriteLine(FormatInt(record.LevelCount));
    }
  }
  return result;
}

// Each part says what it brings out: the findings of the record that the record without its
// levels does not show. Those were said by the part that brought them out, or will be by the
// part that completes them, so nothing is said twice and nothing is lost, whatever the order the
// parts come in. Without a station from the catalogue the surface has no known height.
void Decoder::CheckHydrostaticLevels(Scanner& scanner, const SoundingRecord& record, int part,
                                     bool station_known) {
  const std::vector<HydroFinding> without =
      CheckHydrostatic(WithoutPart(record, part), station_known).Findings;
  for (const HydroFinding& f : CheckHydrostatic(record, station_known).Findings) {
    if (std::any_of(without.begin(), without.end(), [&](const HydroFinding& w) {
          return w.Element == f.Element && w.Pressure == f.Pressure &&
                 w.UpperPressure == f.UpperPressure;
        }))
      continue;
    scanner.ProtocolLine(HydroWarningText(f));
    hydrostatic_suspects_.push_back(f);
    ++hydrostatic_warnings_;
  }
}

}  // namespace zontal
