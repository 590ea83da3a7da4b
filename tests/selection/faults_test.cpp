// Faults that strike the telegram file while a selection run reads it: the file disappears, is
// cut short, or becomes unreadable. The file is larger than the reader's buffer and the fault is
// made after the first telegram has been decoded, so that a later read meets it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "selection/run_fixture.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

// Galeão's part A, some 100 KB of group lines outside any telegram (passed over without a
// question), then its part B.
std::string LongFile() {
  std::string text(GaleaoA);
  for (int i = 0; i < 3000; ++i)
    text += "12345 67890 12345 67890 12345 67890\n";
  return text + std::string(GaleaoB);
}

// A fault-free run over `text`.
struct CleanRun {
  explicit CleanRun(const std::string& text) {
    f.Open(text);
    f.RunToEnd();
  }
  std::string Result() const { return f.ResultFile("83746/26111100.TXT"); }
  RunFixture f;
};

std::string ResultOf(const std::string& text) {
  return CleanRun(text).Result();
}

// The descriptor open on `path`, -1 when none.
int DescriptorOf(const std::string& path) {
  const std::filesystem::path target = std::filesystem::canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == target) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// Runs over LongFile() with `fault` made at the tenth stop check, when part A is done.
struct FaultyRun {
  template <class Fault>
  explicit FaultyRun(Fault fault) {
    f.Open(LongFile());
    f.op.on_poll = [&, fault](int polls) {
      if (polls == 10) fault(f.dir / "TLG/T.TXT");
    };
    f.RunToEnd();
  }
  RunFixture f;
};

const std::string Term = "term 11/11/2026 00 -> yes";
const std::string Save = "box: Сохранить срок? |^C11/11/26-00:1 -> Yes";
const std::string FileDone = "box: ^CT.TXT|^CФайл весь!  -> Yes";

TEST(TelegramFileFaults, FileRemovedDuringTheRunIsReadToItsEnd) {
  FaultyRun r([](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); });
  CleanRun clean(LongFile());
  EXPECT_EQ(r.f.op.log, clean.f.op.log);
  EXPECT_TRUE(r.f.run->ReachedEnd());
  EXPECT_EQ(r.f.ResultFile("83746/26111100.TXT"), clean.Result());
}

TEST(TelegramFileFaults, FileCutShortDuringTheRunEndsWhereItNowEnds) {
  FaultyRun r([](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 100), 0); });
  EXPECT_EQ(r.f.op.log, (Strings{Term, FileDone, Save}));
  EXPECT_TRUE(r.f.run->ReachedEnd());
  EXPECT_EQ(r.f.ResultFile("83746/26111100.TXT"), ResultOf(std::string(GaleaoA)));
}

TEST(TelegramFileFaults, FileThatBecomesUnreadableKeepsWhatWasDecoded) {
  // The reader's descriptor comes to stand for a directory: the next read fails.
  FaultyRun r([](const std::string& path) {
    int fd = DescriptorOf(path);
    ASSERT_GE(fd, 0);
    int dir = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::dup2(dir, fd), fd);
    ::close(dir);
  });
  // "Сбой чтения " first; the terms decoded before are offered for saving, not dropped.
  EXPECT_EQ(r.f.op.log, (Strings{Term, "box: Сбой чтения T.TXT -> Yes", Save}));
  EXPECT_FALSE(r.f.run->ReachedEnd());
  EXPECT_FALSE(r.f.run->DataPresent());
  EXPECT_FALSE(r.f.run->FileOpen());
  EXPECT_EQ(r.f.ResultFile("83746/26111100.TXT"), ResultOf(std::string(GaleaoA)));
}

}  // namespace
}  // namespace zontal
