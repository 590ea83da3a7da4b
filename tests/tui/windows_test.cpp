// Windows on the desktop, terminal views and the menu bar, read off the test screen.
#include <gtest/gtest.h>

#include "fixture.h"
#include "tui/terminal_window.h"

namespace zontal::tui {
namespace {

class WindowsTest : public TuiTest {
 protected:
  void SetUp() override {
    Point d = app->GetDesktop().Size();
    ASSERT_EQ(d, (Point{80, 23}));
    protocol = app->GetDesktop().Insert(
        std::make_unique<TerminalWindow>(Rect(0, 0, d.x, d.y / 2), "Протокол:"_cp, 2, 8192, 80));
    observations = app->GetDesktop().Insert(
        std::make_unique<TerminalWindow>(Rect(d.x / 2, 0, d.x, d.y), "Наблюдения"_cp, 3, 8192, 40));
    source = app->GetDesktop().Insert(std::make_unique<TerminalWindow>(
        Rect(0, d.y / 2, d.x, d.y), "Исходный текст"_cp, 1, 16384, 120));
  }
  Window* Active() { return dynamic_cast<Window*>(app->GetDesktop().Current()); }
  TerminalWindow* protocol;
  TerminalWindow* observations;
  TerminalWindow* source;
};

TEST_F(WindowsTest, TheLastInsertedIsActiveWithADoubleFrame) {
  EXPECT_EQ(Active(), source);
  // The active window has a double frame and the others a single one, which is what the check on
  // row 1 looks for.
  EXPECT_NE(Row(12).find("╔═"), std::string::npos);
  EXPECT_NE(Row(12).find("Исходный текст"), std::string::npos);
  EXPECT_NE(Row(1).find("┌"), std::string::npos);
  EXPECT_EQ(Row(12).find("[■]"), std::string::npos);  // no close icon
}

TEST_F(WindowsTest, WindowKeysSelectMoveAndZoom) {
  events.Key(AltCode('2'));
  events.Call([&] { EXPECT_EQ(Active(), protocol); });
  events.Key(AltCode('3'));
  events.Call([&] { EXPECT_EQ(Active(), observations); });
  events.Key(AltCode('1'));
  events.Call([&] { EXPECT_EQ(Active(), source); });
  // After Alt-2, Alt-3 and Alt-1 the order from the front is source, observations, protocol. F6
  // fetches the rearmost each time, first protocol and then observations; Shift-F6 undoes the last
  // step by sending observations to the back again.
  events.Key(kbF6);  // the window at the back comes forward
  events.Call([&] { EXPECT_EQ(Active(), protocol); });
  events.Key(kbF6);
  events.Call([&] { EXPECT_EQ(Active(), observations); });
  events.Key(kbShiftF6);
  events.Call([&] { EXPECT_EQ(Active(), protocol); });
  events.Key(kbAltF3);  // no close icon: nothing
  events.Call([&] { EXPECT_EQ(app->GetDesktop().Children().size(), 3u); });
  events.Key(kbF5);
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 23)); });
  events.Key(kbF5);
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 11)); });
  // Ctrl-F5 starts moving by keys. Down gives (0,1,80,12), Shift-Left takes a column off the
  // width, (0,1,79,12), and Right shifts the window to (1,1,80,12), which Enter keeps.
  events.Key(kbCtrlF5);
  events.Key(kbDown);
  events.Key(kbLeft, kmShift);
  events.Key(kbRight);
  events.Key(kbEnter);
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(1, 1, 80, 12)); });
  events.Key(kbCtrlF5);
  events.Key(kbDown);
  events.Key(kbEsc);  // put back
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(1, 1, 80, 12)); });
  RunScript();
}

