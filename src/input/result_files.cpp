#include "input/result_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "decode/decoder.h"
#include "input/selection_context.h"
#include "util/cp866.h"
#include "util/file_batch.h"
#include "util/locale_text.h"
#include "util/strings.h"
#include "util/text_output.h"

namespace zontal {

namespace {

std::string TwoFigures(int value) {
  return PadLeft(FormatInt(value), '0', 2);
}

// 0, or the errno when the directory neither exists nor can be made.
int MakeDirectory(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 || ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) {
    return 0;
  }
  return errno;
}

// "write error! Continue?" after the file's name and the system's reason for `error`, each on
// a line of its own.
std::string WriteErrorQuestion(const std::string& name, int error) {
  return name + ":\n" + SystemErrorText(error != 0 ? error : EIO) + "\n write error! Continue?";
}

// The question for `name`, which failed with `error` (or, for an export that could not be
// made, for `reason`); true for Yes. Esc counts as No.
bool ContinueAfterWriteError(MessageBoxes& boxes, Question which, const std::string& name,
                             int error, const std::string& reason = {}) {
  const std::string question = reason.empty() ? WriteErrorQuestion(name, error)
                                              : name + ":\n" + reason + "\n write error! Continue?";
  return boxes.Ask(which, question, mbYes | mbNo) == Answer::Yes;
}

// Rids `dir` of the temporary files of dead batches, once in a run (`cleaned` holds the
// directories done).
void CleanOnce(std::set<std::string>& cleaned, const std::string& dir) {
  if (cleaned.insert(dir).second) RemoveDeadTemporaryFiles(dir);
}

// Adds the export files of one station's sounding to the batch, their names to `names`. Each
// file stands on its own: one that cannot be made or added asks "write error! Continue?" and
// counts in `failed`, and the others are still added (each is the whole sounding, as the result
// file just written has it). Returns false when the answer was No.
bool AddExports(FileBatch& batch, ExportPlace& place, ExportSet formats,
                const std::string& station_dir, const std::string& stem,
                const ExportedSounding& sounding, MessageBoxes& boxes,
                std::vector<std::string>& names, int& failed, std::set<std::string>& cleaned) {
  std::string dir = station_dir;
  if (!place.Directory.empty()) {
    dir = place.Directory + "/" + FormatInt(sounding.Station.Index);
    std::string missing = place.Directory;
    int error = MakeDirectory(place.Directory);
    if (error == 0) {
      missing = dir;
      error = MakeDirectory(dir);
    }
    if (error != 0) {
      // None of the station's export files can be written.
      for (const ExportFormatInfo& info : ExportFormatTable) {
        if ((formats & ExportBit(info.Format)) != 0) ++failed;
      }
      return ContinueAfterWriteError(boxes, Question::ExportWriteError, missing, error);
    }
    CleanOnce(cleaned, dir);
  }
  for (const ExportFormatInfo& info : ExportFormatTable) {
    if ((formats & ExportBit(info.Format)) == 0) continue;
    const std::string name = dir + "/" + stem + std::string(info.Extension);
    std::string bytes;
    int error = 0;
    std::string reason;
    try {
      bytes = ExportAs(info.Format, sounding, place.Centre, place.Bufr);
      error = batch.Add({name, bytes, FilePolicy::Replace});
    } catch (const ExportError& e) {
      reason = e.what();
    }
    if (error == 0 && reason.empty()) {
      names.push_back(name);
      continue;
    }
    ++failed;
    if (!ContinueAfterWriteError(boxes, Question::ExportWriteError, name, error, reason))
      return false;
  }
  return true;
}

}  // namespace

