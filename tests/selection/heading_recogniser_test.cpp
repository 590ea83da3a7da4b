/*
 * Drives the heading recogniser one line at a time and checks its result, the questions it asks,
 * the protocol it writes and the term it proposes. A helper joins a recogniser to its own context,
 * term store and scripted fixture, and applies the returned term change as a caller has to. The
 * later tests turn the bulletin setting on. They check that framing lines and short NIL reports
 * are handled without settling a term, and that other lines fare as they do with the setting off.
 */
#include "selection/heading_recogniser.h"

#include <gtest/gtest.h>

#include "selection/run_fixture.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

// A heading of the fixture's own term (10 November, 12 UTC): asked about only on a fresh run.
const std::string TermProbe = "TTCC 60123 83746 70874";
// In 60123 the day is 60 - 50 = 10 and the hour is 12, which is the term the helper starts with.
// The question therefore shows that no term has been settled yet, not that the term has changed.
const std::string TermProbeQuestion = "term 10/11/2026 12 -> yes";

// A recogniser over the test catalogue, with the term context of `today`.
struct Recogniser {
  // The date number and its day, month and year are set from the same value so that they agree at
  // the start. Hour index 2 stands for 12 UTC. The month and year matter because a heading gives
  // only a day, and its full date is worked out from them.
  explicit Recogniser(DayNumber today = EncodeDayNumber(10, 11, 2026)) {
    context.TermDate = today;
    DecodeDayNumber(today, context.TermDay, context.TermMonth, context.TermYear);
    context.TermHourIndex = 2;
    recogniser.Restart();
  }
  // The context's own string is handed over, so a line that the recogniser rewrites can be read
  // back from CurrentLine. The term change is applied whatever the result, because the recogniser
  // does not write it to the context itself.
  Heading Found(std::string_view utf8_line, bool in_telegram = false) {
    context.CurrentLine = Cp(utf8_line);
    Heading heading = recogniser.RecogniseHeading(context.CurrentLine, in_telegram);
    if (heading.Term) heading.Term->ApplyTo(context);
    return heading;
  }
  HeadingResult On(std::string_view utf8_line) { return Found(utf8_line).Result; }
  RunFixture f;
  SelectionContext context;
  TermStore store;
  // Must stay the last member: it is built from the ones above, and members are initialised in the
  // order of their declaration. Tests change the settings after construction and count on the
  // recogniser seeing the change.
  HeadingRecogniser recogniser{context, store, f.catalog, f.op, f.op, f.protocol, f.settings};
};

