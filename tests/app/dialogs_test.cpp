// The program's dialogs: what they show, what they give back and the new-term dialog's check.
#include <string>

#include "app/dialogs.h"
#include "app_fixture.h"
#include "tui/keys.h"

namespace zontal {
namespace {

// Runs the dialogs as an operator would, on a headless 80 by 25 screen. A case first queues keys,
// text, clicks and checks in the event script, then calls the dialog function, which consumes the
// queue while it is open. The whole script must therefore be queued before the call, and a check
// queued between two keys sees the screen as it stands at that point. The result and the caller's
// variable are compared after the dialog has closed. Cases in a loop share one script, so events
// left over would reach the next dialog.
class DialogsTest : public ::testing::Test {
 public:  // the cases' scripts use it
  std::string ScreenText() {
    // Without this the text could be that of the last drawing, from before the latest key.
    app.Update();
    return screen.Text();
  }
  bool Shows(std::string_view utf8) { return ScreenText().find(utf8) != std::string::npos; }
  void Key(uint16_t key) { events.script.Key(key); }
  void Type(std::string_view utf8) { events.script.Type(Cp(utf8)); }
  void Call(std::function<void()> step) { events.script.Call(std::move(step)); }

  tui::HeadlessScreen screen{{80, 25}};
  OperatorEvents events;
  uint64_t now = 1000;
  // The application is given the screen and the events, so both must be declared above it. Its
  // clock stays at 1000.
  tui::Application app{screen, events, [this] { return now; }};
  DateDefaults defaults{2026, 13};
};

TEST_F(DialogsTest, NewTermDialogChecksTheDateBeforeYesAndNo) {
  struct Case {
    std::string name;
    std::function<void(DialogsTest&)> script;
    bool result;
    // What the caller's variable holds afterwards; wherever the result is false it is still the
    // given date.
    DayNumber date;
  };
  const DayNumber given = EncodeDayNumber(11, 11, 2026);
  const std::vector<Case> cases = {
      {"Enter takes the date shown", [](DialogsTest& t) { t.Key(tui::kbEnter); }, true, given},
      {"typing overwrites the date",
       [](DialogsTest& t) {
         // Overwrites the day alone: 11/11/2026 becomes 12/11/2026.
         t.Type("12");
         t.Key(tui::kbEnter);
       },
       true, EncodeDayNumber(12, 11, 2026)},
      {"Нет with a valid date",
       [](DialogsTest& t) {
         t.Key(tui::kbTab);  // to "Да"
         t.Key(tui::kbTab);  // to "Нет"
         t.Key(tui::kbEnter);
       },
       false, given},
      {"Нет with a wrong date keeps the dialog open",
       [](DialogsTest& t) {
         t.Type("32");
         t.Key(tui::kbTab);
         t.Key(tui::kbTab);
         t.Key(tui::kbEnter);
         t.Call([&t] { EXPECT_TRUE(t.Shows("Ошибка задания даты 32/11/2026.")); });
         // Closes the error box only; the question is still up beneath it, with 32 in the date.
         t.Key(tui::kbEnter);
         t.Call([&t] {
           EXPECT_FALSE(t.Shows("Ошибка задания даты"));
           EXPECT_TRUE(t.Shows("Новый срок 06 ?"));
         });
         t.Key(tui::kbEsc);
       },
       false, given},
      {"Игнорировать with a wrong date closes at once",
       [](DialogsTest& t) {
         t.Type("32");
         // Three Tabs pass "Да" and "Нет" and stop at "Игнорировать".
         for (int i = 0; i < 3; ++i)
           t.Key(tui::kbTab);
         t.Key(tui::kbEnter);  // no error box: the script would run out
       },
       false, given},
      {"Да with a wrong date, then a right one",
       [](DialogsTest& t) {
         t.Type("00");
         t.Key(tui::kbEnter);
         t.Key(tui::kbEnter);  // the error box
         // The cursor stands after the "00" typed before; without Home, "01" would not land on the
         // day.
         t.Key(tui::kbHome);
         t.Type("01");
         t.Key(tui::kbEnter);
       },
       true, EncodeDayNumber(1, 11, 2026)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.script.Call([&] {
      EXPECT_TRUE(Shows("Новый срок 06 ?"));
      EXPECT_TRUE(Shows("11/11/2026"));
    });
    // Only queues the keys; they are read inside NewTermDialog below, after the check of the
    // opening screen.
    c.script(*this);
    DayNumber date = given;
    EXPECT_EQ(NewTermDialog(app, defaults, date, 1), c.result);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(events.script.Left(), 0u);
  }
}

TEST_F(DialogsTest, DoubtDialogGivesBackTheButtonAndTheEditedLine) {
  struct Case {
    std::string name;
    std::string line;
    std::function<void(DialogsTest&)> script;
    Answer result;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"ОК on an empty line", "",
       // "ОК" is at dialog columns 56 to 62, rows 3 and 4; the dialog at desktop row 1.
       [](DialogsTest& t) {
         // Screen row 5 is the button's row 3, plus desktop row 1, plus the menu bar's row above
         // the desktop.
         t.events.script.Click({58, 5});
       },
       Answer::OK, ""},
      {"typing overwrites; Enter is Принять как есть", "TTAA 32001 26477",
       [](DialogsTest& t) {
         // Five steps pass "TTAA " to the start of the group, so "11" turns 32001 into 11001.
         t.Key(tui::kbRight);
         t.Key(tui::kbRight);
         t.Key(tui::kbRight);
         t.Key(tui::kbRight);
         t.Key(tui::kbRight);
         t.Type("11");
         t.Key(tui::kbEnter);
       },
       Answer::Yes, "TTAA 11001 26477"},
      {"Игнорировать leaves the line", "20012, 85500",
       [](DialogsTest& t) {
         // The X changes the field only; on Cancel the caller's line is not touched.
         t.Type("X");
         t.Key(tui::kbEsc);
       },
       Answer::Cancel, "20012, 85500"},
      {"Прекратить gives the edited line back", "20012, 85500",
       [](DialogsTest& t) {
         // Replaces the first character, 20012 to 30012. Unlike Cancel, the answer No hands the
         // edit back.
         t.Type("3");
         t.Key(tui::kbTab);  // the buttons come first: round to "Прекратить"
         t.Key(tui::kbEnter);
       },
       Answer::No, "30012, 85500"},
      {"a long line is cut to 250 characters", std::string(300, '7'),
       [](DialogsTest& t) {
         // Nothing is typed here: accepting the line is enough to shorten the caller's string from
         // 300 to 250.
         t.events.script.Click({58, 5});
       },
       Answer::OK, std::string(250, '7')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call([&] {
      EXPECT_TRUE(Shows("Сомнительная строка"));
      EXPECT_TRUE(Shows("Прекратить"));
      EXPECT_TRUE(Shows("Принять как есть"));
      EXPECT_TRUE(Shows("Игнорировать"));
      EXPECT_EQ(screen.Find("Сомнительная строка").y, 2);
    });
    c.script(*this);
    std::string line = c.line;
    EXPECT_EQ(DoubtDialog(app, Cp("Сомнительная строка"), line), c.result);
    EXPECT_EQ(line, c.after);
  }
}

TEST_F(DialogsTest, OnlyAKeyOrAClickStopsTheRun) {
  // Nothing waiting, a mouse movement or a release: no question.
  EXPECT_FALSE(PollStopRequest(app));
  // Two events, hence two polls below: both are discarded without a question.
  events.typed_ahead = {tui::Event::Mouse(tui::evMouseMove, {5, 5}, 0),
                        tui::Event::Mouse(tui::evMouseUp, {5, 5})};
  EXPECT_FALSE(PollStopRequest(app));
  EXPECT_FALSE(PollStopRequest(app));
  EXPECT_FALSE(Shows("Выборка остановлена"));
  EXPECT_TRUE(events.typed_ahead.empty());

  struct Case {
    tui::Event request;
    uint16_t answer_key;  // 0: a click on "Прервать"
    bool stop;
  };
  // Enter and Esc both let the run go on; only "Прервать" gives true.
  const Case cases[] = {{tui::Event::Key('x'), tui::kbEnter, false},
                        {tui::Event::Key('x'), tui::kbEsc, false},
                        {tui::Event::Mouse(tui::evMouseDown, {3, 3}), tui::kbEnter, false},
                        {tui::Event::Key(tui::kbF9), 0, true}};
  for (const Case& c : cases) {
    events.typed_ahead = {c.request};
    Call([&] { EXPECT_TRUE(Shows("Выборка остановлена")); });
    // The click at 26,11 is dialog column 26 - 23 = 3 and row 11 - 8 - 1 = 2, the 1 being the menu
    // bar.
    if (c.answer_key != 0) {
      Key(c.answer_key);
    } else {
      // Centred: the dialog at desktop 23,8; "Прервать" at its columns 1 to 14, row 2.
      events.script.Click({26, 11});
    }
    EXPECT_EQ(PollStopRequest(app), c.stop);
    EXPECT_TRUE(events.typed_ahead.empty());  // the request was taken
    EXPECT_EQ(events.script.Left(), 0u);
  }
}

TEST_F(DialogsTest, DbrDirectoryDialogShowsTheValueAndKeepsItOnCancel) {
  std::string directory = "C:\\DBR";
  Call([&] { EXPECT_TRUE(Shows("Директория для файлов DBR")); });
  Type("D:");
  Key(tui::kbEsc);
  DbrDirectoryDialog(app, directory);
  EXPECT_EQ(directory, "C:\\DBR");
  // Queued only after the first dialog has ended. "D:" overwrites "C:" and leaves the rest of the
  // path.
  Type("D:");
  Key(tui::kbEnter);
  DbrDirectoryDialog(app, directory);
  EXPECT_EQ(directory, "D:\\DBR");
}

}  // namespace
}  // namespace zontal
