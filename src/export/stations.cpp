/*
 * Indexes catalogue entries by station index and answers lookups from that map, falling back to
 * the caller's name when the index is absent.
 */
#include "export/stations.h"

#include <string>

#include "catalog/station_table.h"
#include "util/cp866.h"

namespace zontal {

ExportStations ExportStations::Load(const std::string& path) {
  return ExportStations(
      ReadStationTable(ReadTableFile(path, TableSource::RegularFile), path, TableUse::Coordinates));
}

ExportStations::ExportStations(const std::vector<CatalogEntry>& stations) {
  for (const CatalogEntry& station : stations) {
    // Each index gets its own copy of the entry. emplace keeps what is already there, so for an
    // index listed twice the first station wins.
    for (int32_t index : station.Indices)
      by_index_.emplace(index, station);
  }
}

ExportStation ExportStations::Station(int32_t index, std::string_view name_cp866) const {
  ExportStation station;
  station.Index = index;
  auto found = by_index_.find(index);
  // An unlisted index is no error: the coordinates stay as ExportStation initialises them.
  if (found == by_index_.end()) {
    station.Name = Cp866ToUtf8(name_cp866);
    return station;
  }
  const CatalogEntry& entry = found->second;
  station.Name = Cp866ToUtf8(entry.Name);
  // The table's figures, not the float's binary neighbourhood: 37.5183, not 37.518299.
  auto figures = [](float value) { return std::stod(FormatCatalogReal(value)); };
  station.Latitude = figures(entry.Latitude);
  station.Longitude = figures(entry.Longitude);
  station.Elevation = figures(entry.Elevation);
  return station;
}

}  // namespace zontal