TEST(HeadingRecogniser, HeadingForms) {
  struct Case {
    std::string line;
    HeadingResult result;
    std::string question;  // the last thing asked, if anything
  };
  const std::string tail = " 83746 70874 73365";
  // Part words in Cyrillic letters pass whether they match the Latin ones by shape (РРВВ) or by
  // sound (ППББ). Days are checked after 50 is taken off, so 82 gives 32 and is refused just as 32
  // is. In 61033 the day is good, but the hour 03 is not accepted.
  const Case cases[] = {
      {"TTCC 61003" + tail, HeadingResult::Telegram, "term 11/11/2026 00 -> yes"},
      {"ТТСС 61003" + tail, HeadingResult::Telegram, "term 11/11/2026 00 -> yes"},
      {"PPBB 61003" + tail, HeadingResult::Telegram, "term 11/11/2026 00 -> yes"},
      {"ППББ 61003" + tail, HeadingResult::Telegram, "term 11/11/2026 00 -> yes"},
      {"РРВВ 61003" + tail, HeadingResult::Telegram, "term 11/11/2026 00 -> yes"},
      {"TTAA 61003 83746 PP874", HeadingResult::None,
       "doubt Сомнительный заголовок телеграммы: TTAA 61003 83746 PP874 -> Cancel"},
      {"ZCZC 123", HeadingResult::None,
       "doubt Сомнительный заголовок телеграммы: ZCZC 123 -> Cancel"},
      {"12345 67890", HeadingResult::None, ""},
      {"TTCC 00003" + tail, HeadingResult::None, "doubt Не могу определить или сомнительно YY:"},
      {"TTCC 32003" + tail, HeadingResult::None, "doubt Не могу определить или сомнительно YY:"},
      {"TTCC 82003" + tail, HeadingResult::None, "doubt Не могу определить или сомнительно YY:"},
      // A day read by the failure position: "5/" is day 2, "/5" and two letters day 1.
      {"TTCC 5/003" + tail, HeadingResult::Telegram, "term 02/11/2026 00 -> yes"},
      {"TTCC /5003" + tail, HeadingResult::Telegram, "term 01/11/2026 00 -> yes"},
      {"TTCC AB003" + tail, HeadingResult::None,
       "doubt Сомнительная строка телеграммы: TTCC AB003"},
      {"TTCC 61033" + tail, HeadingResult::None, "doubt Не могу определить или сомнительно GG:"},
      {"TTCC 611" + tail, HeadingResult::None, "doubt Не могу определить или сомнительно GG:"},
      // "610" passes as day 11, 00 UTC; its rest is then not a group line.
      {"TTCC 610" + tail, HeadingResult::None, "doubt Сомнительная строка телеграммы: TTCC 610 "},
      {"TTCC 61003 99999 70874", HeadingResult::None,
       "doubt Не могу определить или неизвестный индекс:"},
      {"TTCC 61003 83746 7O874", HeadingResult::None,
       "doubt Сомнительная строка телеграммы: TTCC 61003 83746 7O874 -> Cancel"},
  };
  // A new recogniser for each row, since a term settled by one row would silence the term question
  // of the next. Without a script, term questions are answered yes and doubts Cancel.
  for (const Case& c : cases) {
    Recogniser r;
    EXPECT_EQ(r.On(c.line), c.result) << c.line;
    if (c.question.empty()) {
      EXPECT_TRUE(r.f.op.log.empty()) << c.line;
    } else {
      // Stops the test here when nothing was asked, because back() on an empty log is undefined.
      // The match is on the beginning of the entry, as most rows give only the start of the
      // question.
      ASSERT_FALSE(r.f.op.log.empty()) << c.line;
      EXPECT_TRUE(r.f.op.log.back().starts_with(c.question)) << c.line << ": " << r.f.op.log.back();
    }
  }
}

TEST(HeadingRecogniser, AHeadingBringsItsStationIndex) {
  Recogniser r;
  const Heading found = r.Found("TTCC 61003 83746 70874");
  EXPECT_EQ(found.Result, HeadingResult::Telegram);
  EXPECT_EQ(found.Index, 83746);
  EXPECT_FALSE(found.AcceptedAsIs);
  // The letter O in 7O874 makes the next line doubtful. The scripted Yes takes it as a telegram
  // all the same, with the index 83612 read from it, and AcceptedAsIs lets the caller tell it from
  // a heading that passed by itself.
  r.f.op.doubts = {{Answer::Yes, ""}};
  const Heading accepted = r.Found("TTCC 61003 83612 7O874");
  EXPECT_EQ(accepted.Result, HeadingResult::Telegram);
  EXPECT_EQ(accepted.Index, 83612);
  EXPECT_TRUE(accepted.AcceptedAsIs);
}

// Outside a telegram the same line raises a doubt, as HeadingForms shows. This holds with the
// bulletin setting off; with it on, ZCZC 123 is a framing line.
TEST(HeadingRecogniser, InsideATelegramAMalformedLineIsNotAskedAbout) {
  Recogniser r;
  EXPECT_EQ(r.Found("ZCZC 123", /*in_telegram=*/true).Result, HeadingResult::None);
  EXPECT_TRUE(r.f.op.log.empty());
}

TEST(HeadingRecogniser, DoubtAnswers) {
  struct Case {
    Answer answer;
    HeadingResult result;
  };
  const Case cases[] = {{Answer::OK, HeadingResult::LookAgain},
                        {Answer::Yes, HeadingResult::LookAgain},
                        {Answer::Cancel, HeadingResult::None},
                        {Answer::No, HeadingResult::Stop}};
  // The doubt comes from station 12345, which the catalogue does not hold. Although the edited
  // line is a good heading, the recogniser does not read it again itself: OK and Yes hand back
  // LookAgain. No also replaces the line but ends in Stop.
  for (const Case& c : cases) {
    Recogniser r;
    // The edited line differs from the asked one in the index alone. "TTCC 61003 " takes eleven
    // characters, so the five compared below from offset 11 are the index.
    r.f.op.doubts = {{c.answer, "TTCC 61003 83746 70874"}};
    EXPECT_EQ(r.On("TTCC 61003 12345 70874"), c.result) << AnswerName(c.answer);
    // The edited line replaces the line for every answer but Cancel.
    EXPECT_EQ(Utf8(r.context.CurrentLine).substr(11, 5),
              c.answer == Answer::Cancel ? "12345" : "83746");
  }
}