TEST_F(WindowsTest, MouseSelectsDragsAndResizes) {
  events.Click({5, 2});  // inside the protocol window
  events.Call([&] { EXPECT_EQ(Active(), protocol); });
  // Drag the title bar two rows down and three columns right.
  events.Add(Event::Mouse(evMouseDown, {10, 1}));
  events.Add(Event::Mouse(evMouseMove, {13, 3}));
  events.Add(Event::Mouse(evMouseUp, {13, 3}));
  // Only the two rows show up in the bounds: the window is as wide as the desktop, so there is no
  // room for the three columns.
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(0, 2, 80, 13)); });
  // The lower-right corner resizes.
  events.Add(Event::Mouse(evMouseDown, {79, 13}));
  events.Add(Event::Mouse(evMouseMove, {60, 16}));
  events.Add(Event::Mouse(evMouseUp, {60, 16}));
  // Screen cell (60,16) is desktop cell (60,15). It becomes the new lower-right corner, and since
  // bounds end one past the last cell they read 61 and 16.
  events.Call([&] { EXPECT_EQ(protocol->Bounds(), Rect(0, 2, 61, 16)); });
  RunScript();
}

TEST_F(WindowsTest, WindowsFollowTheScreenSize) {
  // Windows scale with the desktop: the edge at row 11 of 23 goes to 11 * 48 / 23 = 22.96, rounded
  // to 23. Protocol and source share that edge, so they still meet without a gap.
  app->ToggleScreenLines();  // 50 lines
  EXPECT_EQ(app->GetDesktop().Size(), (Point{80, 48}));
  EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 23));
  EXPECT_EQ(source->Bounds(), Rect(0, 23, 80, 48));
  EXPECT_EQ(observations->Bounds(), Rect(40, 0, 80, 48));
  EXPECT_NE(Row(49).find(""), std::string::npos);
  app->ToggleScreenLines();
  EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 11));
  EXPECT_EQ(source->Bounds(), Rect(0, 11, 80, 23));
  // A resize that arrives as an event must have the same effect as a direct call. The left edge of
  // observations goes from 40 of 80 columns to 50 of 100.
  events.Add(Event::Resize({100, 30}));
  events.Call([&] {
    EXPECT_EQ(app->GetStatusLine().Bounds(), Rect(0, 29, 100, 30));
    EXPECT_EQ(observations->Bounds(), Rect(50, 0, 100, 28));
  });
  RunScript();
}

// A size change starts from where a window was last placed; a place given on a small screen
// (a move, a zoom) is the new start, and a window below its minimum size stays on the desktop.
TEST_F(WindowsTest, ASizeChangeStartsFromTheLastPlace) {
  app->Resize({20, 5});
  EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 20, 3));  // 16 by 6 at least, but the desktop is 3
  EXPECT_EQ(observations->Bounds(), Rect(4, 0, 20, 3));
  EXPECT_EQ(protocol->View().Size(), (Point{18, 1}));
  app->Resize({80, 25});
  EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 11));
  EXPECT_EQ(observations->Bounds(), Rect(40, 0, 80, 23));
  EXPECT_EQ(protocol->View().Size(), (Point{78, 9}));

  app->Resize({40, 13});
  source->ChangeBounds({10, 2, 30, 8});  // as a drag leaves it
  protocol->Zoom();
  app->Resize({80, 25});
  EXPECT_EQ(source->Bounds(), Rect(20, 4, 60, 17));
  EXPECT_EQ(protocol->Bounds(), Rect(0, 0, 80, 23));
}

TEST_F(WindowsTest, ResizesThroughATinyScreenLeaveTheWindowsOnTheDesktop) {
  // Scaled up from a desktop smaller than their minimum size, windows would grow with every
  // round until the drawing never ends.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    app->Resize({20, 5});
    app->Resize({80, 25});
    const Rect desktop = app->GetDesktop().Extent();
    for (Window* w : {static_cast<Window*>(protocol), static_cast<Window*>(observations),
                      static_cast<Window*>(source)}) {
      // A window that lies wholly on the desktop is equal to its intersection with it.
      EXPECT_EQ(w->Bounds().Intersect(desktop), w->Bounds()) << w->Title();
    }
  }
  // Drawing once more at the end shows that it still comes to an end after the three rounds.
  Text();
}

