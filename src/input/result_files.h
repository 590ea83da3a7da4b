// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <string>

#include "catalog/station_catalog.h"
#include "input/term_store.h"
#include "util/operator.h"

namespace zontal {

// Writes the file of every station of `block` that holds a record, asking before an existing
// file is replaced or appended to, and frees each record written. Station directories stand in
// `root` (".." from TLG). A file is written whole to a temporary file beside it and renamed
// over the old one, so that a failure leaves the old content as it was; any failure asks
// "write error! Continue?" and keeps the record. Returns the number of files written.
int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                     MessageBoxes& boxes, const std::string& root = "..");

}  // namespace zontal
