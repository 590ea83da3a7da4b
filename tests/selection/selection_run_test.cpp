#include "selection/selection_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/run_fixture.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

// The Protocol's lines in UTF-8, the decoder's bells dropped.
Strings ProtocolLines(const RunFixture& f) {
  Strings lines;
  std::string line;
  for (char c : f.ProtocolUtf8()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\a') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines that start with a term number: the progress lines of the run.
Strings ProgressLines(const RunFixture& f) {
  Strings lines;
  for (const std::string& line : ProtocolLines(f)) {
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  }
  return lines;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts)
    text += p;
  return text;
}

const std::string FileDone = "box: ^CT.TXT|^CФайл весь!  -> Yes";

TEST(SelectionRun, PartsOfOneStationAndTermShareOneSlot) {
  RunFixture f;
  f.Open(Join({GaleaoA, "\n", GaleaoC}));
  f.RunToEnd();
  EXPECT_EQ(f.op.log, (Strings{"term 11/11/2026 00 -> yes", FileDone,
                               "box: Сохранить срок? |^C11/11/26-00:1 -> Yes"}));
  EXPECT_EQ(ProgressLines(f), (Strings{"1 83746 GALEAO TTAA 11/11/2026- 00:1",
                                       "1 83746 GALEAO TTCC 11/11/2026- 00:1"}));
  EXPECT_EQ(f.run->Counts().Started, 2);
  EXPECT_EQ(f.run->Counts().Clean, 2);
  EXPECT_EQ(f.run->Counts().ResultFiles, 1);
  std::string file = f.ResultFile("83746/26111100.TXT");
  EXPECT_EQ(file.substr(0, 13), "11/11/26-00\r\n");
  EXPECT_NE(file.find("\r\n"), std::string::npos);
  EXPECT_FALSE(f.run->DataPresent());
  EXPECT_TRUE(f.run->ReachedEnd());
  EXPECT_FALSE(f.run->FileOpen());
  // The source text shows the file name, then every line read.
  EXPECT_EQ(f.source.Text().substr(0, 11), "T.TXT\nTTAA ");
}

TEST(SelectionRun, TheLastDecodedSoundingOutlivesItsRunUntilTheNext) {
  RunFixture f;
  EXPECT_EQ(f.run->LastDecoded(), nullptr);
  f.Open(Join({GaleaoA, "\n", GaleaoC}));
  f.RunToEnd();
  // Parts A and C merged, as the last decoding left the record; the store is freed by now.
  ASSERT_NE(f.run->LastDecoded(), nullptr);
  EXPECT_EQ(f.catalog.StationIndexOf(f.run->LastDecodedStation()), 83746);
  EXPECT_GT(f.run->LastDecoded()->LevelCount, 16);
  EXPECT_LT(f.run->LastDecoded()->Levels[f.run->LastDecoded()->LevelCount - 1].Pressure, 1000);
  // A new run, stopped before its first line, has decoded nothing yet.
  f.op.stops = {true};
  f.Open(GaleaoA);
  f.run->Run();
  EXPECT_EQ(f.run->LastDecoded(), nullptr);
}

TEST(SelectionRun, RefusedTermKeepsNothing) {
  RunFixture f;
  f.op.terms = {false};
  f.Open(GaleaoA);
  f.RunToEnd();
  // Without a new term the day stays that of the term context, so YY does not match.
  EXPECT_EQ(ProgressLines(f), (Strings{"0 83746 GALEAO TTAA 10/11/2026- 00"}));
  EXPECT_NE(f.observations.Text().find("83746 GALEAO TTAA"), std::string::npos);
  EXPECT_EQ(f.op.log.front(), "term 11/11/2026 00 -> no");
  EXPECT_EQ(f.op.log.back(), FileDone);  // no term, no save question
  EXPECT_EQ(f.run->Counts().ResultFiles, 0);
}

TEST(SelectionRun, FirstHeadingOfAFreshRunAsksEvenForTheCurrentTerm) {
  RunFixture f(EncodeDayNumber(11, 11, 2026));
  f.Open(Join({GaleaoA, GaleaoC}));
  f.RunToEnd();
  EXPECT_EQ(f.op.log.front(), "term 11/11/2026 00 -> yes");
  EXPECT_EQ(f.op.log[1], FileDone);  // the second heading is of the same term: no question
}

TEST(SelectionRun, EleventhTermIsDecodedButNotKept) {
  RunFixture f;
  std::string text;
  for (int day = 11; day <= 21; ++day) {
    std::string telegram(GaleaoC);
    std::string yy = std::to_string(day + 50);
    telegram.replace(5, 2, yy);
    text += telegram;
  }
  f.op.boxes = {Answer::No, Answer::No, Answer::No, Answer::No, Answer::No,
                Answer::No, Answer::No, Answer::No, Answer::No, Answer::No};
  f.Open(text);
  f.RunToEnd();
  Strings progress = ProgressLines(f);
  ASSERT_EQ(progress.size(), 11u);
  EXPECT_EQ(progress[9], "10 83746 GALEAO TTCC 20/11/2026- 00:1");
  EXPECT_EQ(progress[10], "0 83746 GALEAO TTCC 21/11/2026- 00");
  EXPECT_NE(std::find(f.op.log.begin(), f.op.log.end(), "box: \\aМного сроков - Нет памяти -> Yes"),
            f.op.log.end());
  EXPECT_EQ(f.run->Counts().Clean, 11);
  EXPECT_EQ(f.run->Counts().Terms, 10);
}

TEST(SelectionRun, PausesReturnAfterEveryStoredTelegram) {
  RunFixture f;
  f.settings.Pauses = true;
  f.Open(Join({GaleaoA, GaleaoC}));
  RunResult result = f.Run();
  EXPECT_EQ(result.Outcome, RunOutcome::Paused);
  EXPECT_EQ(result.LastStep, TelegramStep::Decoded);
  EXPECT_TRUE(f.run->DataPresent());
  EXPECT_EQ(f.run->Counts().Started, 1);
  EXPECT_EQ(f.run->Store().Block(1).Slot(1)->LevelCount > 0, true);
  EXPECT_EQ(f.Run().Outcome, RunOutcome::Paused);
  EXPECT_EQ(f.run->Counts().Started, 2);
  EXPECT_TRUE(f.run->DataPresent());
  result = f.Run();
  EXPECT_EQ(result.Outcome, RunOutcome::FileFinished);
  EXPECT_EQ(result.LastStep, TelegramStep::None);
  EXPECT_TRUE(f.run->ReachedEnd());
  EXPECT_EQ(f.op.polls, 0);  // no stop requests are looked for during pauses
}

TEST(SelectionRun, StopRequestReturnsAndTheRunGoesOnWithTheNextLine) {
  RunFixture f;
  f.op.stops = {false, true};
  f.Open(GaleaoC);
  const RunResult result = f.Run();
  EXPECT_EQ(result.Outcome, RunOutcome::Stopped);
  EXPECT_EQ(result.LastStep, TelegramStep::Heading);
  EXPECT_EQ(f.op.log, (Strings{"term 11/11/2026 00 -> yes", "stop"}));
  f.RunToEnd();
  EXPECT_EQ(f.run->Counts().Clean, 1);
}

TEST(SelectionRun, AutoEditHandsEveryTelegramToTheEditorUndecoded) {
  RunFixture f;
  f.settings.AutoEdit = true;
  f.Open(Join({GaleaoA, GaleaoC}));
  const RunResult result = f.Run();
  EXPECT_EQ(result.Outcome, RunOutcome::ForEditor);
  EXPECT_EQ(result.Why, EditReason::AutoEdit);
  EXPECT_EQ(result.LastStep, TelegramStep::Heading);
  EXPECT_EQ(f.observations.Text(), "");
  EXPECT_FALSE(f.run->Held().Decoded);
  EXPECT_EQ(f.run->Held().Term, 1);
  EXPECT_EQ(f.run->Buffer().View().substr(0, 17), "TTAA 61001 83746 ");
  EXPECT_TRUE(f.run->DecodeHeldTelegram());
  EXPECT_TRUE(f.run->StoreHeldSounding());
  f.RunToEnd();
  EXPECT_EQ(f.run->Counts().Clean, 2);
  EXPECT_EQ(f.run->Counts().ResultFiles, 1);
}

TEST(SelectionRun, TelegramWithoutEqualsClosesAtTheNextHeadingOrTheEnd) {
  std::string a(GaleaoA), c(GaleaoC);
  a.erase(a.find('='), 1);
  c.erase(c.find('='), 1);
  RunFixture f;
  f.Open(a + c);
  f.RunToEnd();
  EXPECT_EQ(f.run->Counts().Clean, 2);
  // Both decoded and stored before the file-finished message.
  EXPECT_EQ(f.op.log[1], FileDone);
  EXPECT_EQ(f.run->Counts().ResultFiles, 1);
}

TEST(SelectionRun, ReturnAtANewHeadingLeavesTheHeadingForTheResume) {
  std::string a(GaleaoA);
  a.replace(a.find("99026"), 5, "99X26");  // a faulty group
  a.erase(a.find('='), 1);
  RunFixture f;
  f.op.doubts = {{Answer::Yes, ""}};  // the faulty line is accepted as is
  f.Open(a + std::string(GaleaoC));
  const RunResult result = f.Run();
  // The line is accepted as is: the telegram goes to the editor when TTCC closes it.
  EXPECT_EQ(result.Outcome, RunOutcome::ForEditor);
  EXPECT_EQ(result.Why, EditReason::AcceptedAsIs);
  EXPECT_FALSE(f.run->Held().Decoded);
  EXPECT_EQ(ProgressLines(f).size(), 1u);
  f.Run();  // the TTCC heading is examined again and its telegram started
  EXPECT_EQ(ProgressLines(f).size(), 2u);
  EXPECT_EQ(ProgressLines(f)[1], "1 83746 GALEAO TTCC 11/11/2026- 00:1");
}

TEST(SelectionRun, HeadingAcceptedAsIsBelongsToItsOwnTelegram) {
  std::string a(GaleaoA);
  a.erase(a.find('='), 1);
  std::string c(GaleaoC);
  c.replace(c.find("70874"), 5, "7O874");  // the rest of the heading is doubtful
  RunFixture f;
  f.op.doubts = {{Answer::Yes, ""}};
  f.Open(a + c);
  const RunResult result = f.Run();
  // TTAA, closed by the doubtful heading, is decoded and stored; TTCC goes to the editor.
  EXPECT_EQ(f.run->Counts().Clean, 1);
  EXPECT_EQ(result.Outcome, RunOutcome::ForEditor);
  EXPECT_EQ(result.Why, EditReason::AcceptedAsIs);
  EXPECT_EQ(f.run->Buffer().View().substr(0, 4), "TTCC");
  EXPECT_FALSE(f.run->Held().Decoded);
}

// A heading that closes a telegram on which the run returns is answered once: on resume its
// telegram starts as answered, so the closed telegram is neither glued to the new one nor
// decoded and filed twice.
TEST(SelectionRun, HeadingThatClosesATelegramIsAskedOnce) {
  std::string a(GaleaoA);
  a.erase(a.find('='), 1);
  std::string doubtful_rest(GaleaoB);
  doubtful_rest.replace(doubtful_rest.find("11915"), 5, "11,15");
  std::string new_day(GaleaoB);
  new_day.replace(new_day.find("61008"), 5, "62008");
  struct Case {
    const char* what;
    std::string b;
    std::deque<ScriptedOperator::Doubt> doubts;
    std::deque<bool> terms;
    size_t questions;  // doubts and new-term dialogs asked
  };
  const Case cases[] = {
      {"rest accepted as is",
       doubtful_rest,
       {{Answer::Yes, ""}, {Answer::Cancel, ""}, {Answer::Cancel, ""}},
       {true},
       2},
      {"rest accepted, then stop",
       doubtful_rest,
       {{Answer::Yes, ""}, {Answer::No, ""}, {Answer::No, ""}},
       {true},
       2},
      {"new term declined", new_day, {}, {true, false, true}, 2},
  };
  for (const Case& k : cases) {
    RunFixture f;
    f.settings.Pauses = true;
    f.op.doubts = k.doubts;
    f.op.terms = k.terms;
    f.Open(a + k.b);
    std::vector<std::string> edited;  // the first words of each telegram handed to the editor
    for (int rounds = 0; rounds < 20 && (rounds == 0 || f.run->DataPresent()); ++rounds) {
      if (f.Run().Outcome == RunOutcome::ForEditor) {
        edited.push_back(std::string(f.run->Buffer().View().substr(0, 10)));
        if (!f.run->Held().Decoded) f.run->DecodeHeldTelegram();
        if (f.run->Held().Clean) f.run->StoreHeldSounding();
      }
    }
    size_t questions = 0;
    for (const std::string& line : f.op.log) {
      questions += line.starts_with("doubt ") || line.starts_with("term ");
    }
    EXPECT_EQ(questions, k.questions) << k.what;
    EXPECT_EQ(f.run->Counts().Started, 2) << k.what;
    EXPECT_EQ(f.run->Counts().Clean, 1) << k.what;  // TTAA, decoded once
    // TTBB, faulty, goes to the editor alone.
    EXPECT_EQ(edited, std::vector<std::string>{k.b.substr(0, 10)}) << k.what;
    EXPECT_TRUE(f.run->ReachedEnd()) << k.what;
  }
}

TEST(SelectionRun, DoubtfulLinesOfATelegram) {
  std::string c(GaleaoC);
  c.replace(c.find("12014"), 5, "12,14");
  struct Case {
    ScriptedOperator::Doubt answer;
    int clean;
    int faulty;
  };
  // Ignore drops the line (and its "=": the telegram ends with the file); a correction with OK
  // is examined again and taken; accepting sends the telegram to the editor undecoded.
  const Case cases[] = {
      {{Answer::Cancel, ""}, 1, 0},
      {{Answer::OK, "12014 20648 ///// 88426 64975 06513 77999 31313 42308 82331="}, 1, 0},
      {{Answer::Yes, ""}, 0, 1},
  };
  for (const Case& k : cases) {
    RunFixture f;
    f.op.doubts = {k.answer};
    f.Open(c);
    f.RunToEnd();
    EXPECT_EQ(f.op.log[1],
              "doubt Сомнительная строка: 12#14 20648 ///// 88426 64975 06513 "
              "77999 31313 42308 82331= -> " +
                  AnswerName(k.answer.answer));
    EXPECT_EQ(f.run->Counts().Clean, k.clean) << AnswerName(k.answer.answer);
    EXPECT_EQ(f.run->Counts().Faulty, k.faulty) << AnswerName(k.answer.answer);
  }
}

TEST(SelectionRun, StopForADoubtfulLineExaminesItAgainOnResume) {
  std::string c(GaleaoC);
  c.replace(c.find("12014"), 5, "12,14");
  RunFixture f;
  f.op.doubts = {{Answer::No, ""}, {Answer::Cancel, ""}};
  f.Open(c);
  EXPECT_EQ(f.Run().Outcome, RunOutcome::Stopped);
  EXPECT_EQ(f.op.log.size(), 2u);
  f.RunToEnd();
  EXPECT_TRUE(f.op.log[2].starts_with("doubt Сомнительная строка:"));
}

TEST(SelectionRun, CancelAtTheFirstSaveQuestionWritesNothing) {
  RunFixture f;
  std::string c2(GaleaoC);
  c2.replace(5, 2, "62");
  f.op.boxes = {Answer::Cancel};
  f.Open(Join({GaleaoC, c2}));
  f.RunToEnd();
  EXPECT_EQ(f.op.log.back(), "box: Сохранить срок? |^C11/11/26-00:1 -> Cancel");
  EXPECT_EQ(f.run->Counts().ResultFiles, 0);
  EXPECT_FALSE(std::filesystem::exists(f.dir / "83746"));
  EXPECT_FALSE(f.run->DataPresent());
  EXPECT_EQ(f.run->Store().TermCount(), 0);
}

TEST(SelectionRun, OverlongTelegramIsRefusedAt7992Characters) {
  std::string text = "TTCC 61003 83746 70874 73365 30014 50077 61177 09012 30391 60178\n";
  const std::string line = "12014 20648 ///// 88426 64975 06513 77999 31313 42308 82331";
  while (text.size() < 8100)
    text += line + "\n";
  text += "12345=\n";
  RunFixture f;
  f.Open(text);
  EXPECT_EQ(f.Run().Outcome, RunOutcome::TelegramTooLong);
  f.RunToEnd();
  int refused = 0;
  for (const std::string& entry : f.op.log) {
    if (entry == "box: Невозможно длинная телеграмма -> OK") ++refused;
  }
  EXPECT_GE(refused, 1);
  EXPECT_LE(f.run->Buffer().Length, TelegramCapacity);
}

TEST(SelectionRun, NilLineClosesAnOpenTelegramAndIsOnlyReported) {
  std::string c(GaleaoC);
  c.erase(c.find('='), 1);
  RunFixture f;
  f.Open(c + "TTAA 6100/ 83746 NIL=\n");
  f.RunToEnd();
  EXPECT_EQ(f.run->Counts().Started, 1);
  EXPECT_EQ(f.run->Counts().Clean, 1);
  EXPECT_EQ(f.run->Counts().NilReports, 1);
  const Strings lines = ProtocolLines(f);
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "Нет данных над 100мб NIL GALEAO TTAA 11/11/2026- 00"),
      lines.end());
}

