// The telegram editing window: its place, the commands while it is open and after, the check
// before closing, the store into the term slot and the run going on by itself.
#include <regex>

#include "app_fixture.h"
#include "tui/keys.h"

namespace zontal {
namespace {

class TelegramWindowTest : public AppTest {
 protected:
  // F9 on `text`, the new term taken as proposed (11/11/2026 00).
  void Start(std::string_view text) {
    WriteTelegrams("T.TXT", text);
    Open("T.TXT");
    Key(tui::kbF9);
    Key(tui::kbEnter);
  }
  // The end of the file: "Файл весь!" and no term saved.
  void EndOfFile() {
    Call([&] { EXPECT_TRUE(Shows("Файл весь!")); });
    Key(tui::kbEnter);
    Call([&] { EXPECT_TRUE(Shows("Сохранить срок?")); });
    Key(tui::kbEsc);
  }
};

TEST_F(TelegramWindowTest, EscBeforeAnyDecodingIsRefusedAndACleanDecodingIsFiled) {
  settings.AutoEdit = true;  // the telegram comes to the editor undecoded
  Start(MoskvaA);
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_EQ(Editing()->Bounds(), tui::Rect(0, 12, 80, 23));
    EXPECT_EQ(Utf8(Editing()->Title()), "Правка КН-04 27612");
    EXPECT_EQ(Editing()->Number(), 4);
    EXPECT_EQ(app->GetDesktop().Current(), Editing());
    EXPECT_TRUE(Shows(" 1:1 "));
    EXPECT_EQ(EditedText(), Utf8(MoskvaA));
    for (uint16_t c : {cmOpenTelegram, cmSelection, cmEditTelegram}) {
      EXPECT_FALSE(app->CommandEnabled(c)) << c;
    }
    EXPECT_TRUE(app->CommandEnabled(cmDecodeTelegram));
    ASSERT_NE(Slot(1, 27612), nullptr);
    EXPECT_EQ(Slot(1, 27612)->LevelCount, 0);
  });
  // F3, F9 and F4 do nothing while it is open.
  Key(tui::kbF3);
  Key(tui::kbF9);
  Key(tui::kbF4);
  Call([&] {
    EXPECT_FALSE(Shows("Открыть телеграмму"));
    EXPECT_EQ(app->GetDesktop().Children().size(), 4u);
  });
  Key(tui::kbEsc);
  Call([&] { EXPECT_TRUE(Shows("Телеграмма не раскодирована")); });
  Key(tui::kbEnter);
  Key(tui::kbAltF9);
  Call([&] {
    EXPECT_TRUE(Editing()->Editor().Decoded);
    EXPECT_FALSE(Editing()->Editor().Modified());
    EXPECT_FALSE(app->CommandEnabled(cmEditTelegram));
  });
  Key(tui::kbEsc);
  // Closed and filed; the run went on by itself to the end of the file.
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    ASSERT_NE(Slot(1, 27612), nullptr);
    EXPECT_GT(Slot(1, 27612)->LevelCount, 10);
  });
  EndOfFile();
  Run();
}

TEST_F(TelegramWindowTest, AfterClosingTheCommandsComeBackAndPausesWaitForF9) {
  settings.AutoEdit = true;
  settings.Pauses = true;
  Start(MoskvaA);
  Key(tui::kbAltF9);
  Key(tui::kbEsc);
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    EXPECT_EQ(app->GetDesktop().Children().size(), 3u);
    for (uint16_t c : {cmOpenTelegram, cmSelection, cmEditTelegram}) {
      EXPECT_TRUE(app->CommandEnabled(c)) << c;
    }
    EXPECT_FALSE(app->CommandEnabled(cmDecodeTelegram));
    EXPECT_FALSE(Shows("Файл весь!"));  // the run waits
  });
  Key(tui::kbAltF9);  // dimmed now
  Key(tui::kbF4);     // the same telegram again, decoded cleanly as it stands
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_EQ(EditedText(), Utf8(MoskvaA));
    EXPECT_TRUE(Editing()->Editor().Decoded);
    EXPECT_FALSE(Editing()->Editor().Modified());
  });
  Key(tui::kbEsc);  // nothing to decode again: it closes at once
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    EXPECT_FALSE(Shows("Телеграмма не раскодирована"));
  });
  Key(tui::kbF9);
  EndOfFile();
  Run();
}

