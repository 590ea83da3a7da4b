// The application object: its windows, menu bar and status line, which commands are enabled
// when, the settings questions, the memory line, the file to open and the data-loss question.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "app_fixture.h"
#include "export/export.h"
#include "tui/keys.h"
#include "tui/menu.h"
#include "util/settings_file.h"
#include "util/strings.h"

namespace zontal {
namespace {

using tui::Rect;

// The first checks run straight after SetUp, without the event loop; ScreenText updates the
// application itself. Only the keys at the end need the script, which Run plays.
TEST_F(AppTest, StartsWithTheThreeWindowsAndNothingToSelectFrom) {
  // Of the 25 screen rows the menu bar takes row 0 and the status line row 24, leaving 23. A
  // Rect's second corner is exclusive: the protocol has desktop rows 0 to 10, the source text rows
  // 11 to 22, and the observations lie over the right half of both.
  EXPECT_EQ(app->GetDesktop().Size(), (tui::Point{80, 23}));
  EXPECT_EQ(app->ProtocolWindow().Bounds(), Rect(0, 0, 80, 11));
  EXPECT_EQ(app->ObservationsWindow().Bounds(), Rect(40, 0, 80, 23));
  EXPECT_EQ(app->SourceWindow().Bounds(), Rect(0, 11, 80, 23));
  // Inserted protocol, observations, source text: the source text is in front and selected.
  const auto& windows = app->GetDesktop().Children();
  // An ASSERT, because the indexing below would run past the end with fewer windows.
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0].get(), &app->ProtocolWindow());
  EXPECT_EQ(windows[1].get(), &app->ObservationsWindow());
  EXPECT_EQ(windows[2].get(), &app->SourceWindow());
  EXPECT_EQ(app->GetDesktop().Current(), &app->SourceWindow());
  EXPECT_EQ(app->ProtocolWindow().Number(), 2);
  EXPECT_EQ(app->ObservationsWindow().Number(), 3);
  EXPECT_EQ(app->SourceWindow().Number(), 1);

  for (uint16_t c : {cmSelection, cmEditTelegram, cmDecodeTelegram}) {
    EXPECT_FALSE(app->CommandEnabled(c)) << c;
  }
  EXPECT_TRUE(app->CommandEnabled(cmOpenTelegram));

  std::string text = ScreenText();
  EXPECT_NE(text.find("  Файл  Выборка  Телеграмма  Окна  Установки  Помощь ?"), std::string::npos);
  // Title() holds CP866, so the expected text is converted; the screen's text is already UTF-8.
  // The observations window covers columns 40 to 79 of the protocol window.
  EXPECT_EQ(app->ProtocolWindow().Title(), Cp("Протокол:"));
  EXPECT_NE(text.find("Наблюдения"), std::string::npos);
  EXPECT_NE(text.find("Исходный текст"), std::string::npos);
  EXPECT_NE(screen.Line(24).find(
                " F9 Выборка телеграмм  F4 Правка телеграммы  AltF9 Раскодирование телеграммы"),
            std::string::npos);
  // The three status keys and the menu bar's "Выборка" are dimmed.
  for (std::string_view label : {"F9 Выборка", "F4 Правка", "AltF9 Раскодирование"}) {
    // The row is asserted before At is called, so that the colour is read at a label that was
    // really found.
    tui::Point at = screen.Find(label);
    ASSERT_EQ(at.y, 24) << label;
    EXPECT_EQ(screen.At(at.x, at.y).attr, tui::kTheme.menu_disabled) << label;
  }
  // The same word stands in the status line too, so row 0 confirms that this match is the menu
  // bar's.
  tui::Point bar = screen.Find("Выборка");
  ASSERT_EQ(bar.y, 0);
  EXPECT_EQ(screen.At(bar.x, 0).attr, tui::kTheme.menu_disabled);
  // The counter-check: an enabled title on the same bar has another colour, so the match above is
  // not just the bar's normal one.
  EXPECT_NE(screen.At(screen.Find("Файл").x, 0).attr, tui::kTheme.menu_disabled);

