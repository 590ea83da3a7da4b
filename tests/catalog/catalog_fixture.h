// Small catalogues for tests: built with the writer, loaded from a file with standard error
// captured.
#pragma once

#include <string>
#include <vector>

#include "catalog/station_catalog.h"

namespace zontal::catalog_test {

// `count` stations numbered from 1 with the index 10000 + number, elevation number * 1.5,
// name "STATION <number>"; the first 200 in the group "Россия", the rest in "Бразилия".
std::vector<CatalogEntry> NumberedStations(int count);

struct LoadOutcome {
  int code = 0;              // 0 when the catalogue loaded, else the exit code
  std::string error_output;  // the bytes written to standard error
};

// Loads the file `name` into `catalog` through an active error reporter.
LoadOutcome LoadCatalogFile(const std::string& name, StationCatalog& catalog);
// Writes `text` to a file of its own, loads it and removes the file.
LoadOutcome LoadCatalogText(const std::string& text, StationCatalog& catalog);

}  // namespace zontal::catalog_test