TEST_F(WindowsTest, TileCascadeAndCloseAll) {
  class Closable : public Window {
   public:
    // Unlike the text windows, this one can be tiled and keeps its close icon.
    Closable(const Rect& r, int n) : Window(r, "W", n) { options |= ofTileable; }
  };
  auto* a = app->GetDesktop().Insert(std::make_unique<Closable>(Rect(5, 5, 30, 15), 4));
  auto* b = app->GetDesktop().Insert(std::make_unique<Closable>(Rect(6, 6, 31, 16), 5));
  // The front window b gets the left half and a the right. Cascading starts from the back instead:
  // a fills the desktop and b is set in by one row and one column.
  events.Command(cmTile);
  events.Call([&] {
    EXPECT_EQ(b->Bounds(), Rect(0, 0, 40, 23));
    EXPECT_EQ(a->Bounds(), Rect(40, 0, 80, 23));
    EXPECT_EQ(source->Bounds(), Rect(0, 11, 80, 23));  // not tileable: stays
  });
  events.Command(cmCascade);
  events.Call([&] {
    EXPECT_EQ(a->Bounds(), Rect(0, 0, 80, 23));
    EXPECT_EQ(b->Bounds(), Rect(1, 1, 80, 23));
  });
  // Closes a and b, so neither pointer may be used after this. The three text windows stay because
  // they have no close flag.
  events.Command(cmCloseAll);
  events.Call([&] { EXPECT_EQ(app->GetDesktop().Children().size(), 3u); });
  RunScript();
}

TEST_F(WindowsTest, CloseIconAndCloseCommandAskTheCheck) {
  class Asking : public Window {
   public:
    explicit Asking(int* asked) : Window({10, 5, 50, 15}, "W", 4), asked_(asked) {}
    // Refuses until cmClose has been asked about twice. The counter lives in the test because the
    // window is gone after the second request.
    bool Valid(uint16_t command) override {
      if (command == cmClose) ++*asked_;
      return *asked_ > 1;
    }
    int* asked_;
  };
  int asked = 0;
  app->GetDesktop().Insert(std::make_unique<Asking>(&asked));
  EXPECT_NE(Row(6).find("[■]"), std::string::npos);
  events.Click({13, 6});  // refused
  events.Call([&] { EXPECT_EQ(app->GetDesktop().Children().size(), 4u); });
  events.Key(kbAltF3);
  events.Call([&] { EXPECT_EQ(app->GetDesktop().Children().size(), 3u); });
  RunScript();
  // Each attempt, by icon and by key, asked exactly once.
  EXPECT_EQ(asked, 2);
}

TEST_F(WindowsTest, TerminalViewKeepsTheNewestLines) {
  TerminalView& v = protocol->View();
  for (int i = 0; i < 2000; ++i)
    v.WriteLine("line " + std::to_string(i));
  // Each line of 9 or 10 bytes with its line end: 8192 bytes hold the last 744 or so.
  EXPECT_LE(v.LineCount() * 9, 8192u + 10);
  EXPECT_EQ(v.Line(v.LineCount() - 2), "line 1999");
  EXPECT_NE(v.Line(0).rfind("line ", 0), std::string::npos);
  EXPECT_GT(std::stoi(v.Line(0).substr(5)), 1000);
  // Scrolled to the newest: the last line written is on the window's last text row but one
  // (the unfinished empty line is the last).
  app->GetDesktop().Select();
  protocol->Select();
  EXPECT_NE(Row(9).find("line 1999"), std::string::npos);
  EXPECT_EQ(protocol->VScrollBar().Value(), protocol->VScrollBar().Max());
}

TEST_F(WindowsTest, TerminalViewScrollsOnlyToItsLineWidth) {
  protocol->Select();
  std::string longline(79, 'a');
  longline += "BCDEFG";
  protocol->View().WriteLine(longline);
  EXPECT_EQ(protocol->HScrollBar().Max(), 80 - 78);
  events.Key(kbEnd);  // the horizontal bar takes End
  events.Call([&] {
    std::string row = screen.Line(2);
    EXPECT_NE(row.find("aaB▲"), std::string::npos) << row;  // column 80 is the last shown
    EXPECT_EQ(row.find("C"), std::string::npos);
  });
  RunScript();
}