  // F9, F4 and Alt-F9 do nothing.
  Key(tui::kbF9);
  Key(tui::kbF4);
  Key(tui::kbAltF9);
  // A Call step runs inside the event loop, after the keys queued before it have been handled. An
  // untouched device holds one unfinished line, so a LineCount of 1 means that nothing was
  // written.
  Call([&] {
    EXPECT_EQ(app->GetDesktop().Children().size(), 3u);
    EXPECT_EQ(app->ProtocolWindow().View().LineCount(), 1u);
    EXPECT_EQ(Editing(), nullptr);
  });
  // Key, Type and Call merely queue; without Run no step would execute and its checks would
  // silently be skipped. Run also adds the Alt-X that ends the loop.
  Run();
}

// Opens each menu in turn and looks for every item's row on the drawn screen, so it checks what
// the operator sees, not the menu's data.
TEST_F(AppTest, MenusCarryTheirTextsAndKeyLabels) {
  struct Menu {
    char latin;  // the Latin letter on the hot letter's key
    std::vector<std::pair<std::string, std::string>> items;  // name, key label
  };
  // On the Russian keyboard layout Ф of "Файл" is on the A key, Т on N, О on J, У on E and П on G.
  const Menu menus[] = {
      {'A', {{"Открыть", "F3"}, {"Выход", "AltX"}}},
      {'N',
       {{"Редактировать", "F4"},
        {"Раскодировать", "AltF9"},
        {"Сохранить", "F2"},
        {"Закрыть", "AltF3"},
        {"Диаграмма", "F8"},
        {"Undo", ""},
        {"Cut", "Shift+Del"},
        {"Copy", "Ctrl+Ins"},
        {"Paste", "Shift+Ins"},
        {"Clear", "Ctrl+Del"}}},
      {'J',
       {{"Tile", ""},
        {"Cascade", ""},
        {"Close all", ""},
        {"Size/Move", "Ctrl+F5"},
        {"Zoom", "F5"},
        {"Next", "F6"},
        {"Previous", "Shift+F6"},
        {"Close", "Alt+F3"}}},
      {'E',
       {{"Вывод результатов", ""},
        {"Авторедактирование", ""},
        {"Пауза", ""},
        {"Экран", ""},
        {"Память", "F2"},
        {"Директория DBR", ""},
        {"31313", ""},
        {"Бюллетени ГСТ", ""},
        {"Гидростатический контроль", ""},
        {"Экспорт", ""}}},
      {'G', {{"О программке...", ""}}},
  };
  // The steps run after this loop has ended. Capturing m by reference still works because it names
  // an element of menus, which lives until Run returns; a copy made by the loop would be gone by
  // then.
  for (const Menu& m : menus) {
    Key(tui::AltCode(m.latin));
    Call([&] {
      // Called for its update: Line reads the screen as last drawn.
      ScreenText();
      for (const auto& [name, label] : m.items) {
        bool found = false;
        // Rows 1 to 23 leave out the menu bar and the status line. The search goes on after a row
        // whose label does not fit: "│ Close " also matches the row of "Close all", where the rest
        // begins with "all", and the right row comes further down.
        for (int y = 1; y < 24 && !found; ++y) {
          const std::string row = screen.Line(y);
          // Positions and sizes here are UTF-8 bytes, not columns; find, size and substr all count
          // the same way, so the cut after the name is exact.
          const size_t at = row.find("│ " + name + " ");
          if (at == std::string::npos) continue;
          // After the name only blanks, then the label, then one blank and the frame.
          std::string rest = row.substr(at + std::string("│ ").size() + name.size());
          const size_t end = rest.find("│");
          ASSERT_NE(end, std::string::npos);
          rest = rest.substr(0, end);
          const size_t first = rest.find_first_not_of(' ');
          found = label.empty() ? first == std::string::npos
                                : first != std::string::npos && rest.substr(first) == label + " ";
        }
        EXPECT_TRUE(found) << name << " " << label;
      }
    });
    // Closes the menu, so that the next Alt key starts from the bar.
    Key(tui::kbEsc);
  }
  Run();
}

