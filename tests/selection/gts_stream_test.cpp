// The GTS half day of tests/data/gts as received (SOH ... ETX, CR CR LF, the channel sequence
// line), its cases taken from that file, run with its own stations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "selection/run_fixture.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

// One bulletin as the receiver writes it: SOH, the channel sequence line with its trailing
// blank, the abbreviated heading, the lines ended by CR CR LF, ETX right after the last "=".
std::string Received(std::string_view heading, const Strings& lines) {
  std::string bytes = "\x01\r\r\n221 \r\r\n";
  bytes += heading;
  for (const std::string& line : lines)
    bytes += "\r\r\n" + line;
  return bytes + "\x03";
}

struct GtsRun {
  explicit GtsRun(bool bulletins, const std::string& bytes)
      : f(EncodeDayNumber(13, 7, 2022), 2310, GtsStations()) {
    f.settings.Bulletins = bulletins;
    f.Open(bytes);
    f.RunToEnd(/*keep_faulty=*/true);
  }
  int Asked(std::string_view what) const {
    return static_cast<int>(
        std::count_if(f.op.log.begin(), f.op.log.end(),
                      [&](const std::string& l) { return l.starts_with(what); }));
  }
  RunFixture f;
};

const Strings Quillayute = {"TTAA 63001 72797 99010 17657 23006 00139 15250 29014 92793 08806",
                            "33017 85501 12271 22513 70110 05467 22036 50577 11573 22551 40744",
                            "24966 22556 30946 40162 22566 25068 48964 22570 20213 54568 22570",
                            "15397 53380 22562 10657 55581 22032 88208 54766 23073 77183 22575",
                            "40516 31313 42408 82305="};

TEST(GtsStream, TheLastLineOfABulletinIsNoDoubt) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  Strings nil_last = Quillayute;
  nil_last.push_back("TTAA 78073 NIL=");
  const Case cases[] = {
      {"a telegram last", Received("USUS50 KWBC 130000 RRA", Quillayute)},
      {"a NIL report last", Received("USUS50 KWBC 130000 RRA", nil_last)},
      {"two bulletins", Received("USUS50 KWBC 130000 RRA", Quillayute) +
                            Received("USUS50 KWBC 130000 RRB", Quillayute)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool bulletins : {true, false}) {
      SCOPED_TRACE(bulletins);
      const GtsRun r(bulletins, c.bytes);
      if (bulletins) {
        EXPECT_EQ(r.Asked("doubt"), 0) << ::testing::PrintToString(r.f.op.log);
        EXPECT_EQ(r.f.run->Counts().Faulty, 0) << r.f.ProtocolUtf8();
      } else {
        EXPECT_GT(r.Asked("doubt"), 0);
      }
    }
  }
}

// Parts that hold no level: one NIL line each, as a NIL report gets, and no editor.
TEST(GtsStream, APartWithoutALevelIsReportedAsNil) {
  const std::string bytes =
      Received("USUS50 KWBC 130000 RRA", {"TTAA 6300/ 72501 51515 10159="}) +
      Received("UKUS50 KWBC 130000 RRA", {"TTBB 63008 72501 51515 10159="}) +
      Received("UEUS50 KWBC 130000 RRA", {"TTCC 6300/ 76225 88999 77999 31313 73508 82302="}) +
      Received("UGUS50 KWBC 130000 RRA", {"TTDD 6300/ 72403 51515 10145="});
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    const GtsRun r(bulletins, bytes);
    if (bulletins) {
      EXPECT_EQ(r.Asked("editor"), 0);
      EXPECT_EQ(r.f.run->Counts().Started, 0);
      EXPECT_EQ(r.f.run->Counts().NilReports, 4);
      const std::string protocol = r.f.ProtocolUtf8();
      for (const char* line : {"Часть без уровней    NIL UPTON TTAA 13/7/2022- 00\n",
                               "Часть без уровней    NIL UPTON TTBB 13/7/2022- 00\n",
                               "Часть без уровней    NIL CHIHUAHUA TTCC 13/7/2022- 00\n",
                               "Часть без уровней    NIL STERLING TTDD 13/7/2022- 00\n"}) {
        EXPECT_NE(protocol.find(line), std::string::npos) << line << protocol;
      }
    } else {
      // Without it the ETX leaves each a doubtful heading line.
      EXPECT_EQ(r.f.run->Counts().NilReports, 0);
      EXPECT_EQ(r.f.ProtocolUtf8().find("Часть без уровней"), std::string::npos);
    }
  }
}

