#include "util/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <set>

namespace zontal {

namespace {

// A batch keeps its temporary files open until it commits; beyond this many (or half the
// descriptor limit) it commits the ones it holds first.
constexpr size_t MaxOpenFiles = 1024;
// Up to this many files a batch syncs each file and directory by itself.
constexpr size_t FewFiles = 8;
constexpr std::string_view NameCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t SuffixLength = 6;
// What a batch puts between a file's name and the random suffix of its temporary file.
constexpr std::string_view TemporaryTag = ".zontal-";

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Copies what `from` holds after its position to `to`; 0 or the errno.
int CopyAll(int from, int to) {
  char chunk[1 << 14];
  for (;;) {
    ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (!WriteAll(to, std::string_view(chunk, static_cast<size_t>(n)))) return errno;
  }
}

// Opens an existing `path` for reading without waiting; -1 with `error` 0 when there is none.
int OpenExisting(const std::string& path, int& error) {
  error = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (error != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsNameCharacter(char c) {
  return NameCharacters.find(c) != std::string_view::npos;
}

// "NAME.zontal-XXXXXX": what a batch names its temporary files.
bool IsTemporaryName(std::string_view name) {
  const size_t tail = TemporaryTag.size() + SuffixLength;
  if (name.size() <= tail) return false;
  const std::string_view end = name.substr(name.size() - tail);
  if (!end.starts_with(TemporaryTag)) return false;
  for (char c : end.substr(TemporaryTag.size()))
    if (!IsNameCharacter(c)) return false;
  return true;
}

// The lock that a batch holds on each of its temporary files while it lives; a cleaner that
// gets it has proven the file dead.
bool LockFile(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

int ProbeExistingFile(const std::string& path, bool& exists) {
  int error = 0;
  int fd = OpenExisting(path, error);
  exists = fd >= 0;
  if (fd >= 0) ::close(fd);
  return error;
}

int MakeDirectory(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 || ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) {
    return 0;
  }
  return errno;
}

void RemoveDeadTemporaryFiles(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const int dir_fd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    if (!IsTemporaryName(e->d_name)) continue;
    const int fd = ::openat(dir_fd, e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    // A regular file still under that name, whose batch no longer holds its lock.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::fstatat(dir_fd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev && LockFile(fd)) {
      ::unlinkat(dir_fd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

DirectoryLock::DirectoryLock(const std::string& dir, const std::function<bool()>& waiting)
    : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  // Polled rather than blocking, so that the operator (a key, an end signal) can always end
  // the wait: a blocking flock is deaf to both.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (waiting && !waiting()) {
      gave_up_ = true;
      return;
    }
    const timespec tenth{0, 100'000'000};
    ::nanosleep(&tenth, nullptr);
  }
  held_ = true;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

FileBatch::FileBatch() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    max_open_ = std::clamp<size_t>(limit.rlim_cur / 2, 16, MaxOpenFiles);
  }
}

FileBatch::~FileBatch() {
  for (Pending& p : pending_) {
    ::close(p.fd);
    if (!p.temporary.empty()) ::unlink(p.temporary.c_str());
  }
  for (const FileSystem& f : file_systems_)
    ::close(f.fd);
}

int FileBatch::Probe(const std::string& path, bool& exists) {
  const int error = ProbeExistingFile(path, exists);
  probed_missing_ = error == 0 && !exists ? path : std::string();
  return error;
}

int FileBatch::Add(const FileEntry& entry) {
  int error = 0;
  // A file just probed and found missing is not looked for again (should one have come since,
  // its name is taken and the entry fails when it is placed).
  int old = -1;
  if (entry.Path != probed_missing_) old = OpenExisting(entry.Path, error);
  probed_missing_.clear();
  if (error != 0) return error;
  if (pending_.size() >= max_open_) Flush();

  Pending p{entry.Path, -1, {}, old >= 0, 0};
  const std::string dir = DirectoryOf(entry.Path);
  // An unnamed file, which nothing can leave behind; a named one where the file system has no
  // such files.
  p.fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (p.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    p.temporary = entry.Path + std::string(TemporaryTag) + "XXXXXX";
    p.fd = ::mkstemp(p.temporary.data());
    if (p.fd < 0) p.temporary.clear();
  }
  // Locked from the start, so that a cleaner never takes it for a dead batch's: the unnamed
  // file before it has a name; a named one just after it is made, and should a cleaner have
  // locked it first, it is given up. Where the file system has no locks, no cleaner removes it.
  struct stat info {};
  if (p.fd < 0) {
    error = errno;
  } else if (!LockFile(p.fd) && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL) {
    error = errno;
  } else if (::fstat(p.fd, &info) != 0) {
    error = errno;
  } else if ((info.st_mode & 07777) != 0644 && ::fchmod(p.fd, 0644) != 0) {
    // Made with the umask's bits (or as a private temporary file): 0644 whatever the umask.
    error = errno;
  } else if (entry.Policy == FilePolicy::Append && old >= 0) {
    error = CopyAll(old, p.fd);
  }
  if (error == 0 && !WriteAll(p.fd, entry.Content)) error = errno;
  if (old >= 0) ::close(old);
  if (error != 0) {
    if (p.fd >= 0) ::close(p.fd);
    if (!p.temporary.empty()) ::unlink(p.temporary.c_str());
    return error;
  }
  p.device = info.st_dev;
  pending_.push_back(std::move(p));
  return 0;
}

std::vector<int> FileBatch::Commit() {
  if (!pending_.empty()) Flush();
  // The renames not yet covered by a sync.
  if (!unsynced_.empty() && !SyncFileSystems()) {
    for (size_t i : unsynced_)
      results_[i] = errno;
  }
  unsynced_.clear();
  std::vector<int> results;
  results.swap(results_);
  return results;
}

std::string FileBatch::TemporaryName(const std::string& path) {
  if (names_ == 0) {
    names_ = static_cast<uint64_t>(::getpid()) * 2654435761u +
             static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  names_ = names_ * 6364136223846793005u + 1442695040888963407u;
  uint64_t seed = names_ >> 16;
  std::string name = path + std::string(TemporaryTag);
  for (size_t i = 0; i < SuffixLength; ++i) {
    name += NameCharacters[seed % NameCharacters.size()];
    seed /= NameCharacters.size();
  }
  return name;
}

namespace {

// Gives the unnamed file open as `fd` the name `name`; false, with errno, when it cannot
// (EEXIST when the name is taken).
bool LinkUnnamed(int fd, const std::string& name) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;  // no /proc
}

}  // namespace

int FileBatch::PlaceInto(Pending& p) {
  if (p.temporary.empty()) {
    // A file that did not exist gets its name at once, whole: nothing stands in its way.
    // (Should one have come since, it is not replaced unasked: a write error.)
    if (!p.existed) return LinkUnnamed(p.fd, p.path) ? 0 : errno;
    // Else the unnamed file gets a temporary name only now, just before the rename.
    for (int attempt = 0; p.temporary.empty() && attempt < 100; ++attempt) {
      std::string name = TemporaryName(p.path);
      if (LinkUnnamed(p.fd, name)) {
        p.temporary = std::move(name);
      } else if (errno != EEXIST) {
        return errno;
      }
    }
    if (p.temporary.empty()) return EEXIST;
  }
  if (::rename(p.temporary.c_str(), p.path.c_str()) != 0) {
    const int error = errno;
    ::unlink(p.temporary.c_str());
    return error;
  }
  p.temporary.clear();
  return 0;
}

bool FileBatch::SyncFileSystems() {
  for (const FileSystem& f : file_systems_)
    if (::syncfs(f.fd) != 0) return false;
  return true;
}

void FileBatch::Flush() {
  std::vector<int> errors(pending_.size(), 0);
  // A few files are synced one by one, with their directories. Many are synced together: the
  // file systems that hold them once before the renames (which covers the renames of the
  // previous flush too) and once after the last, rather than a sync (and a flush of the
  // disk's cache) for each file and each directory.
  const bool together = pending_.size() > FewFiles || !results_.empty();
  if (together) {
    for (const Pending& p : pending_) {
      bool known = false;
      for (const FileSystem& f : file_systems_)
        known = known || f.device == p.device;
      if (!known) file_systems_.push_back({p.device, ::fcntl(p.fd, F_DUPFD_CLOEXEC, 0)});
    }
    if (!SyncFileSystems()) {
      const int error = errno;
      std::fill(errors.begin(), errors.end(), error);
      for (size_t i : unsynced_)
        results_[i] = error;
    }
    unsynced_.clear();
  } else {
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (::fsync(pending_[i].fd) != 0 && errno != EINVAL) errors[i] = errno;
    }
  }
  std::set<std::string> dirs;
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    if (errors[i] == 0) errors[i] = PlaceInto(p);
    if (errors[i] != 0 && !p.temporary.empty()) ::unlink(p.temporary.c_str());
    ::close(p.fd);
    if (errors[i] != 0) continue;
    if (together) {
      unsynced_.push_back(results_.size() + i);
    } else {
      dirs.insert(DirectoryOf(p.path));
    }
  }
  // Each directory once: the renames in it survive a power cut.
  for (const std::string& dir : dirs) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (fd >= 0) ::close(fd);
    if (error == 0) continue;
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (errors[i] == 0 && DirectoryOf(pending_[i].path) == dir) errors[i] = error;
    }
  }
  results_.insert(results_.end(), errors.begin(), errors.end());
  pending_.clear();
}

}  // namespace zontal