TEST_F(WindowsTest, TerminalViewAtLeastItsLineWidthScrollsToTheLongestLineHeld) {
  // 40 bytes of buffer, 10 columns at least, a view 4 columns wide.
  TerminalView v({0, 0, 4, 2}, nullptr, nullptr, 40, 10, LineWidthRule::AtLeast);
  v.WriteLine("short");
  EXPECT_EQ(v.ScrollWidth(), 10);
  v.WriteLine(std::string(17, 'x') + "END");
  EXPECT_EQ(v.ScrollWidth(), 20);
  v.ScrollTo(1000, 0);
  EXPECT_EQ(v.Delta().x, 16);  // the line's last 4 columns: "xEND"
  // The long line leaves the buffer: the range narrows again, to the longest still held.
  v.WriteLine("abcdefghijklm");
  v.WriteLine("abcdefghijklm");
  v.WriteLine("abcdefghijklm");
  EXPECT_EQ(v.Line(0), "abcdefghijklm");
  EXPECT_EQ(v.ScrollWidth(), 13);
  v.ScrollTo(1000, 0);
  EXPECT_EQ(v.Delta().x, 9);
  // Of two lines of the longest length, one goes: the other keeps the range.
  TerminalView w({0, 0, 4, 2}, nullptr, nullptr, 40, 10, LineWidthRule::AtLeast);
  w.WriteLine(std::string(14, 'a'));
  w.WriteLine(std::string(14, 'b'));
  w.WriteLine("c");
  EXPECT_EQ(w.ScrollWidth(), 14);
  w.WriteLine("dddddddddd");  // 41 bytes: the a line goes
  EXPECT_EQ(w.Line(0), std::string(14, 'b'));
  EXPECT_EQ(w.ScrollWidth(), 14);
  w.WriteLine("eeeeeeeeeeee");  // the b line goes too: 12 is the longest left
  EXPECT_EQ(w.ScrollWidth(), 12);
  // A line longer than the whole buffer: the range is what the buffer holds.
  v.Write(std::string(100, 'y'));
  EXPECT_LE(v.ScrollWidth(), 40);
}

TEST_F(WindowsTest, TerminalViewCoalescesUpdatesDuringLongWrites) {
  app->Update();
  int before = app->Updates();
  for (int i = 0; i < 1000; ++i) {
    source->View().WriteLine("x");
    if (i % 100 == 99) now += 10;  // 100 lines every 10 ms
  }
  // 100 ms of writing: about three updates, not a thousand.
  EXPECT_LE(app->Updates() - before, 4);
  EXPECT_GE(app->Updates() - before, 2);
}

TEST_F(WindowsTest, BytesBeyondTheBufferDropTheOldestLines) {
  // The view works without scroll bars and outside any window. Its buffer of 16 bytes holds three
  // lines of 5 bytes and one byte more.
  TerminalView v({0, 0, 10, 3}, nullptr, nullptr, 16, 10);
  v.WriteLine("aaaa");  // 5 bytes with the line end
  v.WriteLine("bbbb");
  v.WriteLine("cccc");
  v.Write("dd");  // 17 bytes: "aaaa" goes
  EXPECT_EQ(v.LineCount(), 3u);
  EXPECT_EQ(v.Line(0), "bbbb");
  EXPECT_EQ(v.Line(2), "dd");
  v.Write(std::string(40, 'e'));  // longer than the buffer: cut, never a crash
  EXPECT_LE(v.Line(v.LineCount() - 1).size(), 16u);
  // Ends the long line, so that the next one starts on its own. Its byte 7 is kept as ordinary
  // text.
  v.EndLine();
  v.WriteLine("\x07 bell");
  EXPECT_EQ(v.Line(v.LineCount() - 2), "\x07 bell");
}

