/*
 * Turns one sounding into the text of an export file and picks the maker of the file by its
 * format. CSV and JSON are built here by appending to one string; the BUFR message and the diagram
 * come from their own modules. The small writers share one convention: an absent value appends
 * nothing. CSV keeps that as an empty field, while JSON runs the same writers through a wrapper
 * that puts null where nothing came.
 */
#include "export/export.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "diagram/svg_chart.h"
#include "util/strings.h"

namespace zontal {

bool ParseBufrCentre(std::string_view text, uint16_t& number) {
  int32_t value = -1;
  // 65535 is refused because the BUFR encoder writes it for a centre that is not given. On false
  // `number` keeps its old value.
  if (!ParseInt32(text, value) || value < 0 || value > 65534) return false;
  number = static_cast<uint16_t>(value);
  return true;
}

namespace {

// The kinds in the order the export names them, with their bits.
struct KindName {
  uint8_t Bit;
  std::string_view Name;
};
// PutKind walks this table from the top, so its order is the order of the joined names. JSON
// writes the names unescaped, so a name must need no escaping.
constexpr std::array<KindName, 6> KindNames = {{
    {lfSurface, "surface"},
    {lfStandard, "standard"},
    {lfTropopause, "tropopause"},
    {lfMaxWind, "max_wind"},
    {lfSigTemp, "sig_temperature"},
    {lfSigWind, "sig_wind"},
}};

// The fields of a level are appended to the text being built: no string of their own.
void PutTenths(std::string& out, std::optional<int> value) {
  if (!value) return;
  char text[24];
  out.append(text, FormatScaledTo(text, *value, 0, 1));
}
void PutWhole(std::string& out, std::optional<int> value) {
  if (!value) return;
  char text[16];
  // to_chars writes no terminating zero, so the end comes from `ptr`. An int takes at most 11
  // characters with its sign, so the buffer cannot run out.
  out.append(text, std::to_chars(text, text + sizeof text, *value).ptr);
}

// A real as written for coordinates: the shortest text that reads back as the same double,
// up to 6 decimals (a table's figures as they stand).
std::string Coordinate(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string s(text);
  // The point stops this loop at the latest, so the zeros of a whole number stay: 120 goes from
  // "120.000000" to "120." and then to "120", while 55.75 ends here as "55.75".
  while (s.back() == '0')
    s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.0000001 prints as "-0.000000" and would be left as "-0".
  if (s == "-0") s = "0";
  return s;
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A quote inside the field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A JSON string; the text is UTF-8 already.
void PutJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // for control characters below 0x20; the cast lets them through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string JsonString(std::string_view text) {
  std::string out;
  PutJsonString(out, text);
  return out;
}

// `put` appends a field to `out`; null where it appended nothing.
template <typename Put>
void PutOrNull(std::string& out, Put put) {
  // Only the length tells whether `put` wrote, so it must append and leave the text already there
  // alone.
  const size_t before = out.size();
  put(out);
  if (out.size() == before) out += "null";
}

// The speed with the precision it has: tenths for one converted from knots, else whole.
void PutSpeed(std::string& out, const LevelValues& v) {
  const std::optional<int> tenths = v.WindSpeedTenths();
  if (!tenths) return;
  if (v.WindSpeedWhole()) {
    PutWhole(out, *tenths / 10);
  } else {
    PutTenths(out, tenths);
  }
}

void PutKind(std::string& out, uint8_t flags) {
  // Bits outside the table are passed over, and flags with none of its bits append nothing.
  // Surface with significant temperature gives "surface+sig_temperature".
  bool first = true;
  for (const KindName& kind : KindNames) {
    if ((flags & kind.Bit) == 0) continue;
    if (!first) out += '+';
    out += kind.Name;
    first = false;
  }
}

}  // namespace

std::string_view SpeedUnitName(SpeedUnit unit) {
  switch (unit) {
    case SpeedUnit::MetresPerSecond:
      return "m/s";
    case SpeedUnit::Knots:
      return "kt";
    case SpeedUnit::Unknown:
      break;
  }
  return {};
}

namespace {

// A speed unit as JSON: its name, or null when unknown.
void PutUnit(std::string& out, SpeedUnit unit) {
  if (unit == SpeedUnit::Unknown) {
    out += "null";
  } else {
    PutJsonString(out, SpeedUnitName(unit));
  }
}

}  // namespace

std::string KindText(uint8_t flags) {
  std::string text;
  PutKind(text, flags);
  return text;
}

std::string TermTime(const ExportTerm& term) {
  char text[64];
  // Four 16-bit numbers take at most six characters each, 34 with the fixed text, so the buffer
  // holds any term.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:00:00Z", term.Year, term.Month, term.Day,
                term.Hour);
  return text;
}

// One row per level, its fields in the order of the heading; a column added to one must be added
// to the other at the same place. A record without levels gives the heading alone. Wind shears are
// left out of this format.
std::string ExportCsv(const ExportedSounding& sounding) {
  std::string out =
      "station,name,time,pressure_hpa,height_m,temperature_c,dewpoint_c,"
      "dewpoint_depression_c,wind_direction_deg,wind_speed_ms,wind_speed_coded,wind_speed_unit,"
      "kind\n";
  const std::string prefix = FormatInt(sounding.Station.Index) + "," +
                             CsvField(sounding.Station.Name) + "," + TermTime(sounding.Term) + ",";
  const SoundingRecord& record = sounding.Record;
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& level = record.Level(i);
    const LevelValues v = ValuesOf(level);
    out += prefix;
    PutTenths(out, v.PressureTenths);
    out += ',';
    PutWhole(out, v.Height);
    out += ',';
    PutTenths(out, v.TemperatureTenths);
    out += ',';
    PutTenths(out, v.DewPointTenths);
    out += ',';
    PutTenths(out, v.DepressionTenths);
    out += ',';
    PutWhole(out, v.WindDir);
    out += ',';
    PutSpeed(out, v);
    out += ',';
    PutWhole(out, v.CodedSpeed);
    out += ',';
    out += SpeedUnitName(v.CodedUnit);
    out += ',';
    PutKind(out, level.Flags);
    out += '\n';
  }
  return out;
}

