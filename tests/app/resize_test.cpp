// Tiny screens and storms of size changes in every kind of modal state, and the end asked from
// outside (SIGTERM, SIGHUP): nothing breaks, and afterwards everything is where it was.
#include <csignal>
#include <random>
#include <vector>

#include "app_fixture.h"
#include "tui/dialog.h"
#include "tui/event.h"
#include "tui/keys.h"
#include "tui/window.h"

namespace zontal {
namespace {

using tui::Point;
using tui::Rect;

// Sizes down to nothing and far beyond the desktop's needs, the small ones first, then a
// storm of random ones.
std::vector<Point> StormSizes() {
  std::vector<Point> sizes = {{20, 5},  {19, 4}, {1, 1},  {0, 0},   {2, 1},    {1, 30},
                              {200, 1}, {3, 3},  {16, 6}, {79, 24}, {300, 120}};
  std::mt19937 random(8);
  std::uniform_int_distribution<int> width(0, 160), height(0, 60);
  for (int i = 0; i < 60; ++i)
    sizes.push_back({width(random), height(random)});
  return sizes;
}

class ResizeTest : public AppTest {
 protected:
  // The storm, an update drawn at every size, then 80 by 25 again.
  void Storm() {
    for (Point size : StormSizes()) {
      events.script.Add(tui::Event::Resize(size));
      Call([this] { app->Update(); });
    }
    events.script.Add(tui::Event::Resize({80, 25}));
  }
  // The three windows where they start.
  void ExpectStartLayout() {
    EXPECT_EQ(app->ProtocolWindow().Bounds(), Rect(0, 0, 80, 11));
    EXPECT_EQ(app->ObservationsWindow().Bounds(), Rect(40, 0, 80, 23));
    EXPECT_EQ(app->SourceWindow().Bounds(), Rect(0, 11, 80, 23));
    EXPECT_TRUE(Shows("F9 Выборка"));
  }
  // The frontmost view on the desktop: the open dialog.
  tui::View& Front() { return *app->GetDesktop().Children().back(); }
  Rect frontmost;
};

TEST_F(ResizeTest, EveryModalStateSurvivesAStormAndComesBackWhole) {
  struct Case {
    const char* name;
    std::function<void()> enter;  // leads into the state
    const char* shows;            // what the state shows
    std::function<void()> leave;  // back to the desktop
  };
  const Case cases[] = {
      {"desktop", [] {}, "Исходный текст", [] {}},
      {"menu", [&] { Key(tui::AltCode('e')); }, "Директория DBR",
       [&] {
         Key(tui::kbEsc);  // the box, then the bar
         Key(tui::kbEsc);
       }},
      {"file dialog", [&] { Key(tui::kbF3); }, "Открыть телеграмму", [&] { Key(tui::kbEsc); }},
      {"question", [&] { Command(cmPauses); }, "Паузы?", [&] { Key(tui::kbEsc); }},
      {"about", [&] { Command(cmAbout); }, "ZONTAL, версия", [&] { Key(tui::kbEnter); }},
      {"new term",
       [&] {
         Open("MOSKVA.TXT");
         Key(tui::kbF9);
       },
       "Новый срок 00 ?",
       [&] {
         Key(tui::kbEnter);  // the term taken, the file read to its end: "Файл весь!"
         Key(tui::kbEnter);
         Key(tui::kbEsc);  // "Сохранить срок?"
       }},
  };
  for (const Case& c : cases) {
    c.enter();
    Call([&] { frontmost = Front().Bounds(); });
    Storm();
    Call([&] {
      ExpectStartLayout();
      EXPECT_TRUE(Shows(c.shows)) << c.name;
      // A dialog is where it was: centred ones are centred again.
      EXPECT_EQ(Front().Bounds(), frontmost) << c.name;
    });
    c.leave();
  }
  Run();
}

TEST_F(ResizeTest, TheEditingWindowAndTheRunsDialogsToo) {
  // A doubtful heading, then (the heading accepted) a faulty telegram in the editing window,
  // then a key typed ahead stops the run.
  WriteTelegrams("T.TXT", std::string("TTAA 32001 26477 99011\r\n=\r\n") + std::string(KargopolA) +
                              std::string(MoskvaA));
  Open("T.TXT");
  Key(tui::kbF9);
  Call([&] { EXPECT_TRUE(Shows("сомнительно YY:")); });
  Storm();
  Call([&] {
    ExpectStartLayout();
    EXPECT_TRUE(Shows("║ TTAA 32001 26477 99011"));
  });
  Key(tui::kbEsc);    // "Игнорировать"
  Key(tui::kbEnter);  // the new term
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    frontmost = Editing()->Bounds();
  });
  Storm();
  Call([&] {
    ExpectStartLayout();
    ASSERT_NE(Editing(), nullptr);
    EXPECT_EQ(Editing()->Bounds(), frontmost);
    EXPECT_TRUE(Shows("║TTAA 11001 22845 99007"));
  });
  Key(tui::kbAltF9);  // decoded with its fault, then closed: "Принять как есть?" No
  Key(tui::kbEsc);
  Call([&] {
    EXPECT_TRUE(Shows("Принять как есть?"));
    events.typed_ahead = {tui::Event::Key('x')};  // stops the run as it goes on by itself
  });
  Type("н");
  Call([&] { EXPECT_TRUE(Shows("Выборка остановлена")); });
  Storm();
  Call([&] {
    ExpectStartLayout();
    EXPECT_TRUE(Shows("Выборка остановлена"));
  });
  Key(tui::kbEnter);  // "Продолжить": to the end
  Call([&] { EXPECT_TRUE(Shows("Файл весь!")); });
  Key(tui::kbEnter);
  Key(tui::kbEsc);
  Run();
}

