/*
 * Makes the export files of one saved sounding and hands them to the caller, each with its bytes
 * or the reason it failed. The directory is settled first, then the day number becomes a term,
 * then the formats run in table order. The BUFR encoder and the set of cleaned directories live on
 * between calls.
 */
#include "export/export_files.h"

#include <unistd.h>

#include <stdexcept>

#include "util/error_reporting.h"
#include "util/file_batch.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr int StationTableExit = 2;

}  // namespace

ExportStations LoadExportStations(const std::string& path, std::string_view program) {
  try {
    return ExportStations::Load(path);
  } catch (const std::runtime_error& e) {
    const std::string line = std::string(program) + ": " + e.what() + "\n";
    // The program ends next whatever becomes of this write, so its result is dropped.
    ssize_t ignored = ::write(2, line.data(), line.size());
    (void)ignored;
    throw ProgramExit{StationTableExit};
  }
}

std::vector<OutputFile> ExportFiles::FilesOf(const SavedSounding& sounding) {
  const ExportSet formats = settings_.ExportFormats;
  std::vector<OutputFile> files;
  std::string dir(sounding.StationDirectory);
  if (!place_.Directory.empty()) {
    dir = place_.Directory + "/" + FormatInt(sounding.Index);
    std::string missing = place_.Directory;
    int error = MakeDirectory(place_.Directory);
    if (error == 0) {
      missing = dir;
      error = MakeDirectory(dir);
    }
    if (error != 0) {
      // None of the station's export files can be written.
      int count = 0;
      for (const ExportFormatInfo& info : ExportFormatTable) {
        if ((formats & ExportBit(info.Format)) != 0) ++count;
      }
      // One entry speaks for all the formats asked for: with CSV and JSON set, the count is 2.
      files.push_back({missing, {}, error, {}, count});
      return files;
    }
    // insert tells whether the directory is new to the set, so the cleaning runs once for each.
    if (cleaned_.insert(dir).second) RemoveDeadTemporaryFiles(dir);
  }
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(sounding.Date, day, month, year);
  const ExportStation station = place_.Stations.Station(sounding.Index, sounding.Name);
  // Holds references to `station` and the record, so both must outlive the loop. Hour index 3 is
  // the term 18.
  const ExportedSounding exported{
      station, {year, month, day, static_cast<int16_t>(sounding.HourIndex * 6)}, sounding.Record};
  for (const ExportFormatInfo& info : ExportFormatTable) {
    if ((formats & ExportBit(info.Format)) == 0) continue;
    OutputFile file;
    file.Name = dir + "/" + std::string(sounding.Stem) + std::string(info.Extension);
    try {
      file.Bytes = ExportAs(info.Format, exported, place_.Centre, place_.Bufr);
    } catch (const ExportError& e) {
      // Bytes stays empty, and the entry is still added below.
      file.Reason = e.what();
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace zontal
