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
  return "\x03" + name + ":\r\x03" + SystemErrorText(error != 0 ? error : EIO) +
         "\r\x03 write error! Continue?";
}

// The question for `name`, which failed with `error`; true for Yes. Esc counts as No.
bool ContinueAfterWriteError(MessageBoxes& boxes, const std::string& name, int error) {
  return boxes.MessageBox(BoxKind::Confirmation, WriteErrorQuestion(name, error), mbYes | mbNo) ==
         cmYes;
}

}  // namespace

int ResultFiles::WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                                  MessageBoxes& boxes) {
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(block.Date, day, month, year);
  const std::string file = TwoFigures(year % 100) + TwoFigures(month) + TwoFigures(day) +
                           TwoFigures(block.HourIndex * 6) + ".TXT";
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
  const int last = std::min(catalog.StationCount(), TermSlots);
  for (int s = 1; s <= last && asking; ++s) {
    std::unique_ptr<SoundingRecord>& record = block.Slot(s);
    if (!record) continue;
    if (!lock) {
      lock.emplace(root_, [&] {
        if (told_waiting_) return;
        told_waiting_ = true;
        boxes.MessageBox(BoxKind::Information,
                         "\x03Результаты пишет другая программа:\r\x03жду её окончания"_cp, mbOK);
      });
    }
    const std::string dir =
        root_ + "/" + FormatInt(catalog.StationIndexOf(static_cast<uint8_t>(s)));
    const std::string name = dir + "/" + file;
    int error = MakeDirectory(dir);
    // A temporary file found under the lock was left by a batch that died before its rename.
    if (error == 0 && lock->Held() && cleaned_.insert(dir).second) RemoveDeadTemporaryFiles(dir);
    bool exists = false;
    if (error == 0) error = ProbeExistingFile(name, exists);
    FilePolicy policy = FilePolicy::Replace;
    if (error == 0 && exists) {
      uint16_t answer = boxes.MessageBox(
          BoxKind::Confirmation, "\x03" + name + std::string("\r\x03 существует! Перезаписать?"_cp),
          mbYesNoCancel);
      if (answer != cmYes && answer != cmNo) continue;
      if (answer == cmNo) policy = FilePolicy::Append;
    }
    if (error == 0) {
      MemoryTextOutput text("\r\n");
      text.WriteLine(first_line);
      WriteSounding(text, *record);
      error = batch.Add({name, text.Text(), policy});
    }
    if (error != 0) {
      asking = ContinueAfterWriteError(boxes, name, error);
      continue;
    }
    added.push_back({s, name, true});
    const int32_t index = catalog.StationIndexOf(static_cast<uint8_t>(s));
    for (const SoundingFile& extra : sounding_files_) {
      const std::string extra_name =
          extra.directory + "/" + FormatInt(index) + "-" + file.substr(0, 8) + extra.suffix;
      error = MakeDirectory(extra.directory);
      if (error == 0) {
        error = batch.Add({extra_name, extra.render(*record, index, block.Date, block.HourIndex),
                           FilePolicy::Replace});
      }
      if (error != 0) {
        asking = ContinueAfterWriteError(boxes, extra_name, error);
        if (!asking) break;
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
    } else if (results[i] != 0 && asking) {
      asking = ContinueAfterWriteError(boxes, added[i].name, results[i]);
    }
  }
  return written;
}

}  // namespace zontal