TEST(SelectionRun, LfOnlyUtf8AndCodePage866FilesReadAlike) {
  std::string crlf;
  for (char ch : GaleaoC) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  // Cyrillic Т and Ц read as T and C.
  std::string utf8_heading = "ТТЦЦ" + std::string(GaleaoC.substr(4));
  std::string cp_heading = std::string("ттцц"_cp) + std::string(GaleaoC.substr(4));
  for (const std::string& text : {std::string(GaleaoC), crlf, utf8_heading, cp_heading}) {
    RunFixture f;
    f.Open(text);
    f.RunToEnd();
    EXPECT_EQ(f.run->Counts().Clean, 1) << text.substr(0, 10);
    EXPECT_EQ(f.run->Counts().ResultFiles, 1);
  }
}

TEST(SelectionRun, StationBeyondTheSlotsIsDecodedNotKept) {
  std::string c(GaleaoC);
  c.replace(c.find("83746"), 5, "10235");
  RunFixture f;
  f.Open(c + c);
  f.RunToEnd();
  EXPECT_EQ(ProgressLines(f)[0], "0 10235 STATION 235 TTCC 11/11/2026- 00");
  int told = 0;
  for (const std::string& entry : f.op.log)
    told += entry.starts_with("box: ^CНомер станции") ? 1 : 0;
  EXPECT_EQ(told, 1);
}

