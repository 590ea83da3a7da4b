#include "util/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// The file that `path` names once its symbolic links are followed (also one that does not
// exist yet, where a link leads nowhere), so that it is replaced and the links stay. False,
// with errno set, for a loop of links.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string to(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return false;
    to.resize(static_cast<size_t>(n));
    if (to.empty() || to[0] != '/') {
      const size_t slash = target.find_last_of('/');
      if (slash != std::string::npos) to = target.substr(0, slash + 1) + to;
    }
    target = std::move(to);
  }
  errno = ELOOP;
  return false;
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

SettingsLoad LoadSettings(const std::string& path, Settings& settings, int& error) {
  error = 0;
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return SettingsLoad::Missing;
    error = errno;  // a directory on the way that cannot be searched, say
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  std::string text;
  const int fd = error != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (error == 0 && fd < 0) error = errno;
  if (fd >= 0) {
    // One byte beyond the largest file tells a larger one; no more is read.
    char chunk[4096];
    while (text.size() <= LargestFile) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  if (error != 0) {
    settings = Settings{};
    return SettingsLoad::Unreadable;
  }
  if (text.size() > LargestFile || !IsValidUtf8(text)) {
    settings = Settings{};
    return SettingsLoad::Damaged;
  }
  text.erase(0, ByteOrderMarkLength(text));  // an editor's, on another system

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
      if (name != flag.name) continue;
      if (value != "yes" && value != "no") {
        settings = Settings{};
        return SettingsLoad::Damaged;
      }
      read.*flag.value = value == "yes";
    }
    if (name == DbrName) {
      std::string directory = Utf8ToCp866(value, '?');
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

bool SaveSettings(const std::string& link_path, const Settings& settings) {
  std::string path;
  if (!FollowLinks(link_path, path)) return false;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  std::string text = "# ZONTAL settings, kept between runs\n";
  for (const Flag& flag : Flags) {
    text.append(flag.name).append("=").append(settings.*flag.value ? "yes" : "no").append("\n");
  }
  text.append(DbrName).append("=").append(Cp866ToUtf8(settings.DbrDirectory)).append("\n");
  text.append(ExportName).append("=").append(ExportListText(settings.ExportFormats)).append("\n");

  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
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
