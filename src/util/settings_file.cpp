/*
 * Works out where the settings live, reads them and writes them back as text lines. LoadSettings
 * and SaveSettings walk the same Flags table, whose member pointers tie a name in the file to its
 * field, so a new yes-or-no setting needs only a new row; the directory and the export list are
 * handled apart. Loading fills a local Settings that replaces the caller's only after the last
 * line has passed. Saving builds the whole text first, then goes through a temporary file.
 */
#include "util/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "util/cp866.h"

namespace zontal {

namespace {

constexpr size_t DbrDirectoryLength = 128;
constexpr size_t LargestFile = 64 * 1024;  // far above what the settings take

// The yes-or-no settings by their names in the file, in the order written. A new setting is
// added at the end.
struct Flag {
  std::string_view name;
  bool Settings::*value;
};
constexpr Flag Flags[] = {
    {"results-output", &Settings::ResultsOutput},
    {"auto-edit", &Settings::AutoEdit},
    {"pauses", &Settings::Pauses},
    {"strict-31313", &Settings::Strict31313},
    {"bulletins", &Settings::Bulletins},
    {"hydrostatic", &Settings::Hydrostatic},
};
constexpr std::string_view DbrName = "dbr-directory";
// The export formats, a list such as "csv,bufr"; empty for none.
constexpr std::string_view ExportName = "export";

// Makes `directory` and its missing parents.
bool MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const size_t slash = directory.find_last_of('/');
  // Parents come first: with /home/u/.config missing, the call for /home/u/.config/zontal makes
  // .config and then zontal. The test slash > 0 ends the recursion below the root.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(directory.substr(0, slash))) {
    return false;
  }
  // EEXIST counts as success because another process may make the directory between the stat above
  // and this call.
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// One write may take only part of the text, so the rest is offered again; a call interrupted by a
// signal is repeated. On false, errno is that of the failed write.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative value counts as unset, so XDG_CONFIG_HOME=conf falls through to HOME.
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/zontal/settings.conf";
}

SettingsLoad LoadSettings(const std::string& path, Settings& settings) {
  struct stat info {};
  // Only ENOENT means there is no file. After another failure info is still zeroed, so the S_ISREG
  // test below fails and the result is Damaged.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return SettingsLoad::Missing;
  std::ifstream in(path, std::ios::binary);
  if (!S_ISREG(info.st_mode) || !in) {
    settings = Settings{};
    return SettingsLoad::Damaged;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  if (in.bad() || text.size() > LargestFile || !IsValidUtf8(text)) {
    settings = Settings{};
    return SettingsLoad::Damaged;
  }

  // Starts from the defaults, so a setting without a line gets its default and not the caller's
  // old value. Of two lines with one name the later counts.
  Settings read;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      settings = Settings{};
      return SettingsLoad::Damaged;
    }
    const std::string_view name = std::string_view(line).substr(0, eq);
    const std::string_view value = std::string_view(line).substr(eq + 1);
    // A name of a later version is passed over.
    for (const Flag& flag : Flags) {
      // Names are compared without trimming: "pauses =yes" has the name "pauses " and is passed
      // over like an unknown one.
      if (name != flag.name) continue;
      if (value != "yes" && value != "no") {
        settings = Settings{};
        return SettingsLoad::Damaged;
      }
      read.*flag.value = value == "yes";
    }
    if (name == DbrName) {
      std::string directory = Utf8ToCp866(value, '?');
      // The limit counts bytes after recoding, one to a character: 100 Cyrillic letters take 200
      // bytes in the file but pass.
      if (directory.size() > DbrDirectoryLength) {
        settings = Settings{};
        return SettingsLoad::Damaged;
      }
      read.DbrDirectory = std::move(directory);
    }
    if (name == ExportName) {
      ExportSet formats = 0;
      if (!value.empty() && !ParseExportList(value, formats)) {
        settings = Settings{};
        return SettingsLoad::Damaged;
      }
      read.ExportFormats = formats;
    }
  }
  settings = std::move(read);
  return SettingsLoad::Loaded;
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  std::string text = "# ZONTAL settings, kept between runs\n";
  // The text is built from the settings alone, so comments and unknown names in the old file do
  // not outlive a save.
  for (const Flag& flag : Flags) {
    text.append(flag.name).append("=").append(settings.*flag.value ? "yes" : "no").append("\n");
  }
  text.append(DbrName).append("=").append(Cp866ToUtf8(settings.DbrDirectory)).append("\n");
  text.append(ExportName).append("=").append(ExportListText(settings.ExportFormats)).append("\n");

  // Beside the target, since rename cannot cross file systems. mkstemp puts the real name into
  // this string, which rename and unlink then use.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // The content is synced before the rename, so that the name never passes to data not yet on
  // disk.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Kept at once because close and unlink may change errno; the caller gets the first failure.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

}  // namespace zontal