TEST(SelectionRun, ElevationBeyondSixteenBitsIsClampedAndToldOnce) {
  std::string c(GaleaoC);
  c.replace(c.find("83746"), 5, "20005");
  RunFixture f;
  f.Open(c + c);
  f.RunToEnd();
  EXPECT_EQ(f.run->Held().Height, 32767);
  int told = 0;
  for (const std::string& entry : f.op.log)
    told += entry.starts_with("box: ^CВысота") ? 1 : 0;
  EXPECT_EQ(told, 1);
}

TEST(SelectionRun, OutOfMemoryPassesOverTheRestOfTheTelegram) {
  std::string b(GaleaoB);
  b.replace(b.find("83746"), 5, "83612");
  RunFixture f(EncodeDayNumber(10, 11, 2026), /*record_limit=*/1);
  f.Open(Join({GaleaoA, b, GaleaoC}));
  EXPECT_EQ(f.Run().Outcome, RunOutcome::MemoryExhausted);
  EXPECT_EQ(f.op.log.back(), "box: \\aИсчерпана память: -> Yes");
  EXPECT_EQ(f.run->CurrentTerm(), 0);
  f.RunToEnd();
  // The TTBB lines are passed over without a doubt; TTCC of Galeão is filed with no term.
  EXPECT_EQ(f.run->Counts().Started, 3);
  EXPECT_EQ(ProgressLines(f)[2].substr(0, 2), "0 ");
}

