// PILOT reports in a selection run with the bulletin setting: named and counted as TEMP parts
// are, their NIL forms reported, their winds in the result file whatever the order of arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "selection/run_fixture.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

// The heading follows the start sequence directly, and each report line brings its own line break
// in front, so nothing but \x03 ends the last line. Results can be joined into one file of several
// bulletins, as the first test does in both orders.
std::string Bulletin(std::string_view heading, const Strings& lines) {
  std::string bytes = "\x01\r\r\n221 \r\r\n";
  bytes += heading;
  for (const std::string& line : lines)
    bytes += "\r\r\n" + line;
  return bytes + "\x03";
}

// Group 63001 gives day and hour with 50 added to the day because winds are in knots: 63 - 50 =
// 13, hour 00. This matches the 13/7/2022 that PilotRun passes as today.
const Strings KeyWestA = {"TTAA 63001 72201 99014 32259 11504 00140 30057 11506 92829 23858",
                          "10504 85563 18256 11506 70204 09457 11011 50592 06166 12516 40763",
                          "17358 14017 30973 31559 14017 25100 41137 15515 20247 53744 18012",
                          "15425 67158 15021 10665 69766 10523 88107 74959 11017 77999 31313",
                          "44108 82302="};
// The first six lines are one report, ended by "=", and the last two are separate NIL reports; the
// second test relies on this split. Slashes in a height group mean fewer winds follow: 94367 has
// three, 9489/ two and 938// one, which adds up to 40.
const Strings KeyWestPilot = {"PPBB 63008 72201 90/12 11504 11507 08005 90346 12004 10004 10506",
                              "90789 09004 12004 09005 91023 12010 11508 11011 91468 11515 12514",
                              "14014 919// 14016 92045 12016 11510 14015 9268/ 14016 16016 93013",
                              "13522 16017 11517 93456 11018 13515 13514 938// 19521 94367 16014",
                              "18018 15017 9489/ 15521 10515 95012 11516 11525 07518 95345 10021",
                              "11017 09534 956// 10524=",
                              "PPBB 72213 NIL=",
                              "PPAA 6300/ 72381 NIL="};

struct PilotRun {
  PilotRun(bool bulletins, const std::string& bytes)
      : f(EncodeDayNumber(13, 7, 2022), 2310, GtsStations()) {
    f.settings.Bulletins = bulletins;
    f.Open(bytes);
    f.RunToEnd(/*keep_faulty=*/true);
  }
  bool Logged(std::string_view line) const {
    return f.ProtocolUtf8().find(line) != std::string::npos;
  }
  RunFixture f;
};

TEST(PilotRun, NamedCountedAndJoinedInEitherOrder) {
  const std::string temp = Bulletin("USUS50 KWBC 130000", KeyWestA);
  const std::string pilot = Bulletin("UPUS50 KWBC 130000", KeyWestPilot);
  std::string first_result;
  for (const bool pilot_first : {false, true}) {
    SCOPED_TRACE(pilot_first);
    PilotRun run(true, pilot_first ? pilot + temp : temp + pilot);
    const RunCounts& n = run.f.run->Counts();
    EXPECT_EQ(n.PilotReports, 1);
    EXPECT_EQ(n.PilotLevels, 38);  // of its 40 winds: the surface is part A's, one is above it
    EXPECT_EQ(n.NilReports, 2);
    EXPECT_EQ(n.Clean, 2);
    EXPECT_TRUE(run.Logged("1 72201 KEY WEST/INT. PPBB 13/7/2022- 00:1\n"));
    EXPECT_TRUE(run.Logged("Причина не указана   NIL WAYCROSS WARE CO AP PPBB 13/7/2022- 00\n"));
    EXPECT_TRUE(run.Logged("Причина не указана   NIL EDWARDS AFB PPAA 13/7/2022- 00\n"));
    // Only the term and the boxes at the end of the file.
    EXPECT_EQ(run.f.op.log.size(), 3u) << run.f.op.log.back();
    const std::string result = run.f.ResultFile("72201/22071300.TXT");
    // This line needs both reports. The third height group, 90346, puts wind 10004 at 4000 ft, or
    // 1200 m in the code's 300 m steps. Log-pressure interpolation between part A's 925 hPa at 829
    // m and 850 hPa at 1563 m gives 886.3 there, and 4 knots is about 2 m/s.
    EXPECT_NE(result.find(" 886.3     *    *     * 100   2 W\r\n"), std::string::npos);
    if (first_result.empty()) {
      first_result = result;
    } else {
      // The second pass, with the PILOT bulletin first, must give the same bytes as the first
      // pass.
      EXPECT_EQ(result, first_result);
    }
  }
}

TEST(PilotRun, WithoutTheSettingAPilotReportIsNoTelegramToDecode) {
  std::string bytes;
  for (const std::string& line : KeyWestA)
    bytes += line + "\n";
  // Only the six lines of the wind report are taken, without the NIL forms, so exactly one fault
  // and one editor stop are expected.
  for (size_t i = 0; i < 6; ++i)
    bytes += KeyWestPilot[i] + "\n";
  PilotRun run(false, bytes);
  EXPECT_EQ(run.f.run->Counts().PilotReports, 0);
  EXPECT_EQ(run.f.run->Counts().Faulty, 1);
  EXPECT_EQ(std::count(run.f.op.log.begin(), run.f.op.log.end(), "editor faults"), 1);
}

}  // namespace
}  // namespace zontal
