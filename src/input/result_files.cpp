#include "input/result_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "decode/decoder.h"
#include "input/selection_context.h"
#include "util/cp866.h"
#include "util/locale_text.h"
#include "util/strings.h"
#include "util/text_output.h"

namespace zontal {

namespace {

std::string TwoFigures(int value) {
  return PadLeft(FormatInt(value), '0', 2);
}

bool Exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}

bool MakeDirectory(const std::string& dir) {
  return Exists(dir) || ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool CopyFile(const std::string& from, int to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char chunk[1 << 14];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(to, std::string_view(chunk, static_cast<size_t>(n)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok;
}

// Puts `text` (after the old content when `append`) into `name` through a temporary file in
// the same directory, renamed over it once all of it is on the disk.
bool ReplaceFile(const std::string& name, bool append, std::string_view text) {
  std::string temporary = name + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0;
  if (ok && append) ok = CopyFile(name, fd);
  ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  ok = ok && ::rename(temporary.c_str(), name.c_str()) == 0;
  if (!ok) {
    const int reason = errno;  // the failure's, for the question
    ::unlink(temporary.c_str());
    errno = reason;
  }
  return ok;
}

// "write error! Continue?" after the file's name and the system's reason for `error`, each on
// a line of its own.
std::string WriteErrorQuestion(const std::string& name, int error) {
  return "\x03" + name + ":\r\x03" + SystemErrorText(error != 0 ? error : EIO) +
         "\r\x03 write error! Continue?";
}

}  // namespace

int WriteResultFiles(TermBlock& block, TermStore& store, const StationCatalog& catalog,
                     MessageBoxes& boxes, const std::string& root,
                     std::span<const SoundingFile> extras) {
  int16_t day = 0, month = 0, year = 0;
  DecodeDayNumber(block.Date, day, month, year);
  const std::string file = TwoFigures(year % 100) + TwoFigures(month) + TwoFigures(day) +
                           TwoFigures(block.HourIndex * 6) + ".TXT";
  const std::string first_line =
      FormatDayNumber("dd/mm/yy", block.Date) + "-" + std::string(TermLabelOf(block.HourIndex));
  int written = 0;
  const int last = std::min(catalog.StationCount(), TermSlots);
  for (int s = 1; s <= last; ++s) {
    std::unique_ptr<SoundingRecord>& record = block.Slot(s);
    if (!record) continue;
    const int32_t index = catalog.StationIndexOf(static_cast<uint8_t>(s));
    const std::string dir = root + "/" + FormatInt(index);
    std::string name = dir + "/" + file;
    bool ok = MakeDirectory(dir);
    bool append = false;
    if (ok && Exists(name)) {
      uint16_t answer = boxes.MessageBox(
          BoxKind::Confirmation, "\x03" + name + std::string("\r\x03 существует! Перезаписать?"_cp),
          mbYesNoCancel);
      if (answer != cmYes && answer != cmNo) continue;
      append = answer == cmNo;
    }
    if (ok) {
      MemoryTextOutput text("\r\n");
      text.WriteLine(first_line);
      WriteSounding(text, *record);
      ok = ReplaceFile(name, append, text.Text());
    }
    for (size_t i = 0; ok && i < extras.size(); ++i) {
      const SoundingFile& extra = extras[i];
      name = extra.directory + "/" + FormatInt(index) + "-" + file.substr(0, 8) + extra.suffix;
      ok = MakeDirectory(extra.directory) &&
           ReplaceFile(name, false, extra.render(*record, index, block.Date, block.HourIndex));
    }
    if (!ok) {
      // Esc counts as No: nothing more of this term is written.
      if (boxes.MessageBox(BoxKind::Confirmation, WriteErrorQuestion(name, errno), mbYes | mbNo) ==
          cmYes) {
        continue;
      }
      break;
    }
    store.FreeRecord(block, s);
    ++written;
  }
  return written;
}

}  // namespace zontal
