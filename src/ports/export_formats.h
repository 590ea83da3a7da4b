// The export formats by name, as settings, options and the settings file give them; the writers
// of each are in src/export (the diagram's in src/diagram).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zontal {

// The formats, in the order in which lists name them and files are written. A new format is
// added at the end of the enum and of ExportFormatTable.
enum class ExportFormat : uint8_t { Csv, Json, Bufr, Svg };

struct ExportFormatInfo {
  ExportFormat Format;
  std::string_view Name;       // as options and settings name it: "csv"
  std::string_view Extension;  // of the file: ".csv"
};
inline constexpr std::array<ExportFormatInfo, 4> ExportFormatTable = {{
    {ExportFormat::Csv, "csv", ".csv"},
    {ExportFormat::Json, "json", ".json"},
    {ExportFormat::Bufr, "bufr", ".bufr"},
    {ExportFormat::Svg, "svg", ".svg"},  // the aerological diagram (src/diagram)
}};

// A set of formats: bit n for the format n of the enum.
using ExportSet = uint8_t;
constexpr ExportSet ExportBit(ExportFormat format) {
  return static_cast<ExportSet>(1u << static_cast<unsigned>(format));
}
// "csv,json" and the like (any subset, any order, each once) into a set; false for an unknown
// or repeated name or an empty list.
bool ParseExportList(std::string_view list, ExportSet& formats);
// The names of the set in table order, joined by ","; empty for none.
std::string ExportListText(ExportSet formats);

}  // namespace zontal