TEST(SelectionRun, ReadFailureEndsTheRun) {
  RunFixture f;
  std::filesystem::create_directory(f.dir / "TLG/D");
  ASSERT_TRUE(f.run->OpenTelegramFile("D"));
  EXPECT_EQ(f.Run().Outcome, RunOutcome::ReadFailed);
  EXPECT_EQ(f.op.log, (Strings{"box: Сбой чтения D -> Yes"}));
  EXPECT_FALSE(f.run->DataPresent());
  EXPECT_FALSE(f.run->ReachedEnd());
  EXPECT_FALSE(f.run->FileOpen());
}

TEST(SelectionRun, LastLineKeptForASecondLookIsExamined) {
  // The last line of the file is a heading that closes a telegram handed to the editor.
  std::string a(GaleaoA);
  a.erase(a.find('='), 1);
  RunFixture f;
  f.settings.AutoEdit = true;
  f.Open(a + "TTCC 61003 83746 70874 73365=");
  EXPECT_EQ(f.Run().Outcome, RunOutcome::ForEditor);
  EXPECT_EQ(f.run->Counts().Started, 1);
  f.RunToEnd();
  EXPECT_EQ(f.run->Counts().Started, 2);
}

// A part B of MOSKVA with `levels` significant temperature levels below its surface, 1000 hPa
// down in steps of 7 hPa, then its wind surface and the regional groups.
std::string LongPartB(int levels) {
  std::vector<std::string> groups = {"TTBB", "11008", "27612", "00008", "03312"};
  for (int i = 1; i <= levels; ++i) {
    const int number = (i - 1) % 9 + 1;
    const std::string hpa = std::to_string(1000 - 7 * i);  // 993 to 160
    groups.push_back(std::to_string(11 * number) + hpa);
    groups.push_back("05015");
  }
  for (const char* g : {"21212", "00008", "16004", "31313", "18808", "82315", "41414", "85700"})
    groups.push_back(g);
  std::string text;
  for (size_t i = 0; i < groups.size(); ++i)
    text += groups[i] + (i + 1 == groups.size() ? "=\n" : i % 11 == 10 ? "\n" : " ");
  return text;
}

