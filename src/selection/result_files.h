// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/station_catalog.h"
#include "decode/sounding_output.h"
#include "ports/operator.h"
#include "selection/term_store.h"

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
  //
  // After a station's result file the files of each output join the batch, always replacing
  // earlier ones; a failed one asks "write error! Continue?" too, the result file staying
  // written and its record freed, and the station's other files are written all the same. A
  // record without a level (its telegrams all dropped) gets its result file and no further
  // file; the first such station of a run is told once.
  //
  // While another process holds the lock, `stop_requested` is asked about every tenth of a
  // second; when it says true, nothing of the term is written and the records stay, as after a
  // write error.
  int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                       MessageBoxes& boxes, const std::function<bool()>& stop_requested = nullptr);

  // An output written with each result file, in the same batch, after those added before it
  // (given when the run is wired).
  void AddOutput(std::unique_ptr<SoundingOutput> output) { outputs_.push_back(std::move(output)); }

  // A new run: its first station without levels is told again.
  void StartRun() { told_without_levels_ = false; }
  // Files of the outputs that could not be made or written, since this object was made.
  int ExportFilesNotWritten() const { return exports_not_written_; }

 private:
  std::string root_;
  bool told_waiting_ = false;
  bool told_without_levels_ = false;
  int exports_not_written_ = 0;
  std::set<std::string> cleaned_;  // directories rid of dead temporary files
  std::vector<std::unique_ptr<SoundingOutput>> outputs_;
};

}  // namespace zontal
