// Files replaced durably as one batch: every file of the batch is written to a temporary file
// in its own directory (an unnamed one where the file system allows), all of them are synced
// in one pass, renamed over their names, and each directory is synced once. A file on disk is
// always its old or its new content, never part of one; once Commit reports it written, it
// survives a power cut.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zontal {

enum class FilePolicy : uint8_t {
  Replace,  // the content replaces the file (or makes it)
  Append,   // the content follows the file's old content (or makes it)
};

struct FileEntry {
  std::string Path;
  std::string_view Content;
  FilePolicy Policy = FilePolicy::Replace;
};

// Whether `path` names an existing file that may be read and replaced: 0 with `exists` false
// when there is none, 0 with `exists` true for a regular file (a symbolic link to one
// included), else the reason as an errno: EISDIR for a directory, EINVAL for a pipe or a
// device, or what opening it gave (ENXIO for a socket). Never blocks (a pipe is opened without
// waiting).
int ProbeExistingFile(const std::string& path, bool& exists);

// Removes from `dir` the temporary files that a batch killed before its rename left there:
// only regular files named as a batch names them (`NAME.zontal-XXXXXX`) and no longer locked
// (a batch holds an flock on each of its temporary files while it lives, so the lock proves a
// file dead; a file system without locks keeps them). Other files are never touched.
void RemoveDeadTemporaryFiles(const std::string& dir);

// Makes `dir` unless it exists: 0, or the errno when it neither exists nor can be made.
int MakeDirectory(const std::string& dir);

// An exclusive advisory lock (flock) on a directory, held while the object lives, that
// serialises the batches of several processes writing below it.
class DirectoryLock {
 public:
  // Takes the lock. While another process holds it, calls `waiting` at once and then about
  // every tenth of a second; when `waiting` returns false the wait is given up (GaveUp()).
  DirectoryLock(const std::string& dir, const std::function<bool()>& waiting);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // False when the directory cannot be opened or the file system gives no locks there; then
  // nothing is serialised (and nothing may be proven dead).
  bool Held() const { return held_; }
  // The wait for another process was given up: the lock is not held, and nothing may be
  // written under it.
  bool GaveUp() const { return gave_up_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  bool gave_up_ = false;
};

class FileBatch {
 public:
  FileBatch();
  // Drops what was added and not committed: the old files stay as they were.
  ~FileBatch();
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // ProbeExistingFile for a file about to be added; when it finds none, the next Add of that
  // path does not look for it again.
  int Probe(const std::string& path, bool& exists);
  // Writes the entry to a temporary file beside its path (after a copy of the old file for
  // Append); the old file is not touched. Returns 0, or the errno of the failure (an existing
  // file that is not a regular one: see ProbeExistingFile); then nothing of it is left.
  int Add(const FileEntry& entry);
  // Syncs, renames and syncs the directories of every entry added (Add gave 0) since the last
  // Commit. Returns for each of them, in the order added, 0 when it is written or the errno of
  // its failure; a failed entry leaves its old file as it was.
  std::vector<int> Commit();

 private:
  struct Pending {
    std::string path;
    int fd = -1;
    std::string temporary;  // a named temporary file, where no unnamed one could be made
    bool existed = false;   // the file existed when the entry was added
    dev_t device = 0;       // the file system that holds it
  };

  struct FileSystem {
    dev_t device;
    int fd;  // a descriptor on it, for syncfs
  };

  // Syncs and renames the pending entries, their results into results_.
  void Flush();
  // Syncs every file system of the batch; false, with errno, on a failure or a write-back
  // error.
  bool SyncFileSystems();
  int PlaceInto(Pending& p);
  std::string TemporaryName(const std::string& path);

  std::vector<Pending> pending_;
  std::vector<int> results_;
  std::vector<size_t> unsynced_;  // entries of results_ renamed since the last sync
  std::vector<FileSystem> file_systems_;
  size_t max_open_ = 1024;
  uint64_t names_ = 0;          // draws the temporary names
  std::string probed_missing_;  // the path that Probe found missing just before
};

}  // namespace zontal