TEST(HeadingRecogniser, MonthTurns) {
  struct Case {
    DayNumber today;
    std::string heading_day;
    std::string proposed;
  };
  // The heading's day is placed in the month that brings it near to today: on 30 March day 01 is 1
  // April, and on 2 April day 31 is 31 March. A day that the chosen month lacks is proposed as a
  // blank date for the operator to fill in.
  const Case cases[] = {
      {EncodeDayNumber(30, 3, 1996), "01", "01/04/1996"},
      {EncodeDayNumber(2, 4, 1996), "31", "31/03/1996"},
      {EncodeDayNumber(15, 4, 1996), "31", "  /  /    "},  // April has no 31st
      {EncodeDayNumber(31, 1, 1996), "02", "02/03/1996"},  // a month after 31 January
      {EncodeDayNumber(31, 12, 1996), "01", "01/01/1997"},
      {EncodeDayNumber(15, 3, 1996), "16", "16/03/1996"},
  };
  for (const Case& c : cases) {
    Recogniser r(c.today);
    // "01" and "123" make the group 01123, day 1 at 12 UTC. A day given without the added 50 is
    // read as it stands.
    r.On("TTCC " + c.heading_day + "123 83746 70874");
    ASSERT_FALSE(r.f.op.log.empty());
    EXPECT_EQ(r.f.op.log[0], "term " + c.proposed + " 12 -> yes") << c.heading_day;
  }
}

// 61003 and 61001 differ in the last digit, which is no part of the term, so the second line asks
// nothing. 61121 changes the hour from 00 to 12 and opens a second term.
TEST(HeadingRecogniser, TermsAreAskedOnlyWhenTheyChange) {
  Recogniser r;
  r.On("TTCC 61003 83746 70874");
  r.On("TTAA 61001 83746 70874");  // same day and hour
  r.On("TTAA 61121 83746 70874");  // same day, 12 UTC
  EXPECT_EQ(r.f.op.log, (Strings{"term 11/11/2026 00 -> yes", "term 11/11/2026 12 -> yes"}));
  EXPECT_EQ(r.context.CurrentTerm, 2);
  EXPECT_EQ(r.store.TermCount(), 2);
  // Going back to 00 UTC finds the first term again by its date and hour instead of opening a
  // third. The log was compared before this line, so whether a question is asked here is left
  // open.
  r.On("TTAA 61001 83746 70874");
  EXPECT_EQ(r.context.CurrentTerm, 1);
}

TEST(HeadingRecogniser, DeclinedTermKeepsTheCurrentOne) {
  Recogniser r;
  // Answers are used up in order: the first term is taken and the second declined.
  r.f.op.terms = {true, false};
  r.On("TTCC 61003 83746 70874");
  r.On("TTCC 62003 83746 70874");
  EXPECT_EQ(r.context.CurrentTerm, 1);
  EXPECT_EQ(r.context.TermDay, 11);
  // The proposed date is kept even when the term is declined, while the day and the current term
  // stay. After a refusal TermDate and TermDay can thus differ, here 12 against 11, and code that
  // reads them must not assume that they agree.
  EXPECT_EQ(r.context.TermDate, EncodeDayNumber(12, 11, 2026));
}