std::string ExportJson(const ExportedSounding& sounding) {
  const ExportStation& station = sounding.Station;
  const SoundingRecord& record = sounding.Record;
  std::string out = "{\n  \"station\": {\"index\": " + FormatInt(station.Index) +
                    ", \"name\": " + (station.Name.empty() ? "null" : JsonString(station.Name));
  // Absent coordinates leave their key out, while an unknown name is written as null.
  if (station.Latitude) out += ", \"latitude\": " + Coordinate(*station.Latitude);
  if (station.Longitude) out += ", \"longitude\": " + Coordinate(*station.Longitude);
  if (station.Elevation) out += ", \"elevation_m\": " + Coordinate(*station.Elevation);
  out += "},\n  \"time\": " + JsonString(TermTime(sounding.Term)) + ",\n";
  out +=
      "  \"units\": {\"pressure\": \"hPa\", \"height\": \"m\", \"temperature\": \"degC\", "
      "\"dewpoint\": \"degC\", \"dewpoint_depression\": \"degC\", \"wind_direction\": \"deg\", "
      "\"wind_speed\": \"m/s\", \"wind_shear\": \"as coded\"},\n";
  auto group = [](const FixedString<5>& text) {
    return text.Empty() ? std::string("null") : JsonString(text.View());
  };
  out += "  \"instrument_group\": " + group(record.InstrumentGroup) +
         ",\n  \"launch_time_group\": " + group(record.LaunchTimeGroup) +
         ",\n  \"cloud_group\": " + group(record.CloudGroup) + ",\n  \"levels\": [";
  for (int i = 1; i <= record.LevelCount; ++i) {
    const SoundingLevel& level = record.Level(i);
    const LevelValues v = ValuesOf(level);
    // The comma goes before each element but the first, since JSON allows none after the last.
    out += i == 1 ? "\n" : ",\n";
    const auto field = [&out](std::string_view name, auto put) {
      out += name;
      PutOrNull(out, put);
    };
    // The returned function runs only later, inside PutOrNull, so it captures the value by copy: a
    // reference to the parameter would dangle by then.
    const auto tenths = [](std::optional<int> value) {
      return [value](std::string& o) { PutTenths(o, value); };
    };
    const auto whole = [](std::optional<int> value) {
      return [value](std::string& o) { PutWhole(o, value); };
    };
    field("    {\"pressure_hpa\": ", tenths(v.PressureTenths));
    field(", \"height_m\": ", whole(v.Height));
    field(", \"temperature_c\": ", tenths(v.TemperatureTenths));
    field(", \"dewpoint_c\": ", tenths(v.DewPointTenths));
    field(", \"dewpoint_depression_c\": ", tenths(v.DepressionTenths));
    field(", \"wind_direction_deg\": ", whole(v.WindDir));
    field(", \"wind_speed_ms\": ", [&v](std::string& o) { PutSpeed(o, v); });
    field(", \"wind_speed_coded\": ", whole(v.CodedSpeed));
    out += ", \"wind_speed_unit\": ";
    PutUnit(out, v.CodedUnit);
    out += ", \"kind\": \"";
    PutKind(out, level.Flags);  // names of letters and underscores: nothing to escape
    out += "\"}";
  }
  // An empty list closes on the line it opened on, as "levels": [], and the shear list below does
  // the same.
  out += record.LevelCount > 0 ? "\n  ],\n  \"wind_shear\": [" : "],\n  \"wind_shear\": [";
  for (int i = 1; i <= record.ShearCount; ++i) {
    const WindShear& shear = record.Shear(i);
    out += i == 1 ? "\n" : ",\n";
    out += "    {\"pressure_hpa\": ";
    PutTenths(out, shear.Pressure);
    out += ", \"below\": ";
    // Shears stay in the unit they were coded in, named by "unit" beside them, whereas the BUFR
    // message converts them to m/s.
    PutOrNull(out, [&shear](std::string& o) { PutWhole(o, Present(shear.ShearBelow)); });
    out += ", \"above\": ";
    PutOrNull(out, [&shear](std::string& o) { PutWhole(o, Present(shear.ShearAbove)); });
    out += ", \"unit\": ";
    PutUnit(out, shear.Unit);
    out += "}";
  }
  out += record.ShearCount > 0 ? "\n  ]\n}\n" : "]\n}\n";
  return out;
}

std::string ExportSvg(const ExportedSounding& sounding) {
  const ExportTerm& t = sounding.Term;
  return diagram::SoundingSvg(sounding.Record, sounding.Station.Index, sounding.Station.Name,
                              {t.Year, t.Month, t.Day, t.Hour});
}

std::string ExportAs(ExportFormat format, const ExportedSounding& sounding,
                     const BufrCentre& centre, BufrEncoder& bufr) {
  // Only the BUFR branch uses `centre` and `bufr`. The encoder belongs to the caller, so its
  // expanded messages can serve the next sounding of the same shape.
  switch (format) {
    case ExportFormat::Csv:
      return ExportCsv(sounding);
    case ExportFormat::Json:
      return ExportJson(sounding);
    case ExportFormat::Bufr:
      return bufr.Encode(sounding, centre);
    case ExportFormat::Svg:
      return ExportSvg(sounding);
  }
  throw ExportError("unknown export format");
}

}  // namespace zontal