TEST(SelectionRun, ABulletinsFramingAndNilFormsAskNothingWithTheSetting) {
  // Part A without "=", framing lines of the next bulletin inside it, then its part C; a short
  // NIL form and an index-first NIL form.
  std::string a(GaleaoA);
  a.erase(a.find('='), 1);
  const std::string file =
      Join({"\x01\r\r\n123\r\r\nUSBZ01 SBBR 110000 RRA\r\r\n", a,
            "NNNN\x03\r\n\x7f\x7f\x7f\x7f\x7f\r\nZCZC 002\r\nULBZ01 SBBR 110000\n", GaleaoC,
            "TTBB 83612 NIL=\n83612 TTDD 83612 NIL=\nNNNN\n"});
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    RunFixture f;
    f.settings.Bulletins = bulletins;
    f.Open(file);
    f.RunToEnd();
    EXPECT_EQ(ProgressLines(f), (Strings{"1 83746 GALEAO TTAA 11/11/2026- 00:1",
                                         "1 83746 GALEAO TTCC 11/11/2026- 00:1"}));
    EXPECT_EQ(f.run->Counts().Clean, 2);
    if (bulletins) {
      EXPECT_EQ(f.op.log, (Strings{"term 11/11/2026 00 -> yes", FileDone,
                                   "box: Сохранить срок? |^C11/11/26-00:1 -> Yes"}));
      EXPECT_EQ(f.run->Counts().NilReports, 2);
      const Strings protocol = ProtocolLines(f);
      EXPECT_EQ(Strings(protocol.end() - 2, protocol.end()),
                (Strings{"Причина не указана   NIL CAMPO GRANDE TTBB 11/11/2026- 00",
                         "Причина не указана   NIL CAMPO GRANDE TTDD 11/11/2026- 00"}));
    } else {
      // Every framing line is a doubt, and so is each NIL form.
      int doubts = 0;
      for (const std::string& line : f.op.log)
        doubts += line.starts_with("doubt ");
      EXPECT_EQ(doubts, 7);
      EXPECT_EQ(f.run->Counts().NilReports, 0);
    }
  }
}

// A part B of 120 levels: clean with the setting, which lets a record hold 255; without it the
// 91st level is too many and the telegram goes to the editor.
TEST(SelectionRun, ALongSoundingFitsItsRecordWithTheSetting) {
  for (const bool bulletins : {true, false}) {
    SCOPED_TRACE(bulletins);
    RunFixture f;
    f.settings.Bulletins = bulletins;
    f.Open(LongPartB(120));
    f.RunToEnd(/*keep_faulty=*/true);
    EXPECT_EQ(f.run->Counts().Clean, bulletins ? 1 : 0) << f.ProtocolUtf8();
    EXPECT_EQ(std::count(f.op.log.begin(), f.op.log.end(), "editor faults"), bulletins ? 0 : 1);
    const bool too_many =
        f.ProtocolUtf8().find("Слишком много уровней в телеграмме") != std::string::npos;
    EXPECT_EQ(too_many, !bulletins);
    // The result file holds one line per level after its date and header lines.
    const std::string result = f.ResultFile("27612/26111100.TXT");
    EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), (bulletins ? 121 : 90) + 2);
  }
}

}  // namespace
}  // namespace zontal