TEST_F(AppTest, SettingsQuestionsReplaceTheSettingAndEchoIt) {
  struct Case {
    uint16_t command;
    uint16_t answer_key;  // Enter: the default Yes
    std::string question, echo;
    // A pointer to member lets one loop check whichever flag the command sets.
    bool Settings::*setting;
  };
  // In CP866 "н" is the single byte 0xAD. Where char is signed, widening it directly would give
  // 0xFFAD, which is another key; the cast to unsigned char keeps 0x00AD.
  const uint16_t no = static_cast<unsigned char>(Cp("н")[0]);
  // The order matters, as the settings carry over from one case to the next: Pauses goes FALSE,
  // TRUE, FALSE, so its last case shows that Esc turns a setting off and does not leave it as it
  // was.
  const Case cases[] = {
      {cmResultsOutput, tui::kbEsc, "Выводить результаты?", "Вывод результатов FALSE",
       &Settings::ResultsOutput},
      {cmResultsOutput, tui::kbEnter, "Выводить результаты?", "Вывод результатов TRUE",
       &Settings::ResultsOutput},
      {cmAutoEdit, tui::kbEnter, "Авторедактирование?", "Авторедактирование TRUE",
       &Settings::AutoEdit},
      // Not a toggle: Yes again keeps it on.
      {cmAutoEdit, tui::kbEnter, "Авторедактирование?", "Авторедактирование TRUE",
       &Settings::AutoEdit},
      {cmAutoEdit, no, "Авторедактирование?", "Авторедактирование FALSE", &Settings::AutoEdit},
      {cmPauses, no, "Паузы?", "Паузы FALSE", &Settings::Pauses},
      {cmPauses, tui::kbEnter, "Паузы?", "Паузы TRUE", &Settings::Pauses},
      {cmPauses, tui::kbEsc, "Паузы?", "Паузы FALSE", &Settings::Pauses},
      {cm31313, tui::kbEnter, "31313?", "31313 - ошибка?TRUE", &Settings::Strict31313},
      {cm31313, tui::kbEsc, "31313?", "31313 - ошибка?FALSE", &Settings::Strict31313},
      {cmBulletins, tui::kbEnter, "Бюллетени ГСТ?", "Бюллетени ГСТ TRUE", &Settings::Bulletins},
      {cmBulletins, no, "Бюллетени ГСТ?", "Бюллетени ГСТ FALSE", &Settings::Bulletins},
      {cmHydrostatic, tui::kbEnter, "Гидростатический контроль?", "Гидростатический контроль TRUE",
       &Settings::Hydrostatic},
      {cmHydrostatic, tui::kbEsc, "Гидростатический контроль?", "Гидростатический контроль FALSE",
       &Settings::Hydrostatic},
  };
  for (const Case& c : cases) {
    Command(c.command);
    // Placed between the command and the answer, so it looks at the screen while the question is
    // still open.
    Call([&] { EXPECT_TRUE(Shows(c.question)) << c.question; });
    Key(c.answer_key);
    Call([&] {
      EXPECT_EQ(ProtocolLine(-1), c.echo);
      // The echo doubles as the expected value: "31313 - ошибка?TRUE" ends with TRUE, so the flag
      // must be true.
      EXPECT_EQ(settings.*c.setting, c.echo.ends_with("TRUE")) << c.echo;
    });
  }
  // From the menu: "~У~становки", "~П~ауза", Cancel (Tab to it).
  Key(tui::AltCode('E'));
  Type("п");
  // Two Tabs go from the default Yes to Cancel, which counts as a refusal. Pauses is already FALSE
  // from the last case, so landing on Yes by mistake would show as TRUE.
  Key(tui::kbTab);
  Key(tui::kbTab);
  Key(tui::kbEnter);
  Call([&] {
    EXPECT_EQ(ProtocolLine(-1), "Паузы FALSE");
    EXPECT_FALSE(settings.Pauses);
  });
  Run();
}

