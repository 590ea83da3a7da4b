// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <string>

#include "catalog/station_catalog.h"
#include "export/export.h"
#include "export/stations.h"
#include "input/term_store.h"
#include "util/operator.h"

namespace zontal {

// Where the export files of saved terms go and what they tell beyond the record.
struct ExportPlace {
  std::string Directory;    // empty: beside the result files; else <Directory>/<index>/
  ExportStations Stations;  // names and coordinates; empty: none known
  BufrCentre Centre;
  BufrEncoder Bufr;
};

// Puts `bytes` (after the old content when `append`) into `name` through a temporary file in
// the same directory, synced and renamed over it, so that a failure leaves the old file as it
// was. False, with errno set, on any failure.
bool ReplaceFile(const std::string& name, bool append, std::string_view bytes);

// Writes the file of every station of `block` that holds a record, asking before an existing
// file is replaced or appended to, and frees each record written. Station directories stand in
// `root` (".." from TLG). A file is written whole to a temporary file beside it and renamed
// over the old one, so that a failure leaves the old content as it was; any failure asks
// "write error! Continue?" and keeps the record. After a station's result file, its export
// files of `formats` (YYMMDDHH.csv and so on) are written the same way, always replaced; a
// failed one asks "write error! Continue?" too, the result file staying written. Returns the
// number of result files written.
int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                     MessageBoxes& boxes, const std::string& root = "..", ExportSet formats = 0,
                     ExportPlace* place = nullptr);

}  // namespace zontal