// The recogniser leaves the context as it is: the term comes back in the Heading, taken or not,
// whatever the line turns out to be (here a station no catalogue holds).
TEST(HeadingRecogniser, TheTermComesBackAsAChange) {
  Recogniser r;
  r.f.op.terms = {true, false};
  std::string line = Cp("TTCC 61003 99999 70874");
  // Called directly, because Found would apply the term at once and hide that the context is still
  // untouched when the call returns.
  const Heading taken = r.recogniser.RecogniseHeading(line, false);
  // The term is settled before the station is looked up. A caller must therefore apply Term even
  // when the result is None, or the answer already given by the operator is lost.
  EXPECT_EQ(taken.Result, HeadingResult::None);
  EXPECT_EQ(r.context.TermDay, 10);
  EXPECT_EQ(r.context.CurrentTerm, 0);
  ASSERT_TRUE(taken.Term);
  EXPECT_TRUE(taken.Term->Taken);
  EXPECT_EQ(taken.Term->Date, EncodeDayNumber(11, 11, 2026));
  EXPECT_EQ(taken.Term->HourIndex, 0);
  // Blocks count from 1, and a CurrentTerm of 0 means that no term has been settled.
  EXPECT_EQ(taken.Term->Block, 1);
  taken.Term->ApplyTo(r.context);
  EXPECT_EQ(r.context.TermDay, 11);
  EXPECT_EQ(r.context.TermHourIndex, 0);
  EXPECT_EQ(r.context.CurrentTerm, 1);

  line = Cp("TTCC 62123 83746 70874");
  const Heading declined = r.recogniser.RecogniseHeading(line, false);
  ASSERT_TRUE(declined.Term);
  EXPECT_FALSE(declined.Term->Taken);
  declined.Term->ApplyTo(r.context);
  EXPECT_EQ(r.context.TermDay, 11);
  // The hour index follows the proposal even when the term is declined, unlike the day and the
  // current term. The context now holds day 11 with 12 UTC, which is why 61121 below counts as no
  // change.
  EXPECT_EQ(r.context.TermHourIndex, 2);
  EXPECT_EQ(r.context.CurrentTerm, 1);

  line = Cp("TTAA 61121 83746 70874");  // the context's day and hour: no change
  EXPECT_FALSE(r.recogniser.RecogniseHeading(line, false).Term);
}

TEST(HeadingRecogniser, NilReports) {
  struct Case {
    std::string line;
    HeadingResult result;
    std::string protocol;
  };
  // The last character of the date group picks the reason: "/", 4 and 0 give three different
  // texts. 6100 lacks that character and 6100A has none of the known ones, so neither is written
  // to the protocol. The reason is padded to 20 columns so that NIL lines up.
  const Case cases[] = {
      {"TTAA 6100/ 83746 NIL=", HeadingResult::NilReport,
       "Нет данных над 100мб NIL GALEAO TTAA 11/11/2026- 00\n"},
      {"TTBB 61004 83612 NIL=", HeadingResult::NilReport,
       "Нет энергии          NIL CAMPO GRANDE TTBB 11/11/2026- 00\n"},
      {"TTAA 61000 83746 NIL", HeadingResult::NilReport,
       "Отсутств. химикатов  NIL GALEAO TTAA 11/11/2026- 00\n"},
      {"TTAA 6100 83746 NIL", HeadingResult::None, ""},
      {"TTAA 6100A 83746 NIL", HeadingResult::None, ""},
  };
  for (const Case& c : cases) {
    Recogniser r;
    EXPECT_EQ(r.On(c.line), c.result) << c.line;
    EXPECT_EQ(r.f.ProtocolUtf8(), c.protocol) << c.line;
  }
}