TEST_F(AppTest, ExportAsksEachFormatAndEchoesIt) {
  const uint16_t no = static_cast<unsigned char>(Cp("н")[0]);
  struct Answer {
    uint16_t key;
    std::string question, echo;
  };
  // From the menu ("Э~к~спорт"), then by the command: every question replaces its format, and
  // the settings file keeps them.
  const std::string path = WorkPath("config/zontal/settings.conf");
  app->KeepSettingsIn(path);
  const std::vector<Answer> first = {{tui::kbEnter, "Экспорт CSV?", "Экспорт CSV TRUE"},
                                     {no, "Экспорт JSON?", "Экспорт JSON FALSE"},
                                     {tui::kbEnter, "Экспорт BUFR?", "Экспорт BUFR TRUE"},
                                     {no, "Экспорт SVG?", "Экспорт SVG FALSE"}};
  const std::vector<Answer> second = {{tui::kbEsc, "Экспорт CSV?", "Экспорт CSV FALSE"},
                                      {tui::kbEnter, "Экспорт JSON?", "Экспорт JSON TRUE"},
                                      {tui::kbEnter, "Экспорт BUFR?", "Экспорт BUFR TRUE"},
                                      {tui::kbEnter, "Экспорт SVG?", "Экспорт SVG TRUE"}};
  Key(tui::AltCode('E'));
  Type("к");
  for (const Answer& a : first) {
    Call([&] { EXPECT_TRUE(Shows(a.question)) << a.question; });
    Key(a.key);
    Call([&] { EXPECT_EQ(ProtocolLine(-1), a.echo); });
  }
  Call([&] {
    EXPECT_EQ(ExportListText(settings.ExportFormats), "csv,bufr");
    Settings kept;
    int error = 0;
    EXPECT_EQ(LoadSettings(path, kept, error), SettingsLoad::Loaded);
    EXPECT_EQ(kept, settings);
  });
  Command(cmExport);
  for (const Answer& a : second) {
    Call([&] { EXPECT_TRUE(Shows(a.question)) << a.question; });
    Key(a.key);
    Call([&] { EXPECT_EQ(ProtocolLine(-1), a.echo); });
  }
  Call([&] { EXPECT_EQ(ExportListText(settings.ExportFormats), "json,bufr,svg"); });
  Run();
}

// A changed setting is written to the settings file at once; an answer that changes nothing
// writes nothing, and a file that cannot be written is one protocol line.
TEST_F(AppTest, ChangedSettingsAreKeptInTheSettingsFile) {
  const std::string path = WorkPath("config/zontal/settings.conf");
  app->KeepSettingsIn(path);
  Command(cmBulletins);
  Key(tui::kbEnter);
  Call([&] {
    Settings kept;
    int error = 0;
    EXPECT_EQ(LoadSettings(path, kept, error), SettingsLoad::Loaded);
    EXPECT_TRUE(kept.Bulletins);
    EXPECT_EQ(kept, settings);
    std::filesystem::remove(path);
  });
  Command(cmBulletins);
  Key(tui::kbEnter);  // Yes again: unchanged
  Call([&] {
    EXPECT_FALSE(std::filesystem::exists(path));
    app->KeepSettingsIn(WorkPath("STATION.CAT/zontal.conf"));
  });
  Command(cmPauses);
  Key(tui::kbEnter);
  Call([&] {
    EXPECT_EQ(ProtocolLine(-1), "Установки не сохранены: " + WorkPath("STATION.CAT/zontal.conf") +
                                    ": в пути не каталог");
    EXPECT_EQ(ProtocolLine(-2), "Паузы TRUE");
  });
  Run();
}

TEST_F(AppTest, MemoryLineFromEitherItem) {
  Key(tui::kbF2);
  Call([&] { EXPECT_EQ(ProtocolLine(-1), "123456789/ 2345678/FALSE"); });
  // The change has to be a step of its own: assigned directly, it would take effect before the
  // queued F2 is played. The application calls the fixture's lambda for its figures, so the next
  // line shows the new ones.
  Call([&] { memory = {1000, 500, true}; });
  Key(tui::AltCode('E'));  // "Па~м~ять"
  Type("м");
  Call([&] { EXPECT_EQ(ProtocolLine(-1), "1000/ 500/TRUE"); });
  Key(tui::AltCode('N'));  // "С~о~хранить"
  Type("о");
  Call([&] {
    EXPECT_EQ(ProtocolLine(-1), "1000/ 500/TRUE");
    // The last line alone would match even if this item had printed nothing, since the item before
    // it printed the same figures. Two equal lines prove that a new one was added.
    EXPECT_EQ(ProtocolLine(-2), "1000/ 500/TRUE");
  });
  Run();
  // This system's figures have the same form.
  EXPECT_TRUE(
      std::regex_match(MemoryLine(SystemMemory()), std::regex("[0-9]+/ [0-9]+/(TRUE|FALSE)")));
}

