// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalog/station_catalog.h"
#include "export/export.h"
#include "export/stations.h"
#include "input/term_store.h"
#include "util/operator.h"

namespace zontal {

// A further file written for each sounding saved: `directory`/<index>-YYMMDDHH`suffix`, its
// bytes made by `render` from the record, the station index and the term's date and hour.
struct SoundingFile {
  std::string directory;
  std::string suffix;
  std::function<std::string(const SoundingRecord&, int32_t index, DayNumber date, uint8_t hour)>
      render;
};

// Where the export files of saved terms go and what they tell beyond the record.
struct ExportPlace {
  std::string Directory;    // empty: beside the result files; else <Directory>/<index>/
  ExportStations Stations;  // names and coordinates; empty: none known
  BufrCentre Centre;
  BufrEncoder Bufr;
};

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
  // After a station's result file its export files of `formats` (YYMMDDHH.csv and so on) join
  // the batch, always replacing an earlier export; a failed one asks "write error! Continue?"
  // too, the result file staying written and its record freed, and the station's other export
  // files are written all the same. A record without a level (its telegrams all dropped) gets
  // its result file and no export or further file; the first such station of a run is told
  // once.
  //
  // While another process holds the lock, `stop_requested` is asked about every tenth of a
  // second; when it says true, nothing of the term is written and the records stay, as after a
  // write error.
  int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                       MessageBoxes& boxes, ExportSet formats = 0,
                       const std::function<bool()>& stop_requested = nullptr);

  // Where the export files go (given once, when the run is wired).
  void SetExportPlace(ExportPlace place) { export_ = std::move(place); }
  // Files written with each result file, in the same batch (diagrams, say); always replaced. A
  // failed one asks "write error! Continue?" too, the result file staying written.
  void SetSoundingFiles(std::vector<SoundingFile> files) { sounding_files_ = std::move(files); }

  // A new run: its first station without levels is told again.
  void StartRun() { told_without_levels_ = false; }
  // Export and further files that could not be made or written, since this object was made.
  int ExportFilesNotWritten() const { return exports_not_written_; }

 private:
  std::string root_;
  bool told_waiting_ = false;
  bool told_without_levels_ = false;
  int exports_not_written_ = 0;
  std::set<std::string> cleaned_;  // directories rid of dead temporary files
  std::vector<SoundingFile> sounding_files_;
  ExportPlace export_;
};

}  // namespace zontal
