// The export files of each saved sounding, in the formats the settings name at that save.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decode/sounding_output.h"
#include "export/export.h"
#include "export/stations.h"
#include "ports/settings.h"

namespace zontal {

// Where the export files of saved terms go and what they tell beyond the record.
struct ExportPlace {
  std::string Directory;    // empty: beside the result files; else <Directory>/<index>/
  ExportStations Stations;  // names and coordinates; empty: none known
  BufrCentre Centre;
  BufrEncoder Bufr;
};

// The station table of export names and coordinates at `path`, read at start-up. A fault is one
// line "`program`: reason" on standard error and ends the program with exit code 2.
ExportStations LoadExportStations(const std::string& path, std::string_view program);

// YYMMDDHH.csv and so on for each format of Settings::ExportFormats. Each file stands on its
// own: one that cannot be made is a failure of its own (with the exporter's reason), the others
// are made all the same; an export directory that cannot be made fails every file of the
// station at once.
class ExportFiles final : public SoundingOutput {
 public:
  ExportFiles(const Settings& settings, ExportPlace place)
      : settings_(settings), place_(std::move(place)) {}
  bool Writes() const override { return settings_.ExportFormats != 0; }
  std::vector<OutputFile> FilesOf(const SavedSounding& sounding) override;

 private:
  const Settings& settings_;
  ExportPlace place_;
  std::set<std::string> cleaned_;  // directories rid of dead temporary files
};

}  // namespace zontal