class MenuTest : public TuiTest {
 protected:
  void SetUp() override {
    using M = MenuItem;
    app->SetMenuBar(std::make_unique<MenuBar>(
        app->MenuBarBounds(),
        std::vector<M>{
            M::Submenu("~Ф~айл"_cp, {M::Item("~О~ткрыть"_cp, 31, kbF3, "F3"), M::Separator(),
                                     M::Item("~В~ыход"_cp, cmQuit, kbAltX, "AltX")}),
            M::Item("~В~ыборка"_cp, 100, kbF9), M::Submenu("~О~кна"_cp, StandardWindowItems())}));
    // The recorder goes into the application itself, where it collects the commands that the menu
    // sends.
    seen = app->Insert(std::make_unique<Recorder>());
  }
  // Has no size and so draws nothing. It is offered events ahead of the focused view and swallows
  // each command, so choosing an item has no effect but the entry in the list. cmQuit must pass,
  // or RunScript would never return.
  class Recorder : public View {
   public:
    Recorder() : View({0, 0, 0, 0}) { options |= ofPreProcess; }
    void HandleEvent(Event& e) override {
      if (e.what == evCommand && e.command != cmQuit) {
        commands.push_back(e.command);
        ClearEvent(e);
      }
    }
    std::vector<uint16_t> commands;
  };
  Recorder* seen;
};

TEST_F(MenuTest, KeysOpenAndChoose) {
  events.Key(kbF10);  // the bar, no menu pulled down
  events.Call([&] { EXPECT_FALSE(screen.Contains("Открыть")); });
  events.Key(kbDown);
  events.Call([&] { EXPECT_TRUE(screen.Contains("Открыть  F3")); });
  events.Key(kbDown);  // over the separator to "Выход"
  events.Key(kbUp);
  // The selection is back on the first item after Down and Up, so Enter sends 31.
  events.Key(kbEnter);
  events.Key(AltCode('a'));  // Alt-A: "~Ф~айл" by the key it shares with Ф
  events.Call([&] { EXPECT_TRUE(screen.Contains("│ Выход")); });
  // Right moves on to the entry for command 100, which Enter runs directly. Afterwards F3 gives 31
  // again, this time with no menu open.
  events.Key(kbRight);  // the command entry has no menu
  events.Key(kbEnter);
  events.Key(AltCode('j'));  // "~О~кна"
  events.Type("n");          // "~N~ext" by its plain letter
  events.Key(kbF3);          // an item's key
  RunScript();
  EXPECT_EQ(seen->commands, (std::vector<uint16_t>{31, 100, cmNext, 31}));
}

TEST_F(MenuTest, DisabledItemsAreDimmedAndCannotBeChosen) {
  app->DisableCommand(31);
  app->DisableCommand(100);
  app->Update();
  // The item is found by its text and its colour read from that cell. Below, the disabled item is
  // also the selected one, since an opened menu starts on its first item, and it has a colour of
  // its own.
  Point p = screen.Find("Выборка");
  EXPECT_EQ(screen.At(p.x, p.y).attr, kTheme.menu_disabled);
  events.Key(kbF3);
  events.Key(AltCode('d'));  // "~В~ыборка"
  events.Key(AltCode('a'));
  events.Call([&] {
    Point o = screen.Find("Открыть");
    EXPECT_EQ(screen.At(o.x, o.y).attr, kTheme.menu_selected_disabled);
  });
  events.Key(kbEnter);  // nothing
  events.Key(kbEsc);
  events.Key(kbEsc);
  RunScript();
  EXPECT_TRUE(seen->commands.empty());
}

