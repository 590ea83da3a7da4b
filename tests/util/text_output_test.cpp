#include "ports/text_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "util/cp866.h"
#include "util/error_reporting.h"
#include "util/locale_text.h"

namespace zontal {
namespace {

TEST(TextOutput, FileWritesCrLfAndReportsFailures) {
  auto dir = std::filesystem::temp_directory_path() / ("zontal-out-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "a.txt").string();
  {
    FileTextOutput out(path, "\r\n");
    out.Write("15/03/96-12");
    out.EndLine();
    out.WriteLine("x");
    EXPECT_TRUE(out.Close());
  }
  {
    FileTextOutput out(path, "\r\n", /*append=*/true);
    out.WriteLine("y");
    EXPECT_TRUE(out.Close());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "15/03/96-12\r\nx\r\ny\r\n");

  // The directory "no" is never made, so opening fails. The error shows right after construction,
  // a later write is tolerated, and Close still reports the failure.
  FileTextOutput missing((dir / "no" / "such.txt").string(), "\r\n");
  EXPECT_NE(missing.Error(), 0);
  missing.WriteLine("dropped");
  EXPECT_FALSE(missing.Close());

  // Linux opens /dev/full normally but fails each write with ENOSPC, so the error comes from
  // writing, and Error must still give it after Close.
  FileTextOutput full("/dev/full", "\n");
  full.WriteLine("nothing fits");
  EXPECT_FALSE(full.Close());
  EXPECT_EQ(full.Error(), ENOSPC);
  std::filesystem::remove_all(dir);
}

TEST(TextOutput, FileKeepsEveryByteAcrossItsBuffer) {
  // Lines of every length from 0 to 99, ended by a line of 70000 characters and then pieces,
  // so that the held text is written out many times, once in the middle of a line.
  auto dir = std::filesystem::temp_directory_path() / ("zontal-buf-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "b.txt").string();
  std::string expected;
  {
    FileTextOutput out(path, "\r\n");
    for (int i = 0; i < 3000; ++i) {
      const std::string line(static_cast<size_t>(i % 100), static_cast<char>('a' + i % 26));
      out.WriteLine(line);
      expected += line + "\r\n";
    }
    const std::string long_line(70000, 'L');
    out.WriteLine(long_line);
    out.Write("x");
    out.Write("");
    out.EndLine();
    expected += long_line + "\r\nx\r\n";
    EXPECT_TRUE(out.Close());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), expected);
  std::filesystem::remove_all(dir);
}

TEST(TextOutput, ALargeFileIsWrittenWhole) {
  // More than the 8 MB after which the writing on to the disk is started before the sync.
  auto dir = std::filesystem::temp_directory_path() / ("zontal-big-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "c.txt").string();
  std::string expected;
  {
    FileTextOutput out(path, "\n");
    for (int i = 0; i < 180000; ++i) {
      // The 180000 lines come to 10148890 bytes, above the 9437184 that the assertion below
      // demands.
      const std::string line = std::to_string(i) + std::string(50, static_cast<char>('A' + i % 26));
      out.WriteLine(line);
      expected += line + "\n";
    }
    EXPECT_TRUE(out.Close());
  }
  ASSERT_GT(expected.size(), size_t{9} << 20);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of some 10 MB.
  EXPECT_TRUE(text.str() == expected);
  std::filesystem::remove_all(dir);
}

// The writes that reached the other end of a packet socket, one string each.
std::vector<std::string> Packets(int fd) {
  std::vector<std::string> packets;
  char data[512];
  for (ssize_t n; (n = ::recv(fd, data, sizeof data, MSG_DONTWAIT)) > 0;)
    packets.emplace_back(data, static_cast<size_t>(n));
  return packets;
}

TEST(TextOutput, UnbufferedWritesEachLineInOneWrite) {
  // A packet socket keeps every write apart.
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  {
    FdTextOutput out(fds[0], "\n", /*unbuffered=*/true);
    out.WriteLine("Ошибка"_cp);
    RecodedOutput utf8(out, "UTF-8");
    utf8.WriteLine("Ошибка"_cp);
    out.Write("* ");  // a piece without a line end goes at once
    EXPECT_EQ(Packets(fds[1]),
              (std::vector<std::string>{std::string("Ошибка"_cp) + "\n", "Ошибка\n", "* "}));
  }
  {
    // Buffered, nothing goes before the flush, then all in one write.
    FdTextOutput out(fds[0], "\n");
    out.WriteLine("a");
    out.Write("b");
    out.EndLine();
    EXPECT_TRUE(Packets(fds[1]).empty());
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Packets(fds[1]), (std::vector<std::string>{"a\nb\n"}));
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(OpenStdHandle, AcceptsOnlyTheStandardHandles) {
  EXPECT_NE(OpenStdHandle(1), nullptr);
  EXPECT_NE(OpenStdHandle(2), nullptr);
  EXPECT_EQ(OpenStdHandle(3), nullptr);
  EXPECT_EQ(OpenStdHandle(5), nullptr);
  // Whether descriptor 4 is open depends on how the test was started, so fcntl supplies the
  // expected answer.
  EXPECT_EQ(OpenStdHandle(4) != nullptr, ::fcntl(4, F_GETFD) >= 0);
}

TEST(ExitChain, RunsLastInFirstOut) {
  std::string order;
  {
    ExitChain chain;
    chain.Push([&] { order += "a"; });
    chain.Push([&] { order += "b"; });
  }
  EXPECT_EQ(order, "ba");
}

TEST(ErrorReporter, FatalErrorWritesMessageAndEnds) {
  ExitChain chain;
  ErrorReporter errors;
  errors.Init(chain);
  ASSERT_NE(errors.ErrorFile(), nullptr);
  try {
    errors.FatalError("");
    FAIL();
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.code, 333);
  }
  // Run by hand while errors still exists, since errors is destroyed before chain.
  chain.Run();
  EXPECT_EQ(errors.ErrorFile(), nullptr);
}

}  // namespace
}  // namespace zontal