// With the bulletin setting every line that is none of its forms goes through the same steps:
// the same result, the same questions, the same protocol lines and the same state.
TEST(HeadingRecogniser, TheBulletinSettingLeavesEveryOtherLineAsItWas) {
  const std::string tail = " 83746 70874 73365";
  // The last rows come close to a bulletin form without being one: a date group of five digits, a
  // channel number of two, text after NNNN, and a leading index that differs from the one in the
  // heading. NIL lines that have a date group belong to the ordinary path as well.
  const std::string lines[] = {"TTCC 61003" + tail,
                               "ТТСС 61003" + tail,
                               "PPBB 61003" + tail,
                               "ППББ 61003" + tail,
                               "РРВВ 61003" + tail,
                               "TTAA 61003 83746 PP874",
                               "TTCC 00003" + tail,
                               "TTCC 32003" + tail,
                               "TTCC 82003" + tail,
                               "TTCC 5/003" + tail,
                               "TTCC /5003" + tail,
                               "TTCC AB003" + tail,
                               "TTCC 61033" + tail,
                               "TTCC 611" + tail,
                               "TTCC 610" + tail,
                               "TTCC 61003 99999 70874",
                               "TTCC 61003 83746 7O874",
                               "TTAA 6100/ 83746 NIL=",
                               "TTBB 61004 83612 NIL=",
                               "TTAA 61000 83746 NIL",
                               "TTAA 6100 83746 NIL",
                               "TTAA 6100A 83746 NIL",
                               "TTAA 80121 83612 99950",
                               "tTaA 11001 27612",
                               "12345 67890",
                               "83746 TTCC 61003 83612 7087",
                               "USUS50 KWBC 13000",
                               "ZCZC 12",
                               "NNNN 1"};
  for (const std::string& line : lines) {
    for (const bool in_telegram : {false, true}) {
      // Two separate fixtures, so that the questions, protocol and terms of one run cannot leak
      // into the other.
      Recogniser off, on;
      on.f.settings.Bulletins = true;
      const Heading found_on = on.Found(line, in_telegram);
      const Heading found_off = off.Found(line, in_telegram);
      EXPECT_EQ(found_on.Result, found_off.Result) << line;
      EXPECT_EQ(found_on.Index, found_off.Index) << line;
      EXPECT_EQ(found_on.AcceptedAsIs, found_off.AcceptedAsIs) << line;
      EXPECT_EQ(on.f.op.log, off.f.op.log) << line;
      EXPECT_EQ(on.f.ProtocolUtf8(), off.f.ProtocolUtf8()) << line;
      EXPECT_EQ(on.context.CurrentLine, off.context.CurrentLine) << line;
      EXPECT_EQ(on.context.CurrentTerm, off.context.CurrentTerm) << line;
      EXPECT_EQ(on.context.TermDate, off.context.TermDate) << line;
      // The term question of the next heading comes alike.
      EXPECT_EQ(on.On(TermProbe), off.On(TermProbe)) << line;
      // The probe brings out state that the fields compared above do not show. Whether it asks for
      // its term depends on a term having been settled before, so the logs would part here if the
      // setting had disturbed that.
      EXPECT_EQ(on.f.op.log, off.f.op.log) << line;
    }
  }
}

TEST(HeadingRecogniser, FramingLinesArePassedOverAndTouchNothing) {
  const std::string lines[] = {"ZCZC 123", "USUS50 KWBC 130000 RRA", "NNNN ", "#####"};
  for (const std::string& line : lines) {
    for (const bool in_telegram : {false, true}) {
      Recogniser r;
      r.f.settings.Bulletins = true;
      // Set by hand, without a term in the store, so that a framing line which reset the current
      // term would be noticed.
      r.context.CurrentTerm = 1;
      EXPECT_EQ(r.Found(line, in_telegram).Result, HeadingResult::Framing) << line;
      EXPECT_TRUE(r.f.op.log.empty()) << line;
      EXPECT_EQ(r.f.ProtocolUtf8(), "") << line;
      EXPECT_EQ(r.context.CurrentTerm, 1) << line;
      EXPECT_EQ(r.context.TermDay, 10) << line;
      // The next heading still asks for its term, the current one as it is.
      EXPECT_EQ(r.On(TermProbe), HeadingResult::Telegram) << line;
      // Comparing the whole log also shows that the framing line added nothing before the probe's
      // question.
      EXPECT_EQ(r.f.op.log, Strings{TermProbeQuestion}) << line;
    }
  }
}