TEST_F(AppTest, AboutNamesTheProgramAndItsVersion) {
  Command(cmAbout);
  Call([&] {
    EXPECT_TRUE(Shows(std::string("ZONTAL, версия ") + ZONTAL_VERSION));
    EXPECT_TRUE(Shows("Раскодирование и контроль телеграмм"));
  });
  Key(tui::kbEnter);
  Call([&] { EXPECT_FALSE(Shows("ZONTAL, версия")); });
  Run();
}

TEST_F(AppTest, OpeningAFileNamesItAndEnablesTheSelection) {
  // Cancel, and a name that is no file, change nothing and say nothing.
  Key(tui::kbF3);
  Call([&] { EXPECT_TRUE(Shows("Открыть телеграмму")); });
  Key(tui::kbEsc);
  Open("NOSUCH.TXT");
  Call([&] {
    EXPECT_EQ(app->GetDesktop().Children().size(), 3u);
    EXPECT_EQ(app->ProtocolWindow().Title(), Cp("Протокол:"));
    EXPECT_FALSE(app->CommandEnabled(cmSelection));
  });
  Open("MOSKVA.TXT");
  Call([&] {
    const std::string path = WorkPath("TLG/MOSKVA.TXT");
    // The bare name typed into the dialog is resolved against the current directory, which SetUp
    // made TLG, and shown as a full path.
    EXPECT_EQ(Utf8(app->ProtocolWindow().Title()), "Протокол:" + path);
    EXPECT_EQ(LineOf(app->SourceWindow(), 0), path);
    EXPECT_TRUE(app->CommandEnabled(cmSelection));
    // An open file gives something to select from, but there is no telegram to edit until a
    // selection has run.
    EXPECT_FALSE(app->CommandEnabled(cmEditTelegram));
  });
  Run();
}

// Sets the limit of open files so that the next open fails, and puts it back.
class FileLimit {
 public:
  // dup returns the lowest free descriptor number, and closing it frees that number again. With 0
  // to 4 in use it gives 5, and a soft limit of 5 permits just the numbers 0 to 4, so the next
  // open fails while files already open go on working. The hard limit stays, which lets Restore
  // raise the soft one without privileges.
  void Exhaust() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int lowest_free = dup(0);
    close(lowest_free);
    rlimit low = saved_;
    low.rlim_cur = static_cast<rlim_t>(lowest_free);
    setrlimit(RLIMIT_NOFILE, &low);
  }
  // Must follow Exhaust, which fills saved_; before that it holds zeros, and they would become the
  // limits.
  void Restore() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(AppTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  Open("MOSKVA.TXT");
  const std::string moskva = WorkPath("TLG/MOSKVA.TXT");
  FileLimit limit;
  struct Case {
    std::string name;
    std::function<void()> before, after;
    std::string reason;
  };
  std::vector<Case> cases;
#ifndef ZONTAL_SANITIZED  // the sanitizers' checks need descriptors of their own
  cases.push_back({"FAULTS.TXT", [&] { limit.Exhaust(); }, [&] { limit.Restore(); },
                   "слишком много открытых файлов"});
#endif
  // Permissions do not hold back the superuser.
  if (geteuid() != 0) {
    cases.push_back({"DOUBTS.TXT", [&] { chmod(WorkPath("TLG/DOUBTS.TXT").c_str(), 0); }, [] {},
                     "нет права на чтение"});
  }
  // A pipe (opening it would wait for a writer for ever) and a device are not opened.
  cases.push_back({"PIPE.TXT",
                   [&] { ASSERT_EQ(mkfifo(WorkPath("TLG/PIPE.TXT").c_str(), 0600), 0); }, [] {},
                   "канал или устройство"});
  cases.push_back({"ZERO.TXT",
                   [&] { ASSERT_EQ(symlink("/dev/zero", WorkPath("TLG/ZERO.TXT").c_str()), 0); },
                   [] {}, "канал или устройство"});
  for (const Case& c : cases) {
    Key(tui::kbF3);
    Type(c.name);
    Call(c.before);
    Key(tui::kbEnter);
    Call([&] {
      c.after();
      EXPECT_TRUE(Shows("Не могу открыть файл")) << c.name;
      EXPECT_TRUE(Shows(c.reason)) << c.name;
    });
    Key(tui::kbEnter);
    Call([&] {
      EXPECT_FALSE(Shows("Не могу открыть файл"));
      EXPECT_EQ(Utf8(app->ProtocolWindow().Title()), "Протокол:" + moskva);
      EXPECT_EQ(Utf8(app->Selection().FileName()), moskva);
      EXPECT_TRUE(app->CommandEnabled(cmSelection));
      EXPECT_EQ(app->SourceWindow().View().LineCount(), 2u);  // only the first name
    });
  }
  Run();
}

