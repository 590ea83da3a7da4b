// The result files of a term: one per station, ../<index>/YYMMDDHH.TXT seen from TLG, code
// page 866 with CR LF, a first line "dd/mm/yy-HH" and the sounding's text.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "catalog/station_catalog.h"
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

// Writes the file of every station of `block` that holds a record, asking before an existing
// file is replaced or appended to, and frees each record written. Station directories stand in
// `root` (".." from TLG). A file is written whole to a temporary file beside it and renamed
// over the old one, so that a failure leaves the old content as it was; any failure asks
// "write error! Continue?" and keeps the record. Each of `extras` is written, the same way,
// once the result file is. Returns the number of result files written.
int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                     MessageBoxes& boxes, const std::string& root = "..",
                     std::span<const SoundingFile> extras = {});

}  // namespace zontal