TEST_F(MenuTest, TheKeyOfAnyItemRunsItsCommandFromAnOpenMenu) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::vector<uint16_t> commands;
  };
  const Case cases[] = {
      {"F3 from its pulled-down menu", {AltCode('a'), kbF3}, {31}},
      {"F6 from another menu", {AltCode('a'), kbF6}, {cmNext}},
      {"a bar entry's key from the bar", {kbF10, kbF9}, {100}},
      {"an item's key from the bar", {kbF10, kbRight, kbF3}, {31}},
      {"Esc leaves a menu pulled down by Alt", {AltCode('a'), kbEsc, kbF3}, {31}},
      {"Esc leaves a menu pulled down by a click", {kbNoKey, kbEsc, kbF3}, {31}},
      {"from the bar, Esc closes the menu and then the bar",
       {kbF10, kbDown, kbEsc, kbEsc, kbF3},
       {31}},
  };
  for (const Case& c : cases) {
    // All cases share one application and one recorder, so the list is emptied first.
    seen->commands.clear();
    for (uint16_t key : c.keys) {
      // A list of keys cannot hold a mouse event, so kbNoKey stands in the table for a click on
      // the first menu.
      if (key == kbNoKey) {
        events.Click({3, 0});  // "Файл"
      } else {
        events.Key(key);
      }
    }
    events.Call([&] {
      EXPECT_FALSE(app->GetMenuBar().Running()) << c.what;
      EXPECT_FALSE(screen.Contains("Открыть  F3")) << c.what;
    });
    // Each run ends with the Alt-X that RunScript adds, and the application can then be run again
    // for the next case.
    RunScript();
    EXPECT_EQ(seen->commands, c.commands) << c.what;
  }
  // A disabled command's key does nothing and leaves the menu open.
  seen->commands.clear();
  app->DisableCommand(31);
  events.Key(AltCode('a'));
  events.Key(kbF3);
  events.Call([&] { EXPECT_TRUE(screen.Contains("Открыть  F3")); });
  // Closes the menu that the disabled key left open.
  events.Key(kbEsc);
  RunScript();
  EXPECT_TRUE(seen->commands.empty());
}

TEST_F(MenuTest, CloseIsDimmedWhileTheSelectedWindowHasNoCloseIcon) {
  struct Case {
    const char* what;
    bool window;
    bool close_icon;
  };
  const Case cases[] = {
      {"no window", false, false},
      {"a window without a close icon", true, false},
      {"a window with a close icon", true, true},
  };
  for (const Case& c : cases) {
    seen->commands.clear();
    // Removes the window of the case before, which stays open because the recorder swallows
    // cmClose.
    app->GetDesktop().DestroyChildren();
    if (c.window) {
      auto window = std::make_unique<Window>(Rect(10, 5, 50, 15), "W", 4);
      if (!c.close_icon) window->flags &= static_cast<uint8_t>(~wfClose);
      app->GetDesktop().Insert(std::move(window))->Select();
    }
    events.Key(AltCode('j'));  // "~О~кна"
    events.Call([&] {
      Point label = screen.Find("Alt+F3");
      // A negative column means that the label was not found, and reading a cell there would make
      // no sense.
      ASSERT_GE(label.x, 0) << c.what;
      // Two truth values are compared: the item must be dimmed exactly when there is no close
      // icon, and normal otherwise.
      EXPECT_EQ(screen.At(label.x, label.y).attr == kTheme.menu_disabled, !c.close_icon) << c.what;
    });
    events.Key(kbEsc);
    // With the menu closed again, Alt-F3 must follow the same rule and send cmClose only when the
    // selected window can be closed.
    events.Key(kbAltF3);
    RunScript();
    EXPECT_EQ(app->CommandEnabled(cmClose), c.close_icon) << c.what;
    EXPECT_EQ(seen->commands,
              c.close_icon ? std::vector<uint16_t>{cmClose} : std::vector<uint16_t>{})
        << c.what;
  }
}

TEST_F(MenuTest, MouseOpensAndChooses) {
  events.Click({3, 0});
  events.Call([&] { EXPECT_TRUE(screen.Contains("Открыть  F3")); });
  // Row 1 is the upper frame of the pulled-down menu, so its first item is on row 2.
  events.Click({4, 2});
  events.Click({10, 0});  // the command entry
  RunScript();
  EXPECT_EQ(seen->commands, (std::vector<uint16_t>{31, 100}));
}

}  // namespace
}  // namespace zontal::tui