TEST_F(AppTest, DataOfTheOpenFileAreGuardedAgainstQuitAndOpen) {
  // Set directly, not through the menu, so it already holds when the script starts.
  settings.Pauses = true;  // the run stops after the first telegram, holding its data
  Open("MOSKVA.TXT");
  Key(tui::kbF9);
  Key(tui::kbEnter);  // the new term
  Call([&] { ASSERT_TRUE(app->Selection().DataPresent()); });
  Key(tui::kbAltX);
  Call([&] {
    EXPECT_TRUE(Shows("Данные из файла"));
    EXPECT_TRUE(Shows("будут потеряны!"));
  });
  Key(tui::kbEsc);  // the quit is dropped
  // The DBR directory is not asked for while data are held.
  Command(cmDbrDirectory);
  Call([&] {
    EXPECT_FALSE(Shows("Директория для файлов DBR"));
    EXPECT_TRUE(app->Selection().DataPresent());
  });
  Key(tui::kbF3);
  Call([&] { EXPECT_TRUE(Shows("будут потеряны!")); });
  Key(tui::kbEnter);  // OK: the data go, even though the file dialog is then cancelled
  Call([&] { EXPECT_TRUE(Shows("Открыть телеграмму")); });
  Key(tui::kbEsc);
  // Giving up the data also lets go of the file: the selection is disabled again, as at the start,
  // although no other file was chosen.
  Call([&] {
    EXPECT_FALSE(app->Selection().DataPresent());
    EXPECT_FALSE(app->CommandEnabled(cmSelection));
    EXPECT_FALSE(app->CommandEnabled(cmEditTelegram));
  });
  // Called without data_held, so no Enter is queued to answer a data-loss question.
  Run();  // no question now
}

TEST_F(AppTest, DbrDirectoryKeepsItsValue) {
  Command(cmDbrDirectory);
  Call([&] { EXPECT_TRUE(Shows("Директория для файлов DBR")); });
  Type("abc");
  Key(tui::kbEnter);
  Call([&] { EXPECT_EQ(settings.DbrDirectory, "abc"); });
  Command(cmDbrDirectory);
  Type("X");  // overwrites what is shown
  // The blanks on both sides show that this is the whole field: X replaced the "a" and was not
  // inserted before it.
  Call([&] { EXPECT_TRUE(Shows(" Xbc ")); });
  Key(tui::AltCode('J'));  // "~О~тказ"
  // The dialog edits a copy, and the refusal drops it. The third round therefore starts from "abc"
  // again and ends with "Xbc" by its own X.
  Call([&] { EXPECT_EQ(settings.DbrDirectory, "abc"); });
  Command(cmDbrDirectory);
  Type("X");
  Key(tui::AltCode('L'));  // "~Д~а"
  Call([&] { EXPECT_EQ(settings.DbrDirectory, "Xbc"); });
  Run();
}

