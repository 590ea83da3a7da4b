// The station table from which zontal-catalog writes STATION.CAT: UTF-8, tab-separated, one
// station a line, "#" starting a comment line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog_format.h"

namespace zontal {

// A fault in the table; the message (code page 866) names the file and the line.
struct TableError : std::runtime_error {
  explicit TableError(const std::string& message) : std::runtime_error(message) {}
};

// What a table is read for: a whole catalogue (231 to 255 stations), or the coordinates of
// the stations it lists (up to 255, any number of them).
enum class TableUse { Catalogue, Coordinates };

// Reads the whole table `text` of the file `file_name` (shown in messages as given) into the
// stations of a catalogue, checking everything the catalogue needs. For a catalogue names are
// cut to 25 characters; for coordinates they stay whole. Throws TableError.
std::vector<CatalogEntry> ReadStationTable(const std::string& text, const std::string& file_name,
                                           TableUse use = TableUse::Catalogue);

}  // namespace zontal