// The lines of the Protocol that are no NIL line, the bells dropped.
Strings ProtocolLines(const RunFixture& f) {
  Strings lines;
  std::string line;
  for (char c : f.ProtocolUtf8()) {
    if (c == '\n') {
      if (line.find(" NIL ") == std::string::npos) lines.push_back(line);
      line.clear();
    } else if (c != '\a') {
      line += c;
    }
  }
  return lines;
}

// Key West's part A as three bulletins of that day carry it (the first and its two
// retransmissions), lines broken as each bulletin breaks them.
TEST(GtsStream, ARetransmittedReportIsPassedOver) {
  const Strings first = {"TTAA 63001 72201 99014 32259 11504 00140 30057 11506 92829 23858",
                         "10504 85563 18256 11506 70204 09457 11011 50592 06166 12516 88999",
                         "77999="};
  const Strings again = {"TTAA 63001 72201 99014 32259 11504 00140 30057 11506",
                         "92829 23858 10504 85563 18256 11506 70204 09457 11011 50592",
                         "06166 12516 88999 77999="};
  Strings changed = again;
  changed[2] = "06166 12517 88999 77999=";  // 500 hPa wind 125 degrees 17 knots
  const std::string bytes =
      Received("USUS50 KWBC 130000", first) + Received("USUS50 KWBC 130000 RRA", again) +
      Received("USUS50 KWBC 130000 RRB", again) + Received("USUS50 KWBC 130000 RRC", changed);
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    const GtsRun r(bulletins, bytes);
    if (!bulletins) {
      EXPECT_EQ(r.f.run->Counts().Repeats, 0);
      continue;
    }
    EXPECT_EQ(r.f.run->Counts().Repeats, 2);
    EXPECT_EQ(r.f.run->Counts().Clean, 2);  // the first and the changed report
    EXPECT_EQ(ProtocolLines(r.f), (Strings{"1 72201 KEY WEST/INT. TTAA 13/7/2022- 00:1",
                                           "1 72201 KEY WEST/INT. TTAA 13/7/2022- 00:1",
                                           "Повтор принятой телеграммы: пропущена",
                                           "1 72201 KEY WEST/INT. TTAA 13/7/2022- 00:1",
                                           "Повтор принятой телеграммы: пропущена",
                                           "1 72201 KEY WEST/INT. TTAA 13/7/2022- 00:1"}));
    // The changed report is decoded; one knot more is within one step and asks nothing.
    EXPECT_EQ(r.Asked("box:"), 2);  // the end of the file and the save question
  }
}

// Pago Pago's part A and its correction (CCA): the corrected report's levels are taken without
// a question, here with one temperature changed to show it.
TEST(GtsStream, ACorrectedReportReplacesTheEarlierOne) {
  const Strings earlier = {"TTAA 63004 91765 99013 28856 11014 00119 26256 09013 92800 19820",
                           "08520 85527 18661 12517 70167 09262 07525 50587 07172 10517 40757",
                           "18783 11507 88999 77999 31313 58208 82302 51515 10159 10164 00005",
                           "10194 09017 08020="};
  const Strings correction = {"TTAA 63001 91765 99013 28856 11014 00119 26256 09013 92800 19820",
                              "08520 85527 18461 12517 70167 09262 07525 50587 07172 10517 40757",
                              "18783 11507 30966 31989 23013 25093 41986 24519 20240 52775 21511",
                              "15420 65769 26511 10658 74165 05006 88113 76363 32506 77999 31313",
                              "58208 82302 51515 10164 00005 10181 10194 09017 08020="};
  const std::string bytes =
      Received("USPA01 KWBC 130000", earlier) + Received("USPA01 KWBC 130000 CCA", correction);
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    const GtsRun r(bulletins, bytes);
    if (bulletins) {
      EXPECT_EQ(r.Asked("box:  850.0?T"), 0);
      const Strings protocol = ProtocolLines(r.f);
      EXPECT_NE(std::find(protocol.begin(), protocol.end(),
                          "Исправление (CCx): значения заменяют прежние без вопросов"),
                protocol.end());
      EXPECT_EQ(r.f.run->Counts().Clean, 2);
    }
    const std::string result = r.f.ResultFile("91765/22071300.TXT");
    // 850 hPa at 18.4 degrees as corrected (with the setting), else as the operator's default
    // answer (OK) takes it too.
    EXPECT_NE(result.find(" 850.0  18.4"), std::string::npos) << result;
  }
}