TEST_F(AppTest, WindowsAreSelectedByNumberAndNeverClosed) {
  // The source text is selected at the start, so the order 2, 3, 1 makes every key change the
  // current window.
  const std::pair<char, tui::View*> numbers[] = {{'2', &app->ProtocolWindow()},
                                                 {'3', &app->ObservationsWindow()},
                                                 {'1', &app->SourceWindow()}};
  for (const auto& [digit, window] : numbers) {
    Key(tui::AltCode(digit));
    Call([&, window = window] { EXPECT_EQ(app->GetDesktop().Current(), window); });
    // Without a close icon "~З~акрыть" is dimmed, as every disabled command.
    Key(tui::AltCode('N'));
    Call([&] {
      ScreenText();
      const tui::Point at = screen.Find("Закрыть");
      ASSERT_GE(at.x, 0);
      // The colour is taken one column on, because the first letter is the hot letter, which a
      // menu may draw in a colour of its own.
      EXPECT_EQ(screen.At(at.x + 1, at.y).attr, tui::kTheme.menu_disabled) << digit;
    });
    Key(tui::kbEsc);
    // Both ways of closing are tried, on the current window and on all of them; the count of three
    // must survive each round.
    Key(tui::kbAltF3);
    Command(tui::cmCloseAll);
    Call([&] { EXPECT_EQ(app->GetDesktop().Children().size(), 3u); });
  }
  Run();
}

TEST_F(AppTest, WindowsFollowTheScreenSize) {
  Command(cmScreenMode);  // the test screen obeys at once: 50 lines
  Call([&] {
    EXPECT_EQ(app->GetDesktop().Size(), (tui::Point{80, 48}));
    EXPECT_EQ(app->ProtocolWindow().Bounds(), Rect(0, 0, 80, 23));
    EXPECT_EQ(app->SourceWindow().Bounds(), Rect(0, 23, 80, 48));
    EXPECT_EQ(app->ObservationsWindow().Bounds(), Rect(40, 0, 80, 48));
    EXPECT_NE(screen.Line(49).find("F9 Выборка"), std::string::npos);
  });
  // The command switches between the two modes; going back must give exactly the starting bounds,
  // with no rounding left over from the larger screen.
  Command(cmScreenMode);
  Call([&] { EXPECT_EQ(app->SourceWindow().Bounds(), Rect(0, 11, 80, 23)); });
  events.script.Add(tui::Event::Resize({120, 40}));
  Call([&] {
    const Rect p = app->ProtocolWindow().Bounds(), s = app->SourceWindow().Bounds(),
               o = app->ObservationsWindow().Bounds();
    // For this size the dividing row itself is left open; what must hold is that the protocol ends
    // where the source text begins, with no gap or overlap.
    EXPECT_EQ(p.b.y, s.a.y);
    EXPECT_EQ(o.a.x, 60);
    EXPECT_EQ(s.b, (tui::Point{120, 38}));
    EXPECT_EQ(o.b, (tui::Point{120, 38}));
  });
  Run();
}

TEST_F(AppTest, DevicesKeepTheirNewestTextWithinTheirLineWidths) {
  struct Case {
    TDeviceWindow* window;
    size_t buffer;
    int width;  // the horizontal scroll range for lines of 199 characters
  };
  const Case cases[] = {
      // The protocol's range reaches its longest line; the other two stop at their widths.
      {&app->ProtocolWindow(), TProtocolWindow::BufferSize, 199},
      {&app->ObservationsWindow(), TObservationsWindow::BufferSize, TObservationsWindow::LineWidth},
      {&app->SourceWindow(), TSourceWindow::BufferSize, TSourceWindow::LineWidth}};
  EXPECT_EQ(cases[0].buffer, 8192u);
  EXPECT_EQ(cases[1].buffer, 16384u);  // a whole record of 255 levels
  EXPECT_EQ(cases[2].buffer, 16384u);
  for (const Case& c : cases) {
    // Numbered lines of 199 characters and a line end: 20000 bytes in all.
    for (int i = 0; i < 100; ++i)
      c.window->Device().WriteLine(PadLeft(FormatInt(i), '0', 3) + std::string(196, 'x'));
    tui::TerminalView& view = c.window->View();
    const size_t held = view.LineCount() - 1;
    EXPECT_EQ(held, c.buffer / 200) << c.width;
    EXPECT_EQ(view.Line(held - 1).substr(0, 3), "099");
    view.ScrollTo(1000, 0);
    EXPECT_EQ(view.Delta().x, c.width - view.Size().x) << c.width;
  }
}

}  // namespace
}  // namespace zontal
