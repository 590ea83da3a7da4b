#include "selection/result_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "decode/decoder.h"
#include "ports/text_output.h"
#include "selection/selection_context.h"
#include "util/cp866.h"
#include "util/file_batch.h"
#include "util/locale_text.h"
#include "util/strings.h"

namespace zontal {

namespace {

std::string TwoFigures(int value) {
  return PadLeft(FormatInt(value), '0', 2);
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

}  // namespace

int ResultFiles::WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                                  MessageBoxes& boxes,
                                  const std::function<bool()>& stop_requested) {
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(block.Date, day, month, year);
  const std::string stem = TwoFigures(year % 100) + TwoFigures(month) + TwoFigures(day) +
                           TwoFigures(block.HourIndex * 6);
  const std::string file = stem + ".TXT";
  const std::string first_line =
      FormatDayNumber("dd/mm/yy", block.Date) + "-" + std::string(TermLabelOf(block.HourIndex));

  // Held from the first look at an existing file to the last rename, so that another process
  // never copies a file that this one is about to replace.
  std::optional<DirectoryLock> lock;
  FileBatch batch;
  // What the batch holds, entry by entry in order. Other files of a station (the outputs') join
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
    const bool any_output = std::any_of(outputs_.begin(), outputs_.end(),
                                        [](const auto& output) { return output->Writes(); });
    if (record->LevelCount == 0) {
      if (any_output && !without_levels) without_levels = s;
      continue;
    }
    const std::string station_name = catalog.StationName(static_cast<uint8_t>(s));
    const SavedSounding saved{*record, index, station_name, block.Date, block.HourIndex, dir, stem};
    for (const std::unique_ptr<SoundingOutput>& output : outputs_) {
      if (!asking) break;
      if (!output->Writes()) continue;
      for (const OutputFile& out : output->FilesOf(saved)) {
        error = out.Error;
        if (error == 0 && out.Reason.empty())
          error = batch.Add({out.Name, out.Bytes, FilePolicy::Replace});
        if (error == 0 && out.Reason.empty()) {
          added.push_back({s, out.Name, false});
          continue;
        }
        exports_not_written_ += out.Count;
        asking =
            ContinueAfterWriteError(boxes, Question::ExportWriteError, out.Name, error, out.Reason);
        if (!asking) break;
      }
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