// Bethel's part A reports the surface at 1000 hPa and the standard 1000 hPa with another height
// and wind. Decoding it again in the editor (Alt-F9), as it stands, asks nothing new and leaves
// the record as the first decoding did; in every mode.
TEST(GtsStream, DecodingTheHeldTelegramAgainAsksNothingNew) {
  const std::string bytes =
      "TTAA 63001 70219 99000 20256 08510 00038 20256 06505 92703 13007\r\n"
      "03007 85409 08610 02512 70990 01121 08007 50560 16515 15012 40725\r\n"
      "26144 06503 30926 43558 33507 25046 48366 02525 20195 46183 00523\r\n"
      "15386 46785 35023 10653 49184 01017 88270 48957 36016 77999 31313\r\n"
      "42408 82301=\r\n";
  for (const bool bulletins : {true, false}) {
    for (const Answer answer : {Answer::OK, Answer::Cancel}) {
      SCOPED_TRACE(std::to_string(bulletins) + " " + AnswerName(answer));
      RunFixture f(EncodeDayNumber(13, 7, 2022), 2310, GtsStations());
      f.settings.Bulletins = bulletins;
      f.settings.AutoEdit = true;
      f.Open(bytes);
      ASSERT_EQ(f.Run().Outcome, RunOutcome::ForEditor);
      f.op.boxes.assign(3, answer);
      const bool first = f.run->DecodeHeldTelegram();
      const SoundingRecord decoded = f.run->CurrentSounding();
      const std::vector<std::string> asked = f.op.log;
      // The term, the editor and the conflicts: the height (5 m) only without the setting.
      EXPECT_EQ(asked.size(), bulletins ? 4u : 5u);
      EXPECT_EQ(asked.back(), "box: 1000.0?V 5<=3 -> " + AnswerName(answer));
      for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(f.run->DecodeHeldTelegram(), first);
        EXPECT_EQ(f.op.log, asked);
        const SoundingRecord& now = f.run->CurrentSounding();
        ASSERT_EQ(now.LevelCount, decoded.LevelCount);
        for (int i = 1; i <= now.LevelCount; ++i) {
          EXPECT_EQ(now.Level(i).WindDir, decoded.Level(i).WindDir) << i;
          EXPECT_EQ(now.Level(i).Height, decoded.Level(i).Height) << i;
        }
      }
      EXPECT_EQ(decoded.Level(1).Height, !bulletins && answer == Answer::OK ? 38 : 33);
      EXPECT_EQ(decoded.Level(1).WindDir, answer == Answer::OK ? 65 : 85);
    }
  }
}

// Quillayute's part A, then a part B whose surface gives no temperature: nothing is asked, and
// the result file keeps part A's surface values; in every mode (the scripted operator would
// answer OK, which used to store the gap).
TEST(GtsStream, AMissingValueOfALaterPartKeepsTheStoredOne) {
  std::string bytes;
  for (const std::string& line : Quillayute)
    bytes += line + "\r\n";
  bytes +=
      "TTBB 63008 72797 00010 ///// 11850 12271 21212 00010 23006 11850 22513\r\n"
      "31313 42408 82305 41414 /////=\r\n";
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    const GtsRun r(bulletins, bytes);
    EXPECT_EQ(r.Asked("box:  ") + r.Asked("box: 1"), 0) << ::testing::PrintToString(r.f.op.log);
    EXPECT_EQ(r.f.run->Counts().Faulty, 0) << r.f.ProtocolUtf8();
    const std::string result = r.f.ResultFile("72797/22071300.TXT");
    EXPECT_NE(result.find("1010.0  17.6"), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace zontal
