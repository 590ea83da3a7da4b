// The station table from which zontal-catalog writes STATION.CAT: UTF-8, tab-separated, one
// station a line, "#" starting a comment line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog_format.h"

namespace zontal {

// A fault in the table; the message (UTF-8) names the file and the line.
struct TableError : std::runtime_error {
  explicit TableError(const std::string& message) : std::runtime_error(message) {}
};

// What a table is read for: a whole catalogue (231 to 255 stations), or the coordinates of
// the stations it lists (up to 255, any number of them).
enum class TableUse { Catalogue, Coordinates };

// A station table is some 20 KB; anything beyond this is not one (/dev/zero, say).
inline constexpr size_t MaxTableBytes = size_t{64} << 20;

// What a table file may be: a regular file only (a table a program is given or finds at
// start-up: a pipe or a device is refused before it is opened, so that it never blocks), or
// also a pipe or a device, read to its end (zontal-catalog's input). Never a directory.
enum class TableSource { RegularFile, Stream };

// The bytes of the table file `path`, at most MaxTableBytes, a UTF-8 byte-order mark at its
// start left out. Throws TableError (UTF-8) naming the file and why it cannot be read: the
// system's reason ("Is a directory" for a directory), "это канал или устройство, а не файл",
// or "больше 64 МБ, это не таблица станций".
std::string ReadTableFile(const std::string& path, TableSource source);

// Reads the whole table `text` of the file `file_name` (shown in messages as given) into the
// stations of a catalogue, checking everything the catalogue needs. For a catalogue names are
// cut to 25 characters; for coordinates they stay whole. Throws TableError.
std::vector<CatalogEntry> ReadStationTable(const std::string& text, const std::string& file_name,
                                           TableUse use = TableUse::Catalogue);

}  // namespace zontal
