/*
 * Checks the exact text that WriteSounding makes of a SoundingRecord. Written sends a record into
 * a MemoryTextOutput and returns what arrived, so the expected strings fix column widths, blanks
 * and line ends as well as values. The header line comes first, then the shear lines, then the
 * level lines, and the header's line end is written even when no group is set. The last test uses
 * an output that fails at a chosen line end and expects WriteSounding to stop there by throwing
 * ProgramExit.
 */
#include <gtest/gtest.h>

#include "decode/decoder.h"
#include "util/error_reporting.h"

namespace zontal {
namespace {

std::string Written(const SoundingRecord& record, const std::string& line_end = "\n") {
  MemoryTextOutput out(line_end);
  WriteSounding(out, record);
  return out.Text();
}

SoundingLevel Level(uint16_t p, int16_t t, int16_t d, int16_t h, int16_t dir, int16_t speed,
                    uint8_t flags) {
  return SoundingLevel{p, t, d, h, dir, speed, flags};
}

TEST(ResultText, ANewRecordIsOneEmptyLine) {
  EXPECT_EQ(Written(SoundingRecord{}), "\n");
}

TEST(ResultText, HeaderLineNamesTheFullGroups) {
  SoundingRecord r;
  r.CloudGroup.Assign("856//");
  EXPECT_EQ(Written(r), "c856//\n");
  r.InstrumentGroup.Assign("42308");
  r.LaunchTimeGroup.Assign("82331");
  // The groups are assigned in another order than they are written: the output keeps i, t, c, and
  // an unset group leaves out its letter too.
  EXPECT_EQ(Written(r), "i42308t82331c856//\n");
}

TEST(ResultText, LevelLines) {
  // Temperatures are stored in tenths of a degree plus 1000: 947 gives (947 - 1000) / 10 = -5.3,
  // and 0 is a real -100.0. NoValue of either sign prints as a star.
  struct Case {
    SoundingLevel level;
    std::string line;
  } cases[] = {
      {Level(8500, 947, 21, 1490, 270, 15, lfStandard), " 850.0  -5.3  2.1  1490 270  15 P"},
      {Level(9870, 1124, 30, 152, NoValue, NoValue, lfSurface | lfSigTemp),
       " 987.0  12.4  3.0   152   *   * ST"},
      {Level(9870, 1124, 30, 152, 90, 5, lfSurface | lfSigTemp | lfSigWind),
       " 987.0  12.4  3.0   152  90   5 STW"},
      {Level(2500, NoValue, NoValue, NoValue, 275, 45, lfMaxWind),
       " 250.0     *    *     * 275  45 M"},
      {Level(2500, -NoValue, -NoValue, -NoValue, -NoValue, -NoValue, lfMaxWind),
       " 250.0     *    *     *   *   * M"},
      {Level(500, -5, 0, 20770, 360, 0, lfSigTemp), "  50.0 -100.5  0.0 20770 360   0 T"},
      {Level(10000, 0, 490, -12, 0, 100, lfStandard | lfTropopause | lfMaxWind),
       "1000.0 -100.0 49.0   -12   0 100 PRM"},
      {Level(100, 1000, 5, 31000, 5, 7, 63), "  10.0   0.0  0.5 31000   5   7 SPTWRM"},
  };
  for (const auto& c : cases) {
    SoundingRecord r;
    r.LevelCount = 1;
    r.Level(1) = c.level;
    // The leading line break is the header line, empty because no group is set.
    EXPECT_EQ(Written(r), "\n" + c.line + "\n");
  }
}

TEST(ResultText, ShearLinesStandBeforeTheLevelsWithoutSeparators) {
  SoundingRecord r;
  r.ShearCount = 2;
  r.Shear(1) = WindShear{2500, 10, NoValue};
  r.Shear(2) = WindShear{2130, 18, 12};
  r.LevelCount = 1;
  r.Level(1) = Level(2500, NoValue, NoValue, NoValue, 275, 45, lfMaxWind);
  // A missing shear value gets no star: 10 and 9999 take four places each and run together as
  // 109999.
  EXPECT_EQ(Written(r, "\r\n"),
            "\r\n"
            " 250.0  109999\r\n"
            " 213.0  18  12\r\n"
            " 250.0     *    *     * 275  45 M\r\n");
}

// An output that fails from its n-th line end on.
struct FailingOutput : TextOutput {
  explicit FailingOutput(int n) : lines_left(n) {}
  void Write(std::string_view) override {}
  void EndLine() override { --lines_left; }
  int Error() const override { return lines_left <= 0 ? 28 : 0; }
  int lines_left;
};

TEST(ResultText, AFailedWriteEndsTheProgramWithItsErrorNumber) {
  SoundingRecord r;
  r.LevelCount = 2;
  r.Level(1) = Level(8500, 947, 21, 1490, 270, 15, lfStandard);
  r.Level(2) = Level(7000, 947, 21, 3000, 270, 15, lfStandard);
  for (int failing_line : {1, 3}) {
    FailingOutput out(failing_line);
    try {
      WriteSounding(out, r);
      ADD_FAILURE() << "no exit";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.code, 28);
      EXPECT_EQ(out.lines_left, 0);  // nothing written after the failure
    }
  }
}

}  // namespace
}  // namespace zontal