struct FaultAnswer {
  std::string name;
  std::string answer;  // the hot letter typed
  bool filed;
};

void PrintTo(const FaultAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

class FaultAnswerTest : public TelegramWindowTest,
                        public ::testing::WithParamInterface<FaultAnswer> {};

TEST_P(FaultAnswerTest, AfterFaultsTheOperatorKeepsDropsOrEditsOn) {
  Start(KargopolA);  // fails to decode: the editor opens
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_EQ(Utf8(Editing()->Title()), "Правка КН-04 22845");
    EXPECT_EQ(Slot(1, 22845)->LevelCount, 0);  // a failed decoding is never filed by the run
  });
  Key(tui::kbAltF9);
  Call([&] { EXPECT_FALSE(Editing()->Editor().Decoded); });
  Type("T");  // the same letter over the first: a change all the same
  Key(tui::kbEsc);
  Call([&] { EXPECT_TRUE(Shows("Телеграмма не раскодирована")); });
  Key(tui::kbEnter);
  Key(tui::kbAltF9);
  Key(tui::kbEsc);
  Call([&] {
    EXPECT_TRUE(Shows("Ошибки в коде"));
    EXPECT_TRUE(Shows("Принять как есть?"));
  });
  Key(tui::kbEsc);  // Cancel: edit on
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_FALSE(Shows("Принять как есть?"));
  });
  Key(tui::kbEsc);
  Type(GetParam().answer);
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    ASSERT_NE(Slot(1, 22845), nullptr);
    EXPECT_EQ(Slot(1, 22845)->LevelCount > 0, GetParam().filed);
  });
  EndOfFile();
  Run();
}

INSTANTIATE_TEST_SUITE_P(Answers, FaultAnswerTest,
                         ::testing::Values(FaultAnswer{"Yes", "д", true},
                                           FaultAnswer{"No", "н", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TelegramWindowTest, EscRightAfterTheRunsOwnDecodingAsksAboutItsFaults) {
  Start(KargopolA);  // decoded by the run with faults: the editor opens on that text
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_FALSE(Editing()->Editor().Modified());
    EXPECT_FALSE(Editing()->Editor().Decoded);
  });
  Key(tui::kbEsc);
  Call([&] {
    EXPECT_FALSE(Shows("Телеграмма не раскодирована"));
    EXPECT_TRUE(Shows("Принять как есть?"));
  });
  Type("д");  // kept with its faults, as the run decoded it
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    ASSERT_NE(Slot(1, 22845), nullptr);
    EXPECT_GT(Slot(1, 22845)->LevelCount, 0);
  });
  EndOfFile();
  Run();
}

TEST_F(TelegramWindowTest, WithoutResultsOutputTheDecodeCommandWritesTheTermAndTheRecord) {
  settings.AutoEdit = true;
  settings.ResultsOutput = false;
  Start(MoskvaA);
  Key(tui::kbAltF9);
  Call([&] {
    TDeviceWindow& observations = app->ObservationsWindow();
    // The driver's heading and number of levels, then the term line, then the record.
    int term_line = -1;
    for (size_t i = 0; i + 1 < observations.View().LineCount(); ++i) {
      if (LineOf(observations, static_cast<int>(i)) == "261111-00") term_line = static_cast<int>(i);
    }
    ASSERT_GE(term_line, 2);
    EXPECT_TRUE(std::regex_match(LineOf(observations, term_line - 1), std::regex("[0-9]+")));
    EXPECT_EQ(LineOf(observations, term_line - 2), "27612 MOSKVA (DOLGOPRUDNYJ) TTAA");
    EXPECT_GT(observations.View().LineCount(), static_cast<size_t>(term_line) + 10);
  });
  Key(tui::kbEsc);
  EndOfFile();
  Run();
}

