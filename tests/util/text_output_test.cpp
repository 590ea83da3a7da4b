#include "util/text_output.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/error_reporting.h"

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

  FileTextOutput missing((dir / "no" / "such.txt").string(), "\r\n");
  EXPECT_NE(missing.Error(), 0);
  missing.WriteLine("dropped");
  EXPECT_FALSE(missing.Close());

  FileTextOutput full("/dev/full", "\n");
  full.WriteLine("nothing fits");
  EXPECT_FALSE(full.Close());
  EXPECT_EQ(full.Error(), ENOSPC);
  std::filesystem::remove_all(dir);
}

TEST(OpenStdHandle, AcceptsOnlyTheStandardHandles) {
  EXPECT_NE(OpenStdHandle(1), nullptr);
  EXPECT_NE(OpenStdHandle(2), nullptr);
  EXPECT_EQ(OpenStdHandle(3), nullptr);
  EXPECT_EQ(OpenStdHandle(5), nullptr);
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
  chain.Run();
  EXPECT_EQ(errors.ErrorFile(), nullptr);
}

}  // namespace
}  // namespace zontal
