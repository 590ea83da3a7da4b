// The station table (the tab-separated table that zontal-catalog reads) as the export uses it:
// names and coordinates by station index.
#pragma once

#include <map>
#include <string>

#include "catalog/catalog_format.h"
#include "export/export.h"

namespace zontal {

class ExportStations {
 public:
  ExportStations() = default;
  // Reads the table `path`, a regular file (ReadTableFile). Throws TableError, naming the file
  // and the line or why it cannot be read.
  static ExportStations Load(const std::string& path);
  // Stations as given; every index of a station finds it.
  explicit ExportStations(const std::vector<CatalogEntry>& stations);

  bool Empty() const { return by_index_.empty(); }
  // What the export tells of station `index`: the table's name and coordinates when the table
  // lists it, else `name_cp866` (converted to UTF-8) and no coordinates.
  ExportStation Station(int32_t index, std::string_view name_cp866 = {}) const;

 private:
  std::map<int32_t, CatalogEntry> by_index_;
};

}  // namespace zontal
