// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <set>
#include <string>

#include "catalog/station_catalog.h"
#include "input/term_store.h"
#include "util/operator.h"

namespace zontal {

// Writes the result files of the terms of a run. Station directories stand in `root` (".."
// from TLG).
class ResultFiles {
 public:
  explicit ResultFiles(std::string root = "..") : root_(std::move(root)) {}

  // Writes the file of every station of `block` that holds a record, asking before an
  // existing file is replaced or appended to, and frees each record written. The files of the
  // term are written as one batch (util/file_batch.h), under a lock on `root` that serialises
  // the runs of several processes over one workspace; a run that must wait for it says so once.
  // Any failure asks "write error! Continue?" and keeps the record; the old file stays as it
  // was. Returns the number of files written.
  int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                       MessageBoxes& boxes);

 private:
  std::string root_;
  bool told_waiting_ = false;
  std::set<std::string> cleaned_;  // station directories rid of dead temporary files
};

}  // namespace zontal
