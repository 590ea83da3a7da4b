/*
 * Converts between comma-separated format names and a bit set, both ways through
 * ExportFormatTable.
 */
#include "ports/export_formats.h"

namespace zontal {

bool ParseExportList(std::string_view list, ExportSet& formats) {
  // Collected aside, so a rejected list leaves the caller's formats unchanged.
  ExportSet set = 0;
  if (list.empty()) return false;
  for (;;) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    bool known = false;
    for (const ExportFormatInfo& info : ExportFormatTable) {
      if (info.Name != name) continue;
      if ((set & ExportBit(info.Format)) != 0) return false;
      set |= ExportBit(info.Format);
      known = true;
    }
    if (!known) return false;
    if (comma == std::string_view::npos) break;
    // After a trailing comma the loop still runs once more, looking up an empty name.
    list.remove_prefix(comma + 1);
  }
  formats = set;
  return true;
}

// Names come out in table order, not the order parsed; an empty set gives empty text, which
// ParseExportList rejects.
std::string ExportListText(ExportSet formats) {
  std::string text;
  for (const ExportFormatInfo& info : ExportFormatTable) {
    if ((formats & ExportBit(info.Format)) == 0) continue;
    if (!text.empty()) text += ',';
    text += info.Name;
  }
  return text;
}

}  // namespace zontal