TEST_F(ResizeTest, StartsOnATinyScreenAndGrowsToAWholeLayout) {
  for (Point size : {Point{20, 5}, Point{1, 1}}) {
    tui::HeadlessScreen tiny(size);
    OperatorEvents tiny_events;
    TTempApp small(
        tiny, tiny_events, catalog, settings, defaults, EncodeDayNumber(10, 11, 2026),
        [this] { return memory; }, [this] { return now; });
    small.Update();
    tiny_events.script.Add(tui::Event::Resize({80, 25}));
    tiny_events.script.Call([&] {
      small.Update();
      const Rect desktop = small.GetDesktop().Extent();
      for (TDeviceWindow* w : std::initializer_list<TDeviceWindow*>{
               &small.ProtocolWindow(), &small.ObservationsWindow(), &small.SourceWindow()}) {
        EXPECT_EQ(w->Bounds().Intersect(desktop), w->Bounds()) << size.x;
        EXPECT_GE(w->Size().x, 16);
        EXPECT_GE(w->Size().y, 6);
      }
      EXPECT_NE(tiny.Line(24).find("F9 Выборка"), std::string::npos);
    });
    tiny_events.script.Key(tui::kbAltX);
    small.Run();
  }
}

// SIGTERM or SIGHUP (the terminal throws EndRequest) with data held, the editing window open on
// a changed telegram and the data-loss question up: the loop ends at once, asking nothing, and
// the rest of the script is never read.
TEST_F(AppTest, AnEndRequestLeavesEveryModalViewWithoutAQuestion) {
  settings.AutoEdit = true;
  WriteTelegrams("T.TXT", MoskvaA);
  Open("T.TXT");
  Key(tui::kbF9);
  Key(tui::kbEnter);  // the new term
  Call([&] {
    ASSERT_NE(Editing(), nullptr);
    EXPECT_TRUE(Editing()->Editor().Modified());
  });
  Key(tui::kbAltX);
  Call([&] {
    EXPECT_TRUE(Shows("будут потеряны!"));
    throw tui::EndRequest{SIGTERM};
  });
  Key(tui::kbEnter);
  EXPECT_EQ(app->Run(), tui::cmQuit);
  EXPECT_EQ(events.script.Left(), 1u);
  EXPECT_EQ(app->GetDesktop().Children().back().get(), Editing());
  EXPECT_FALSE(std::filesystem::exists(WorkPath("27612")));
}

}  // namespace
}  // namespace zontal