TEST_F(TelegramWindowTest, HydrostaticWarningsFollowTheDecodeCommandWithoutAFault) {
  settings.AutoEdit = true;
  settings.Hydrostatic = true;
  Start(MoskvaA);  // its heights were never computed from its temperatures
  Key(tui::kbAltF9);
  Call([&] {
    EXPECT_TRUE(Editing()->Editor().Decoded);
    std::vector<std::string> warnings;
    for (size_t i = 0; i < app->ProtocolWindow().View().LineCount(); ++i) {
      std::string line = ProtocolLine(static_cast<int>(i));
      std::erase(line, '\x07');
      if (line.starts_with("Гидростатика: ")) warnings.push_back(line);
    }
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Гидростатика: слой 150-100 гПа толщина 2690, по температуре 2539");
  });
  Key(tui::kbEsc);
  EndOfFile();
  Run();
}

TEST_F(TelegramWindowTest, WithNoTermOpenTheWindowClosesAtOnce) {
  settings.AutoEdit = true;
  settings.ResultsOutput = false;
  WriteTelegrams("T.TXT", MoskvaA);
  Open("T.TXT");
  Key(tui::kbF9);
  Key(tui::kbTab);  // the new term declined: no term open
  Key(tui::kbTab);
  Key(tui::kbEnter);
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_EQ(app->Selection().Held().Term, 0);
  });
  Key(tui::kbAltF9);
  Call([&] {
    // The term line comes from the telegram's own heading.
    // (Declined, the term keeps today's date, which the telegram's YY then contradicts.)
    EXPECT_EQ(LineOf(app->ObservationsWindow(), 0), "27612 MOSKVA (DOLGOPRUDNYJ) TTAA");
    EXPECT_EQ(LineOf(app->ObservationsWindow(), 1), "261110-00");
  });
  Type("X");
  Key(tui::kbEsc);  // modified, but nothing to file: no question
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    EXPECT_FALSE(Shows("Телеграмма не раскодирована"));
  });
  Key(tui::kbEnter);  // "Файл весь!"; no terms to save
  Run();
}

TEST_F(TelegramWindowTest, QuitWithAnUndecodedChangeIsRefusedByTheWindow) {
  settings.AutoEdit = true;
  Start(MoskvaA);
  Type("XX");  // overwrites right after opening
  Call([&] { EXPECT_EQ(EditedText().substr(0, 10), "XXAA 11001"); });
  Key(tui::kbAltX);
  Key(tui::kbEnter);  // the data may go
  Call([&] { EXPECT_TRUE(Shows("Телеграмма не раскодирована")); });
  Key(tui::kbEnter);
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_FALSE(Shows("Телеграмма не раскодирована"));
  });
  Key(tui::kbHome);
  Type("TT");
  Key(tui::kbAltF9);
  Run(/*data_held=*/true);
  // Decoded without faults, the window let the quit go and filed the sounding.
  EXPECT_GT(Slot(1, 27612)->LevelCount, 10);
}

TEST_F(TelegramWindowTest, MenuItemsAndTheCloseIconReachTheSameCheck) {
  settings.AutoEdit = true;
  Start(MoskvaA);
  // "~Т~елеграмма", "Р~а~скодировать", then "~З~акрыть", live for a window with a close icon.
  Key(tui::AltCode('N'));
  Call([&] {
    ScreenText();
    const tui::Point at = screen.Find("Закрыть");
    ASSERT_GE(at.x, 0);
    EXPECT_EQ(screen.At(at.x + 1, at.y).attr, tui::kTheme.menu_normal);
  });
  Type("а");
  Call([&] { EXPECT_TRUE(Editing()->Editor().Decoded); });
  Type("X");
  Key(tui::AltCode('N'));
  Type("з");
  Call([&] { EXPECT_TRUE(Shows("Телеграмма не раскодирована")); });
  Key(tui::kbEnter);
  Key(tui::kbHome);
  Type("T");  // the telegram as it was
  Key(tui::kbAltF9);
  Click({3, 13});  // the close icon, on the window's top row
  Call([&] {
    EXPECT_EQ(Editing(), nullptr);
    EXPECT_GT(Slot(1, 27612)->LevelCount, 10);
  });
  EndOfFile();
  Run();
}

}  // namespace
}  // namespace zontal