TEST(HeadingRecogniser, ShortNilFormsAreNilReportsInTheBulletinsTime) {
  struct Case {
    DayNumber today;
    std::vector<std::string> bulletin;  // lines before the NIL line
    std::string line;
    HeadingResult result;
    std::string protocol;
    std::string question;
  };
  const DayNumber november10 = EncodeDayNumber(10, 11, 2026);
  // The day and hour come from the latest bulletin heading, so 122300 gives day 12 and hour 23, an
  // hour that need not be one of the terms. The index is not taken for a date group, and no term
  // question is asked. The reason is the one for "not stated", since these lines have no character
  // to pick it by.
  const Case cases[] = {
      {november10,
       {"UKBZ01 SBBR 120000"},
       "TTBB 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTBB 12/11/2026- 00\n",
       ""},
      // 10006 would read as day 10, 00 UTC: no term is asked about.
      {november10,
       {"USBZ01 SBBR 111200 RRA"},
       "TTAA 10006 NIL",
       HeadingResult::NilReport,
       "Причина не указана   NIL STATION 6 TTAA 11/11/2026- 12\n",
       ""},
      {november10,
       {"UEBZ01 SBBR 122300"},
       "27612 TTDD 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTDD 12/11/2026- 23\n",
       ""},
      // No bulletin heading, or one closed by its end line: the term's day and hour.
      {november10,
       {},
       "TTBB 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTBB 10/11/2026- 12\n",
       ""},
      {november10,
       {"UKBZ01 SBBR 120000", "NNNN "},
       "TTBB 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTBB 10/11/2026- 12\n",
       ""},
      // The month turns as a heading's day turns it.
      {EncodeDayNumber(30, 12, 2026),
       {"USBZ01 SBBR 010000"},
       "TTAA 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTAA  1/1/2027- 00\n",
       ""},
      {EncodeDayNumber(2, 3, 2026),
       {"USBZ01 SBBR 280000"},
       "TTAA 27612 NIL=",
       HeadingResult::NilReport,
       "Причина не указана   NIL MOSKVA TTAA 28/2/2026- 00\n",
       ""},
      // A station that the catalogue does not know is asked about, as in any heading.
      {november10,
       {},
       "TTAA 72582 NIL=",
       HeadingResult::None,
       "",
       "doubt Не могу определить или неизвестный индекс:: TTAA 72582 NIL= -> Cancel"},
  };
  for (const Case& c : cases) {
    // The bulletin lines and the NIL line must go through the same recogniser in order, because it
    // remembers the bulletin's time from one call to the next and drops it at NNNN.
    Recogniser r(c.today);
    r.f.settings.Bulletins = true;
    for (const std::string& line : c.bulletin)
      EXPECT_EQ(r.On(line), HeadingResult::Framing) << line;
    EXPECT_EQ(r.On(c.line), c.result) << c.line;
    EXPECT_EQ(r.f.ProtocolUtf8(), c.protocol) << c.line;
    // The log covers the bulletin lines too, so neither they nor the NIL line may ask anything
    // beyond the row's question.
    EXPECT_EQ(r.f.op.log, c.question.empty() ? Strings{} : Strings{c.question}) << c.line;
    EXPECT_EQ(r.context.CurrentTerm, 0) << c.line;
    // No term was settled: the next heading asks for its term.
    if (c.today == november10) {
      // Clears the doubt asked by the unknown station's row, leaving the probe's question alone in
      // the log. Rows with another date are left out because the expected question names 10
      // November 2026.
      r.f.op.log.clear();
      EXPECT_EQ(r.On(TermProbe), HeadingResult::Telegram) << c.line;
      EXPECT_EQ(r.f.op.log, Strings{TermProbeQuestion}) << c.line;
    }
  }
}

TEST(HeadingRecogniser, AnIndexFirstLineIsTakenAsItsHeading) {
  Recogniser r;
  r.f.settings.Bulletins = true;
  const Heading found = r.Found("83746 TTCC 61003 83746 70874 73365");
  EXPECT_EQ(found.Result, HeadingResult::Telegram);
  // The leading index and its blank are cut from the context's line, so whatever reads the line
  // next finds the part word first, as in an ordinary heading.
  EXPECT_EQ(Utf8(r.context.CurrentLine), "TTCC 61003 83746 70874 73365");
  EXPECT_EQ(r.f.op.log, (Strings{"term 11/11/2026 00 -> yes"}));
  EXPECT_EQ(found.Index, 83746);
  // Indices that differ: a doubtful heading, as without the setting.
  Recogniser other;
  other.f.settings.Bulletins = true;
  EXPECT_EQ(other.On("83612 TTCC 61003 83746 70874 73365"), HeadingResult::None);
  // One entry means that the line was doubted before its date group led to a term question. The
  // check also guards the access to the first entry.
  ASSERT_EQ(other.f.op.log.size(), 1u);
  EXPECT_TRUE(other.f.op.log[0].starts_with("doubt Сомнительный заголовок телеграммы"));
}

}  // namespace
}  // namespace zontal
