#include "util/file_batch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "selection/temp_dir.h"

namespace zontal {
namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Batches small and large (a sync each, the file systems together, and more files than a batch
// keeps open at once, so that it puts them in place in several rounds): every file replaced
// or appended to as asked, nothing else left in the directories.
TEST(FileBatch, EveryEntryIsWrittenAsAsked) {
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  for (int count : {1, 8, 9, 100}) {
    rlimit small = saved;
    small.rlim_cur = 64;  // a batch keeps at most 32 open
    setrlimit(RLIMIT_NOFILE, &small);
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      const std::string path =
          dir / ("d" + std::to_string(i % 3) + "/" + std::to_string(i) + ".TXT");
      // Write takes a path relative to the directory, so the prefix and its slash are cut off. A
      // file removed again below leaves its directory behind, which Add needs: a missing one is
      // ENOENT.
      dir.Write(path.substr(dir.Path().string().size() + 1), i % 2 ? "old\r\n" : "");
      if (i % 4 == 0) std::filesystem::remove(path);  // some are new
      paths.push_back(path);
    }
    // Sized once, before the batch exists, so the strings passed to Add do not move until Commit
    // is done.
    std::vector<std::string> contents(count);
    {
      FileBatch batch;
      for (int i = 0; i < count; ++i) {
        contents[i] = "new " + std::to_string(i) + "\r\n";
        ASSERT_EQ(
            batch.Add({paths[i], contents[i], i % 2 ? FilePolicy::Append : FilePolicy::Replace}),
            0);
      }
      EXPECT_EQ(batch.Commit(), std::vector<int>(count, 0)) << count;
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    for (int i = 0; i < count; ++i) {
      // Entry 1 was old and is appended to, so its old text stays in front; 0 is new and 2 was
      // empty, so both hold the new text alone.
      const bool appended = i % 2 == 1 && i % 4 != 0;
      EXPECT_EQ(TempDir::Read(paths[i]), (appended ? "old\r\n" : "") + contents[i]) << i;
      struct stat info {};
      ASSERT_EQ(stat(paths[i].c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0644u);
    }
    size_t files = 0;
    // With a count of 1 only d0 exists, and listing a missing directory throws.
    for (int d = 0; d < 3 && d < count; ++d)
      files += Names(dir / ("d" + std::to_string(d))).size();
    EXPECT_EQ(files, static_cast<size_t>(count)) << "temporary files left";
  }
}

TEST(FileBatch, AFailedEntryLeavesItsOldFileAndTheOthersAreWritten) {
  TempDir dir;
  const std::string good = dir.Write("a/1.TXT", "old\r\n");
  const std::string in_the_way = dir / "a/2.TXT";
  std::filesystem::create_directory(in_the_way);
  FileBatch batch;
  EXPECT_EQ(batch.Add({in_the_way, "x", FilePolicy::Replace}), EISDIR);
  EXPECT_EQ(batch.Add({dir / "missing/3.TXT", "x", FilePolicy::Replace}), ENOENT);
  EXPECT_EQ(batch.Add({good, "new\r\n", FilePolicy::Append}), 0);
  // Refused entries take no place in the result: of three added, one was accepted.
  EXPECT_EQ(batch.Commit(), std::vector<int>{0});
  EXPECT_EQ(TempDir::Read(good), "old\r\nnew\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(in_the_way));
}

// A file probed missing that comes before the commit is not replaced unasked; a strict umask
// still gives every file 0644.
TEST(FileBatch, AProbedMissingFileThatComesIsNotReplaced) {
  TempDir dir;
  const std::string late = dir / "a/1.TXT";
  const std::string other = dir / "a/2.TXT";
  std::filesystem::create_directories(dir / "a");
  const mode_t saved = umask(077);
  FileBatch batch;
  bool exists = true;
  ASSERT_EQ(batch.Probe(late, exists), 0);
  EXPECT_FALSE(exists);
  dir.Write("a/1.TXT", "theirs\r\n");
  EXPECT_EQ(batch.Add({late, "ours\r\n", FilePolicy::Replace}), 0);
  EXPECT_EQ(batch.Add({other, "new\r\n", FilePolicy::Replace}), 0);
  EXPECT_EQ(batch.Commit(), (std::vector<int>{EEXIST, 0}));
  umask(saved);
  EXPECT_EQ(TempDir::Read(late), "theirs\r\n");
  EXPECT_EQ(TempDir::Read(other), "new\r\n");
  struct stat info {};
  ASSERT_EQ(stat(other.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(Names(dir / "a"), (std::vector<std::string>{"1.TXT", "2.TXT"}));
}

TEST(FileBatch, WhatIsNotCommittedLeavesNothing) {
  TempDir dir;
  const std::string path = dir.Write("a/1.TXT", "old\r\n");
  {
    FileBatch batch;
    EXPECT_EQ(batch.Add({path, "new\r\n", FilePolicy::Replace}), 0);
  }
  EXPECT_EQ(TempDir::Read(path), "old\r\n");
  EXPECT_EQ(Names(dir / "a"), std::vector<std::string>{"1.TXT"});
}

TEST(FileBatch, DeadTemporaryFilesAreTheBatchesOwnOnly) {
  // Only a regular file named as a batch names its temporary files and locked by none is
  // removed; the operator's files of any name stay, and so do a live batch's (it holds the
  // lock), a link and a directory of that name.
  TempDir dir;
  const std::vector<std::string> kept = {
      "26111100.TXT",        "26111100.TXT.backup",       "26111100.csv.before",
      "26111200.TXT.orig00", "26111100.TXT.a1B2c3",       "NOTES.TXT.a1B2c3",
      "26111100.TXT.bak",    "26111100.TXT.zontal-a1B2c", "26111100.TXT.zontal-LIVE00",
      "link.zontal-a1B2c3",  "subdir.zontal-a1B2c3",      ".zontal-a1B2c3"};
  for (const std::string& name : kept) {
    if (name.starts_with("link") || name.starts_with("subdir")) continue;
    dir.Write("s/" + name, "x");
  }
  for (const char* name : {"26111100.TXT.zontal-a1B2c3", "26111100.csv.zontal-Zz09Aa",
                           "83746-26111100.svg.zontal-000000"}) {
    dir.Write(std::string("s/") + name, "x");
  }
  const std::filesystem::path s = dir / "s";
  std::filesystem::create_symlink(s / "26111100.TXT", s / "link.zontal-a1B2c3");
  std::filesystem::create_directory(s / "subdir.zontal-a1B2c3");
  const int live = ::open((s / "26111100.TXT.zontal-LIVE00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  RemoveDeadTemporaryFiles(s);
  ::close(live);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(s), expected);
}

}  // namespace
}  // namespace zontal
