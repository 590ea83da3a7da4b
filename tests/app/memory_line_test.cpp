// The memory line's figures from /proc/meminfo and their form.
#include <gtest/gtest.h>

#include "app/memory_line.h"

namespace zontal {
namespace {

TEST(MemoryLine, FiguresFromMeminfo) {
  MemoryFigures f;
  ASSERT_TRUE(
      ParseMemInfo("MemTotal:       16316412 kB\n"
                   "MemFree:         1234567 kB\n"
                   "MemAvailable:    9876543 kB\n"
                   "Buffers:          345678 kB\n",
                   f));
  EXPECT_EQ(f.Available, 9876543ull * 1024);
  EXPECT_EQ(f.Free, 1234567ull * 1024);
  EXPECT_FALSE(f.Low);
  EXPECT_EQ(MemoryLine(f), "10113580032/ 1264196608/FALSE");

  // Low once available memory is below the reserve.
  ASSERT_TRUE(ParseMemInfo("MemFree: 1000 kB\nMemAvailable: 32767 kB\n", f));
  EXPECT_TRUE(f.Low);
  EXPECT_EQ(MemoryLine(f), "33553408/ 1024000/TRUE");
  ASSERT_TRUE(ParseMemInfo("MemFree: 1000 kB\nMemAvailable: 32768 kB\n", f));
  EXPECT_FALSE(f.Low);

  // A field is found only at the start of a line, with a number.
  EXPECT_FALSE(ParseMemInfo("MemFree: 1000 kB\n", f));
  EXPECT_FALSE(ParseMemInfo("XMemAvailable: 5 kB\nMemFree: 1 kB\n", f));
  EXPECT_FALSE(ParseMemInfo("MemAvailable: kB\nMemFree: 1 kB\n", f));
  EXPECT_FALSE(ParseMemInfo("", f));
}

}  // namespace
}  // namespace zontal