int ResultFiles::WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                                  MessageBoxes& boxes, ExportSet formats,
                                  const std::function<bool()>& stop_requested) {
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(block.Date, day, month, year);
  const std::string stem = TwoFigures(year % 100) + TwoFigures(month) + TwoFigures(day) +
                           TwoFigures(block.HourIndex * 6);
  const std::string file = stem + ".TXT";
  const ExportTerm term{year, month, day, static_cast<int16_t>(block.HourIndex * 6)};
  const std::string first_line =
      FormatDayNumber("dd/mm/yy", block.Date) + "-" + std::string(TermLabelOf(block.HourIndex));

  // Held from the first look at an existing file to the last rename, so that another process
  // never copies a file that this one is about to replace.
  std::optional<DirectoryLock> lock;
  FileBatch batch;
  // What the batch holds, entry by entry in order. Other files of a station (exports) join
  // the batch as entries of their own after its result file, which alone frees the record.
  struct Added {
    int station;
    std::string name;
    bool result_file;
  };
  std::vector<Added> added;
  bool asking = true;  // until "write error! Continue?" is answered No
  // The first station whose record holds no level: its telegrams were all dropped.
  std::optional<int> without_levels;
  const int last = std::min(catalog.StationCount(), TermSlots);
  for (int s = 1; s <= last && asking; ++s) {
    std::unique_ptr<SoundingRecord>& record = block.Slot(s);
    if (!record) continue;
    if (!lock) {
      lock.emplace(root_, [&] {
        if (!told_waiting_) {
          told_waiting_ = true;
          boxes.Ask(Question::WaitingForResults,
                    "Результаты пишет другая программа:\nжду её окончания"_cp, mbOK);
        }
        return !(stop_requested && stop_requested());
      });
    }
    const int32_t index = catalog.StationIndexOf(static_cast<uint8_t>(s));
    const std::string dir = root_ + "/" + FormatInt(index);
    const std::string name = dir + "/" + file;
    if (lock->GaveUp()) {
      // The operator ended the wait: nothing of the term is written.
      asking = ContinueAfterWriteError(boxes, Question::ResultWriteError, name, ECANCELED);
      break;
    }
    int error = MakeDirectory(dir);
    // A temporary file no batch holds was left by one that died before its rename.
    if (error == 0) CleanOnce(cleaned_, dir);
    bool exists = false;
    if (error == 0) error = batch.Probe(name, exists);
    FilePolicy policy = FilePolicy::Replace;
    if (error == 0 && exists) {
      Answer answer =
          boxes.Ask(Question::ReplaceExisting,
                    name + std::string("\n существует! Перезаписать?"_cp), mbYesNoCancel);
      if (answer != Answer::Yes && answer != Answer::No) continue;
      if (answer == Answer::No) policy = FilePolicy::Append;
    }
    if (error == 0) {
      MemoryTextOutput text("\r\n");
      text.WriteLine(first_line);
      WriteSounding(text, *record);
      error = batch.Add({name, text.Text(), policy});
    }
    if (error != 0) {
      asking = ContinueAfterWriteError(boxes, Question::ResultWriteError, name, error);
      continue;
    }
    added.push_back({s, name, true});
    // A record without a level gives no export and no diagram: there is nothing to show.
    if (record->LevelCount == 0) {
      if ((formats != 0 || !sounding_files_.empty()) && !without_levels) without_levels = s;
      continue;
    }
    if (formats != 0) {
      const ExportStation station =
          export_.Stations.Station(index, catalog.StationName(static_cast<uint8_t>(s)));
      std::vector<std::string> names;
      asking = AddExports(batch, export_, formats, dir, stem, {station, term, *record}, boxes,
                          names, exports_not_written_, cleaned_);
      for (std::string& export_name : names)
        added.push_back({s, std::move(export_name), false});
    }
    for (const SoundingFile& extra : sounding_files_) {
      if (!asking) break;
      const std::string extra_name =
          extra.directory + "/" + FormatInt(index) + "-" + stem + extra.suffix;
      error = MakeDirectory(extra.directory);
      if (error == 0) CleanOnce(cleaned_, extra.directory);
      if (error == 0) {
        error = batch.Add({extra_name, extra.render(*record, index, block.Date, block.HourIndex),
                           FilePolicy::Replace});
      }
      if (error != 0) {
        ++exports_not_written_;
        asking = ContinueAfterWriteError(boxes, Question::ExportWriteError, extra_name, error);
        continue;
      }
      added.push_back({s, extra_name, false});
    }
  }

  const std::vector<int> results = batch.Commit();
  lock.reset();
  int written = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i] == 0 && added[i].result_file) {
      store.FreeRecord(block, added[i].station);
      ++written;
      continue;
    }
    if (results[i] == 0) continue;
    if (!added[i].result_file) ++exports_not_written_;
    if (asking) {
      asking = ContinueAfterWriteError(
          boxes, added[i].result_file ? Question::ResultWriteError : Question::ExportWriteError,
          added[i].name, results[i]);
    }
  }
  if (without_levels && !told_without_levels_) {
    told_without_levels_ = true;
    const uint8_t station = static_cast<uint8_t>(*without_levels);
    boxes.Ask(Question::NoLevelsToExport,
              std::string("Нет уровней: "_cp) + FormatInt(catalog.StationIndexOf(station)) + " " +
                  std::string(TrimTrailing(catalog.StationName(station))) +
                  std::string("\nэкспорт станций без уровней не пишется"_cp),
              mbOK);
  }
  return written;
}

}  // namespace zontal
