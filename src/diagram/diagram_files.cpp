/*
 * Builds the single output file of a saved sounding in memory, its name, error code and SVG text,
 * and returns it in a vector of one.
 */
#include "diagram/diagram_files.h"

#include "diagram/hydrostatic_marks.h"
#include "diagram/svg_chart.h"
#include "util/cp866.h"
#include "util/file_batch.h"
#include "util/strings.h"

namespace zontal::diagram {

std::vector<OutputFile> DiagramFiles::FilesOf(const SavedSounding& sounding) {
  OutputFile file;
  file.Name =
      directory_ + "/" + FormatInt(sounding.Index) + "-" + std::string(sounding.Stem) + ".svg";
  file.Error = MakeDirectory(directory_);
  // A failure hands back the name and the error without bytes, and leaves cleaned_ false, so the
  // sweep waits for a call that gets its directory.
  if (file.Error != 0) return {file};
  if (!cleaned_) {
    cleaned_ = true;
    RemoveDeadTemporaryFiles(directory_);
  }
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(sounding.Date, day, month, year);
  file.Bytes =
      SoundingSvg(sounding.Record, sounding.Index, Cp866ToUtf8(TrimTrailing(sounding.Name)),
                  {year, month, day, sounding.HourIndex * 6},
                  hydrostatic_ ? HydrostaticMarks(sounding.Record, true) : LevelMarks{});
  return {file};
}

}  // namespace zontal::diagram
