// Keys, the cell buffer, the event queue, commands, modal dialogs and message boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixture.h"

namespace zontal::tui {
namespace {

// A named key has its code in the high byte and zero in the low byte. AltChar reverses AltCode but
// answers with a capital: 'x' gives 0x2D00, which comes back as 'X'. The figures run on from
// 0x7800 for '1', so '3' is 0x7A00.
TEST(Keys, NamedCodesAreTheClassicOnes) {
  EXPECT_EQ(kbF2, 0x3C00);
  EXPECT_EQ(kbF3, 0x3D00);
  EXPECT_EQ(kbF4, 0x3E00);
  EXPECT_EQ(kbF5, 0x3F00);
  EXPECT_EQ(kbF6, 0x4000);
  EXPECT_EQ(kbF9, 0x4300);
  EXPECT_EQ(kbF10, 0x4400);
  EXPECT_EQ(kbShiftF6, 0x5900);
  EXPECT_EQ(kbCtrlF5, 0x6200);
  EXPECT_EQ(kbAltF3, 0x6A00);
  EXPECT_EQ(kbAltF9, 0x7000);
  EXPECT_EQ(AltCode('x'), 0x2D00);
  EXPECT_EQ(AltCode('1'), 0x7800);
  EXPECT_EQ(AltCode('9'), 0x8000);
  EXPECT_EQ(AltChar(0x2D00), 'X');
  EXPECT_EQ(AltChar(0x7A00), '3');
}

// A hot letter is matched by its place on the keyboard, not by its sound: "Ф" shares a key with A,
// so Alt-A matches and Alt-F does not. With `plain` set, the bare letter counts as well, in either
// layout and in small letters.
TEST(Keys, HotLetters) {
  struct Case {
    std::string_view hot;  // code page 866
    uint16_t key;
    bool plain;
    bool match;
  };
  const Case cases[] = {
      {"Ф"_cp, AltCode('a'), false, true},   // Alt-A opens "~Ф~айл"
      {"Ф"_cp, AltCode('f'), false, false},  //
      {"В"_cp, AltCode('d'), false, true},   // ~В~ыборка on the D key
      {"О"_cp, AltCode('j'), false, true},
      {"3"_cp, AltCode('3'), false, true},
      {"Ф"_cp, static_cast<uint16_t>(0xE4), true, true},   // "ф" typed
      {"Ф"_cp, static_cast<uint16_t>('a'), true, true},    // the same key in the Latin layout
      {"Ф"_cp, static_cast<uint16_t>('a'), false, false},  // plain letters only when allowed
      {"T"_cp, static_cast<uint16_t>('t'), true, true},
      {"T"_cp, static_cast<uint16_t>(0xA5), true, true},  // "е" is on the T key
      {"T"_cp, kbF3, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotKeyMatches(c.hot[0], c.key, c.plain), c.match)
        << Cp866ToUtf8(c.hot) << " " << std::hex << c.key;
  }
  // The result is the single byte between the tildes, in code page 866, and 0 stands for a text
  // without a marked letter.
  EXPECT_EQ(HotLetter("Р~а~скодировать"_cp), "а"_cp[0]);
  EXPECT_EQ(HotLetter("none"), 0);
}

// Bytes below 0x20 are drawn as glyphs and not obeyed as controls: 0x07 becomes a bullet and 0x01
// a face. Seven characters are written into ten cells, and the untouched cells read as blanks.
TEST(Screen, ShowsCodePage866WithGlyphs) {
  ScreenBuffer buffer({10, 1});
  Canvas canvas(buffer, {0, 0}, {0, 0, 10, 1});
  canvas.Text(0, 0, "\x07\xC9\xCD\x80\xEF\x01 ", 0x07);
  EXPECT_EQ(buffer.RowText(0), "•╔═Ая☺    ");
}

TEST(Screen, AnyUnicodeCharacterInACell) {
  ScreenBuffer buffer({6, 1});
  Canvas canvas(buffer, {1, 0}, {1, 0, 5, 1});  // columns 1 to 4 visible
  canvas.PutWide(0, 0, U'\u28FF', 0x0C);        // braille: beyond the code page
  canvas.PutWide(1, 0, U'\u2580', 0x0A);        // ▀ has its byte, DF
  canvas.PutWide(4, 0, U'\u2801', 0x0C);        // clipped
  // The canvas starts at column 1, so its column 0 is column 1 of the buffer, and its column 4
  // falls on 5, just past the visible part. `wide` is filled only for a character without a byte
  // of its own; "▀" is kept as DF in `ch` with `wide` at 0.
  EXPECT_EQ(buffer.RowText(0), " ⣿▀   ");
  EXPECT_EQ(buffer.At(1, 0).wide, U'\u28FF');
  EXPECT_EQ(buffer.At(1, 0).attr, 0x0C);
  EXPECT_EQ(buffer.At(2, 0).ch, '\xDF');
  EXPECT_EQ(buffer.At(2, 0).wide, 0u);
  // An ordinary character written over it clears it, and a flush sees the change.
  HeadlessScreen screen({6, 1});
  screen.Flush(buffer, {0, 0}, CursorShape::Hidden);
  // The colour stays 0x0C, so only the character differs from what was flushed before, and exactly
  // one cell must count as changed.
  canvas.Put(0, 0, 'x', 0x0C);
  screen.Flush(buffer, {0, 0}, CursorShape::Hidden);
  EXPECT_EQ(screen.LastChanged(), 1u);
  EXPECT_EQ(screen.Line(0), " x▀   ");
}

// Each flush is compared with the one before it. The first sets the starting picture, the second
// differs in two cells, and the third sends the same frame again and so changes nothing.
TEST(Screen, FlushCountsOnlyChangedCells) {
  HeadlessScreen screen({20, 5});
  ScreenBuffer frame({20, 5});
  screen.Flush(frame, {0, 0}, CursorShape::Hidden);
  frame.Set(3, 2, Cell{'x', 0x1E});
  frame.Set(4, 2, Cell{'y', 0x1E});
  screen.Flush(frame, {0, 0}, CursorShape::Hidden);
  EXPECT_EQ(screen.LastChanged(), 2u);
  screen.Flush(frame, {0, 0}, CursorShape::Hidden);
  EXPECT_EQ(screen.LastChanged(), 0u);
  EXPECT_EQ(screen.Line(2).substr(3, 2), "xy");
}

TEST(Layout, CentresAndBreaks) {
  // Each "\x03" ends its own literal because the letters "ab" are also hexadecimal figures and
  // would be taken into the escape. At width 10, "ab" gets (10 - 2) / 2 = 4 blanks in front and
  // "abcd" gets 3; the last line has no mark and stays at the left.
  auto lines = LayoutText(
      "\x03"
      "ab\r\x03"
      "abcd\rleft",
      10);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "    ab");
  EXPECT_EQ(lines[1], "   abcd");
  EXPECT_EQ(lines[2], "left");
}

// The blank at which a line breaks is dropped, while a slash stays at the end of its line. In
// "file /a/bb/ccc" at width 9 the last usable break is behind "/a/", which leaves "bb/ccc" for the
// next line. A centring mark also holds for the lines broken off from its text: "c" at width 8
// gets 3 blanks.
TEST(Layout, BreaksAtBlanksAndInsidePathsAtSlashesOnly) {
  struct Case {
    std::string_view text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one two three", 8, {"one two", "three"}},
      {"one two three", 7, {"one two", "three"}},
      // A path breaks behind a "/", never inside a name.
      {"/home/operator/ZONTAL/TLG/MOSKVA.TXT", 34, {"/home/operator/ZONTAL/TLG/", "MOSKVA.TXT"}},
      {"file /a/bb/ccc", 9, {"file /a/", "bb/ccc"}},
      // The later of a blank and a slash; a slash that starts a word is no break.
      {"ab /cdefg", 6, {"ab", "/cdefg"}},
      {"ab/cd efgh", 6, {"ab/cd", "efgh"}},
      {"abc/defgh", 6, {"abc/", "defgh"}},
      // Only a word longer than the width is cut.
      {"no ABCDEFGHIJ", 5, {"no", "ABCDE", "FGHIJ"}},
      {"/ABCDEFGHIJ", 5, {"/ABCD", "EFGHI", "J"}},
      {"\x03"
       "centre /tmp/ab/c",
       8,
       {" centre", "/tmp/ab/", "   c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutText(c.text, c.width), c.lines) << c.text << " at " << c.width;
  }
}

// Notes commands from 200 up and the Ins key in the order they arrive, and clears them so that no
// other view acts on them. Other events are left as they are.
class Recorder : public View {
 public:
  Recorder() : View({0, 0, 1, 1}) { options |= ofPreProcess; }
  void HandleEvent(Event& e) override {
    if (e.what == evCommand && e.command >= 200) {
      seen.push_back(e.command);
      ClearEvent(e);
    } else if (e.what == evKeyDown && e.key == kbIns) {
      seen.push_back(kbIns);
      ClearEvent(e);
    }
  }
  std::vector<uint16_t> seen;
};

using AppTest = TuiTest;

TEST_F(AppTest, PostedEventsComeFirstInOrderAndAreNeverLost) {
  auto* rec = app->Insert(std::make_unique<Recorder>());
  events.Call([&] {
    app->PostCommand(201);
    app->PutInsertKey();
    app->PostCommand(202);
    app->PostCommand(203);
  });
  events.Key('z');  // input waits until the posted events are through
  // This call is itself scripted input, so it runs only after the four posted events have been
  // taken from the queue.
  events.Call([&] { EXPECT_EQ(app->PendingEvents(), 0u); });
  RunScript();
  EXPECT_EQ(rec->seen, (std::vector<uint16_t>{201, kbIns, 202, 203}));
}

// The same key and click are tried twice, before and after the command is enabled. Only the second
// pair may reach the recorder, hence two entries of 200 and not four.
TEST_F(AppTest, DisabledCommandsAreDimmedAndDoNothing) {
  app->SetStatusLine(std::make_unique<StatusLine>(
      app->StatusLineBounds(),
      std::vector<StatusItem>{{std::string("~F9~ Выборка телеграмм"_cp), kbF9, 200},
                              {"", kbAltX, cmQuit}}));
  auto* rec = app->Insert(std::make_unique<Recorder>());
  app->DisableCommand(200);
  // The screen has to be drawn before the item can be found. The point found is the "F" of the
  // marked "F9", so its colour also shows that a disabled command loses the hot colour.
  app->Update();
  Point p = screen.Find("F9");
  ASSERT_GE(p.x, 0);
  EXPECT_EQ(screen.At(p.x, p.y).attr, kTheme.menu_disabled);
  events.Key(kbF9);
  events.Click(p);
  events.Call([&] { app->EnableCommand(200); });
  events.Key(kbF9);
  events.Click(p);
  RunScript();
  EXPECT_EQ(rec->seen, (std::vector<uint16_t>{200, 200}));
  EXPECT_EQ(screen.At(p.x, p.y).attr, kTheme.menu_hot);
}

TEST_F(AppTest, PressesOnTheStatusLineWithoutReleasesAreFollowedByOneLoop) {
  // Presses with no release between (a terminal that drops releases, a storm of reports): the
  // first press is followed to the one release, and the key acts once.
  app->SetStatusLine(std::make_unique<StatusLine>(
      app->StatusLineBounds(),
      std::vector<StatusItem>{{std::string("~F9~ Выборка телеграмм"_cp), kbF9, 200},
                              {"", kbAltX, cmQuit}}));
  auto* rec = app->Insert(std::make_unique<Recorder>());
  app->Update();
  const Point p = screen.Find("F9");
  ASSERT_GE(p.x, 0);
  for (int i = 0; i < 20000; ++i)
    events.Add(Event::Mouse(evMouseDown, p, mbLeftButton));
  events.Add(Event::Mouse(evMouseUp, p));
  events.Key(kbF9);
  RunScript();
  EXPECT_EQ(rec->seen, (std::vector<uint16_t>{200, 200}));
}

TEST_F(AppTest, PollInputTakesKeysAndPressesOnly) {
  ScriptedEvents& in = events;
  in.Add(Event::Mouse(evMouseMove, {3, 3}));
  in.Key('k');
  in.Add(Event::Mouse(evMouseUp, {3, 3}));
  in.Add(Event::Mouse(evMouseDown, {3, 3}));
  Event e;
  EXPECT_FALSE(app->PollInput(e));  // a move counts as nothing and leaves the key
  EXPECT_TRUE(app->PollInput(e));
  EXPECT_EQ(e.key, 'k');
  // The release of the button is used up in the same way, and the press behind it is left for the
  // next call.
  EXPECT_FALSE(app->PollInput(e));
  EXPECT_TRUE(app->PollInput(e));
  EXPECT_EQ(e.what, evMouseDown);
  EXPECT_FALSE(app->PollInput(e));  // nothing waiting: no blocking
}

// A dialog with one input line whose check before closing refuses a text "bad" unless the
// dialog is cancelled; it records the commands it was asked about.
class CheckedDialog : public Dialog {
 public:
  // The order of insertion is the order in which Tab moves: the input line, "Да", "Нет", then
  // "~И~гнорировать". Tests count their Tab keys by it, so a control put in between would shift
  // them. Selecting the line at the end sends typed text there from the start.
  CheckedDialog() : Dialog({20, 8, 60, 15}, "Проверка"_cp) {
    input = Insert(std::make_unique<InputLine>(Rect(13, 2, 25, 3), 10));
    Insert(std::make_unique<Button>(Rect(1, 4, 10, 6), "Да"_cp, cmOK, bfDefault));
    Insert(std::make_unique<Button>(Rect(11, 4, 20, 6), "Нет"_cp, cmNo));
    Insert(std::make_unique<Button>(Rect(22, 4, 38, 6), "~И~гнорировать"_cp, cmCancel));
    input->Select();
  }
  // The command is recorded before it is judged, so refused attempts are in the list too. cmCancel
  // and 0 pass whatever the text is.
  bool Valid(uint16_t command) override {
    if (asked != nullptr) asked->push_back(command);
    if (command == cmCancel || command == 0) return true;
    return input->Text() != "bad";
  }
  InputLine* input;
  // Points to a list owned by the test, which can still be read after the dialog has been handed
  // to ExecDialog; null means nothing is recorded.
  std::vector<uint16_t>* asked = nullptr;
};

TEST_F(AppTest, DialogDataGoesInAndOutUnlessCancelled) {
  struct Case {
    std::vector<Event> keys;
    uint16_t result;
    std::string after;
  };
  // Makes one key event per character. The cast to uint8_t keeps a byte above 0x7F from being
  // widened as a negative number.
  auto type = [](std::string_view s) {
    std::vector<Event> out;
    for (char c : s)
      out.push_back(Event::Key(static_cast<uint8_t>(c)));
    return out;
  };
  std::vector<Case> cases;
  // Ins first (as PutInsertKey leaves it): typing overwrites the text shown.
  cases.push_back({type("XY"), cmOK, "XYart"});
  cases.back().keys.insert(cases.back().keys.begin(), Event::Key(kbIns));
  cases.back().keys.push_back(Event::Key(kbEnter));
  // Without Ins the typing goes in before the text.
  cases.push_back({type("XY"), cmOK, "XYstart"});
  cases.back().keys.push_back(Event::Key(kbEnter));
  // The letters do reach the input line, but a cancelled dialog leaves the caller's data as it
  // was.
  cases.push_back({type("XY"), cmCancel, "start"});
  cases.back().keys.push_back(Event::Key(kbEsc));
  // cmNo closes the dialog like cmOK and copies the text out; of the results tried here only
  // cmCancel holds it back.
  cases.push_back({type("XY"), cmNo, "XYstart"});
  cases.back().keys.push_back(Event::Key(AltCode('y')));  // no hot letter: nothing
  cases.back().keys.push_back(Event::Key(kbTab));         // the "Да" button
  cases.back().keys.push_back(Event::Key(kbTab));         // the "Нет" button
  cases.back().keys.push_back(Event::Key(kbEnter));
  cases.push_back({{}, cmCancel, "start"});
  cases.back().keys.push_back(Event::Key(AltCode('b')));  // "~И~гнорировать" on the B key
  for (const Case& c : cases) {
    // Each case starts with fresh data. InputData<10> matches the line's maximum of 10 characters,
    // since ExecDialog takes plain bytes and refuses a block of another size.
    InputData<10> data;
    data.Set("start");
    for (const Event& e : c.keys)
      events.Add(e);
    uint16_t result = app->ExecDialog(std::make_unique<CheckedDialog>(),
                                      std::as_writable_bytes(std::span(&data, 1)));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(data.View(), c.after);
  }
  // Nothing may be left over: a dialog that closed too early would pass its remaining keys on to
  // the next case.
  EXPECT_EQ(events.Left(), 0u);
}

TEST_F(AppTest, CheckBeforeClosingKeepsTheDialogOpen) {
  auto dialog = std::make_unique<CheckedDialog>();
  std::vector<uint16_t> asked;
  dialog->asked = &asked;
  InputData<10> data;
  data.Set("bad");
  events.Key(kbEnter);  // refused: "bad"
  events.Call([&] { EXPECT_TRUE(screen.Contains("Проверка")); });
  // The cursor starts before the text, so End is needed for Backspace to take the "d".
  events.Key(kbEnd);
  events.Key(kbBack);
  events.Key(kbEnter);  // "ba" is accepted
  EXPECT_EQ(app->ExecDialog(std::move(dialog), std::as_writable_bytes(std::span(&data, 1))), cmOK);
  EXPECT_EQ(asked, (std::vector<uint16_t>{cmOK, cmOK}));
  EXPECT_EQ(data.View(), "ba");
}

TEST_F(AppTest, DataOfTheWrongSizeIsRefused) {
  std::array<std::byte, 3> small{};
  EXPECT_THROW(app->ExecDialog(std::make_unique<CheckedDialog>(), small), std::invalid_argument);
}

// The line is 8 columns wide: one at each side for the scroll arrows and six for text. With the
// cursor behind the twelfth letter one of the six is blank, so "hijkl" shows; after Home all six
// hold letters, "abcdef". The last four of the sixteen typed letters are dropped.
TEST_F(AppTest, InputLineKeepsItsMaximumAndScrolls) {
  auto dialog = std::make_unique<Dialog>(Rect(0, 0, 20, 6), "T");
  auto* input = dialog->Insert(std::make_unique<InputLine>(Rect(1, 2, 9, 3), 12));
  InputData<12> data;
  events.Type("abcdefghijklmnop");
  events.Call([&] {
    EXPECT_EQ(input->Text(), "abcdefghijkl");
    EXPECT_TRUE(screen.Contains("◄hijkl "));
  });
  events.Key(kbHome);
  events.Call([&] { EXPECT_TRUE(screen.Contains(" abcdef►")); });
  // Del takes the "a", Right passes the "b", and the two keys with Shift cover "cd", which the "Z"
  // then replaces.
  events.Key(kbDel);
  events.Key(kbRight);
  events.Key(kbRight, kmShift);
  events.Key(kbRight, kmShift);
  events.Type("Z");  // replaces the selection
  events.Key(kbEnter);
  events.Key(kbEsc);  // no default button: Esc ends it
  EXPECT_EQ(app->ExecDialog(std::move(dialog), std::as_writable_bytes(std::span(&data, 1))),
            cmCancel);
}

// The selection runs from 0 to 6 with its moving end at 6. Shift and Left bring that end to 5, so
// "X" replaces "abcde" and the "f" remains.
TEST_F(AppTest, ShiftWithAnArrowShrinksAWholeSelection) {
  // A line chosen from the history list, and a double click, select the whole text; Shift and
  // an arrow then move its end, and typing replaces it.
  for (bool from_history : {true, false}) {
    SCOPED_TRACE(from_history ? "history" : "double click");
    // The number 1 ties this entry to the history button made below with the same number.
    app->AddHistory(1, "abcdef");
    auto dialog = std::make_unique<Dialog>(Rect(0, 0, 30, 6), "T");
    auto* input = dialog->Insert(std::make_unique<InputLine>(Rect(1, 2, 20, 3), 12));
    dialog->Insert(std::make_unique<HistoryButton>(Rect(20, 2, 23, 3), input, 1));
    input->Select();
    InputData<12> data;
    data.Set("abcdef");
    if (from_history) {
      // Down opens the history list and Enter takes the line from it, so the later Esc closes the
      // dialog and not the list.
      events.Key(kbDown);
      events.Key(kbEnter);
    } else {
      events.Click({5, 3});  // the desktop begins below the menu bar
      events.Click({5, 3});
    }
    events.Key(kbLeft, kmShift);
    events.Type("X");
    events.Call([&] { EXPECT_EQ(input->Text(), "Xf"); });
    events.Key(kbEsc);
    app->ExecDialog(std::move(dialog), std::as_writable_bytes(std::span(&data, 1)));
  }
}

TEST_F(AppTest, ASelectionKeptThroughInsGrowsFromItsStart) {
  // Ins keeps the selection and its start: the next Shift move grows it, typing replaces it.
  struct Case {
    std::vector<Event> keys;
    std::string after;
  };
  const Case cases[] = {
      {{Event::Key(kbEnd), Event::Key(kbLeft, kmShift), Event::Key(kbIns),
        Event::Key(kbLeft, kmShift), Event::Key('1')},
       "123456781"},
      {{Event::Key(kbHome), Event::Key(kbRight, kmShift), Event::Key(kbIns),
        Event::Key(kbRight, kmShift), Event::Key(kbIns), Event::Key(kbEnd, kmShift),
        Event::Key('X')},
       "X"},
      {{Event::Key(kbEnd), Event::Key(kbLeft, kmShift), Event::Key(kbIns),
        Event::Key(kbRight, kmShift), Event::Key(kbLeft, kmShift), Event::Key('Y')},
       "123456789Y"},
      // Shift moves back to where the selection began leave none, and none past the text.
      {{Event::Key(kbEnd), Event::Key(kbLeft, kmShift), Event::Key(kbRight, kmShift),
        Event::Key(kbBack)},
       "123456789"},
  };
  for (const Case& c : cases) {
    auto dialog = std::make_unique<Dialog>(Rect(0, 0, 30, 6), "T");
    auto* input = dialog->Insert(std::make_unique<InputLine>(Rect(1, 2, 20, 3), 10));
    input->Select();
    InputData<10> data;
    data.Set("1234567890");
    for (const Event& e : c.keys) {
      events.Add(e);
      events.Call([input] {
        auto [first, last] = input->SelectionRange();
        EXPECT_TRUE(0 <= first && first <= last && last <= static_cast<int>(input->Text().size()));
      });
    }
    events.Call([&] { EXPECT_EQ(input->Text(), c.after); });
    events.Key(kbEsc);
    app->ExecDialog(std::move(dialog), std::as_writable_bytes(std::span(&data, 1)));
  }
  EXPECT_EQ(events.Left(), 0u);
}

TEST_F(AppTest, MessageBoxesOfTheFourKinds) {
  struct Case {
    BoxKind kind;
    uint16_t buttons;
    std::string title;
    std::vector<std::string> shown;
    uint16_t key;
    Answer result;
  };
  // "Нет" has its hot letter on the Y key, so Alt-Y answers No and not Yes. Esc gives Cancel even
  // in a box that offers only "Да".
  const Case cases[] = {
      {BoxKind::Confirmation,
       mbYesNoCancel,
       "Подтверждение",
       {"Да", "Нет", "Отмена"},
       kbEnter,
       Answer::Yes},
      {BoxKind::Confirmation, mbYesNoCancel, "Подтверждение", {"Да"}, AltCode('y'), Answer::No},
      {BoxKind::Warning, mbOKCancel, "Предупреждение", {"ОК", "Отмена"}, kbEsc, Answer::Cancel},
      {BoxKind::Information, mbOK, "Информация", {"ОК"}, kbEnter, Answer::OK},
      {BoxKind::Error, mbYes, "Ошибка", {"Да"}, kbEsc, Answer::Cancel},
      {BoxKind::Confirmation, mbYes | mbNo, "Подтверждение", {"Да", "Нет"}, kbTab, Answer::No},
  };
  for (const Case& c : cases) {
    // Queued before the box is opened and run while it is waiting, which is the only time its text
    // is on the screen.
    events.Call([&] {
      std::string all = screen.Text();
      EXPECT_NE(all.find(c.title), std::string::npos) << c.title;
      for (const auto& s : c.shown)
        EXPECT_NE(all.find(s), std::string::npos) << s;
    });
    events.Key(c.key);
    // Tab only moves from the first button to the second; Enter is still needed to press it.
    if (c.key == kbTab) events.Key(kbEnter);
    EXPECT_EQ(app->MessageBox(c.kind, "^Cтекст"_cp, c.buttons), c.result) << c.title;
  }
}

TEST_F(AppTest, MessageBoxCentresLinesAndShowsTheBellAsAGlyph) {
  // "C:" has to start a new literal, because C is a hexadecimal figure and would be read as part
  // of "\x03". Each of the three lines carries its own centring mark.
  std::string text = std::string("\x03") + std::string("Данные из файла "_cp) + "\r\x03" +
                     "C:\\TLG\\A.TXT" + std::string("\r\x03 будут потеряны!"_cp);
  events.Call([&] {
    Point a = screen.Find("Данные из файла");
    Point b = screen.Find("C:\\TLG\\A.TXT");
    Point c = screen.Find("будут потеряны!");
    ASSERT_GE(a.x, 0);
    ASSERT_GE(b.x, 0);
    ASSERT_GE(c.x, 0);
    EXPECT_EQ(b.y, a.y + 1);
    EXPECT_EQ(c.y, b.y + 1);
    // Centred in a box that is centred on the screen.
    EXPECT_NEAR(b.x + 6, 40, 1);
    // The path is 12 characters long, so its middle is 6 from its start. The last line has 15
    // characters behind a leading blank, which puts its middle close to 8; the tolerance of 1
    // takes up the rounding.
    EXPECT_NEAR(c.x + 8, 40, 1);
  });
  events.Key(kbEnter);
  EXPECT_EQ(app->MessageBox(BoxKind::Warning, text, mbOKCancel), Answer::OK);
  events.Call([&] { EXPECT_TRUE(screen.Contains("•Исчерпана память:")); });
  events.Key(kbEnter);
  app->MessageBox(BoxKind::Error, "\aИсчерпана память:"_cp, mbYes);
}

TEST_F(AppTest, QuitAsksTheWindows) {
  class Stubborn : public Window {
   public:
    Stubborn() : Window({0, 0, 30, 10}, "W", 1) {}
    // Counts every question, whatever the command, so the final 2 also shows that nothing else was
    // asked of the window during the run.
    bool Valid(uint16_t command) override {
      ++asked;
      return command != cmQuit || allow;
    }
    int asked = 0;
    bool allow = false;
  };
  auto* w = app->GetDesktop().Insert(std::make_unique<Stubborn>());
  events.Key(kbAltX);  // refused
  // Runs between the two Alt-X keys, which proves that the refused one left the program running.
  // The desktop owns the window; `w` only refers to it.
  events.Call([&] { w->allow = true; });
  events.Key(kbAltX);
  EXPECT_EQ(app->Run(), cmQuit);
  EXPECT_EQ(w->asked, 2);
}

}  // namespace
}  // namespace zontal::tui
