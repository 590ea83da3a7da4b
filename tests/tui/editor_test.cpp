// The memo editor, the key decoder and the file-open dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "tui/file_dialog.h"
#include "tui/key_decoder.h"
#include "tui/memo.h"

namespace zontal::tui {
namespace {

// The layout of the decoder's telegram buffer: a 16-bit length and the text.
struct Telegram {
  // Two bytes of length and 64 of text make 66 bytes without padding, which must equal the
  // DataSize of a memo with a 64-byte buffer.
  uint16_t length = 0;
  std::array<char, 64> text{};
};

// Puts one memo with a 64-byte buffer into a framed window. Script events only queue up in the
// tests; they and the checks passed to Call run in order once RunScript enters the loop.
class MemoTest : public TuiTest {
 protected:
  void SetUp() override {
    // The edit commands reach the memo through the keys of these menu items, so Cut, Paste, Undo
    // and the rest would not work from the keyboard without the menu.
    app->SetMenuBar(std::make_unique<MenuBar>(
        app->MenuBarBounds(),
        std::vector<MenuItem>{MenuItem::Submenu("~Т~елеграмма"_cp, StandardEditItems())}));
    // Desktop row 11 is screen row 12, because the menu bar takes row 0. Inside the frame the text
    // therefore starts at screen column 1, row 13, which the mouse test relies on.
    auto w = std::make_unique<Window>(Rect(0, 11, 80, 23), "Правка"_cp, 4);
    // The plain pointer is taken before the window is moved into the desktop, which owns it from
    // then on.
    window = w.get();
    ScrollBar* v = w->StandardScrollBar(true, true);
    indicator = w->Insert(std::make_unique<Indicator>(Rect(2, 11, 16, 12)));
    memo = w->Insert(std::make_unique<Memo>(w->Extent().Shrunk(1, 1), nullptr, v, indicator, 64));
    memo->Select();
    app->GetDesktop().Insert(std::move(w));
    // The text is 10 + 2 + 11 = 23 bytes long, which leaves 41 free for typing and pasting.
    memo->SetText("TTAA 5612/\r\n34122 99012");
  }
  Window* window;
  Indicator* indicator;
  Memo* memo;
};

TEST_F(MemoTest, InsOverwritesAndTheFlagAndIndicatorFollow) {
  EXPECT_FALSE(memo->Modified());
  // Ins switches to overwriting, so "PP" replaces "TT" and leaves the cursor in column 3. The
  // indicator shows line before column, "1:3", while Location gives the column first.
  events.Key(kbIns);
  events.Type("PP");
  events.Call([&] {
    EXPECT_EQ(memo->Text(), "PPAA 5612/\r\n34122 99012");
    EXPECT_TRUE(memo->Modified());
    EXPECT_TRUE(screen.Contains("═ 1:3 ═"));
    EXPECT_EQ(screen.Cursor(), CursorShape::Block);
  });
  events.Key(kbEnd);
  events.Type("X");     // at the line end overwrite appends
  events.Key(kbRight);  // over the line end
  events.Call([&] { EXPECT_EQ(memo->Location(), (Point{1, 2})); });
  // A second Ins returns to inserting: "Z" pushes "34122" to the right instead of replacing its
  // first digit.
  events.Key(kbIns);
  events.Type("Z");
  events.Call([&] {
    EXPECT_EQ(memo->Text(), "PPAA 5612/X\r\nZ34122 99012");
    EXPECT_EQ(screen.Cursor(), CursorShape::Underline);
  });
  // The flag is cleared by hand so that the check after the two Backspaces proves that deleting
  // sets it again. The first Backspace takes "Z", the second the line end.
  events.Call([&] { memo->SetModified(false); });
  events.Key(kbBack);
  events.Key(kbBack);  // joins the lines: CR LF goes as one
  events.Call([&] {
    EXPECT_EQ(memo->Text(), "PPAA 5612/X34122 99012");
    EXPECT_TRUE(memo->Modified());
  });
  RunScript();
}

TEST_F(MemoTest, SelectionAndTheEditCommands) {
  // Four steps from the start of the text select "TTAA".
  events.Key(kbRight, kmShift);
  events.Key(kbRight, kmShift);
  events.Key(kbRight, kmShift);
  events.Key(kbRight, kmShift);
  events.Key(kbShiftDel);  // Cut through the menu's key
  events.Call([&] {
    EXPECT_EQ(memo->Text(), " 5612/\r\n34122 99012");
    EXPECT_EQ(app->Clipboard(), "TTAA");
  });
  // Down and End move to the end of the last line, so the paste lands behind "99012".
  events.Key(kbDown);
  events.Key(kbEnd);
  events.Key(kbShiftIns);  // Paste
  events.Call([&] { EXPECT_EQ(memo->Text(), " 5612/\r\n34122 99012TTAA"); });
  events.Key(kbAltBack);  // Undo the paste
  events.Call([&] { EXPECT_EQ(memo->Text(), " 5612/\r\n34122 99012"); });
  events.Key(kbHome, kmShift);
  events.Key(kbCtrlIns);  // Copy
  events.Key(kbCtrlDel);  // Clear
  events.Call([&] {
    EXPECT_EQ(app->Clipboard(), "34122 99012");
    EXPECT_EQ(memo->Text(), " 5612/\r\n");
  });
  RunScript();
}

TEST_F(MemoTest, TheIndicatorFollowsAMouseDrag) {
  // The memo's first line is screen row 13; while the button is held the indicator shows where
  // the press and the drag have put the cursor.
  events.Add(Event::Mouse(evMouseDown, {3, 13}));
  // Screen column 3 is the third column of the memo, since its text begins at column 1. The check
  // runs between press and release, while the button still counts as held.
  events.Call([&] { EXPECT_TRUE(screen.Contains("═ 1:3 ═")); });
  events.Add(Event::Mouse(evMouseMove, {5, 14}));
  events.Call([&] {
    EXPECT_EQ(memo->Location(), (Point{5, 2}));
    EXPECT_TRUE(screen.Contains("═ 2:5 ═"));
  });
  events.Add(Event::Mouse(evMouseUp, {5, 14}));
  events.Call([&] { EXPECT_EQ(memo->Selection(), "AA 5612/\r\n3412"); });
  RunScript();
}

TEST_F(MemoTest, TheBufferSizeIsAHardLimit) {
  // SetText cuts 70 characters to the 64 that fit. With no byte free, neither the letter nor the
  // line break typed next may change anything.
  memo->SetText(std::string(70, 'a'));
  EXPECT_EQ(memo->Text().size(), 64u);
  events.Type("b");
  events.Key(kbEnter);
  events.Call([&] {
    EXPECT_EQ(memo->Text(), std::string(64, 'a'));
    // The clipboard is filled from within the script, just before Shift-Ins asks for two bytes
    // that are not there.
    app->Clipboard() = "xy";
  });
  events.Key(kbShiftIns);  // a paste that does not fit is refused whole
  events.Call([&] { EXPECT_EQ(memo->Text().size(), 64u); });
  RunScript();
}

TEST_F(MemoTest, DataIsALengthAndTheText) {
  Telegram t;
  ASSERT_EQ(memo->DataSize(), sizeof(Telegram));
  const char text[] = "TTBB\r\n=";
  // The closing zero of the literal is not counted, so the length is 7: four letters, CR, LF and
  // the equals sign.
  t.length = sizeof(text) - 1;
  std::memcpy(t.text.data(), text, t.length);
  memo->SetData(std::as_bytes(std::span(&t, 1)));
  EXPECT_EQ(memo->Text(), "TTBB\r\n=");
  memo->SetText("new");
  Telegram out;
  // Filling the record with 'x' first shows that the zero behind "new" was written by GetData and
  // was not there before. The comparison below takes four bytes for that reason.
  out.text.fill('x');
  memo->GetData(std::as_writable_bytes(std::span(&out, 1)));
  EXPECT_EQ(out.length, 3);
  EXPECT_EQ(std::string(out.text.data(), 4), std::string("new\0", 4));
  t.length = 60000;  // a length beyond the buffer is cut, not trusted
  memo->SetData(std::as_bytes(std::span(&t, 1)));
  EXPECT_EQ(memo->Text().size(), 64u);
}

TEST_F(MemoTest, TheIndicatorShowsOnlyWhileTheWindowIsActive) {
  EXPECT_TRUE(Text().find(" 1:1 ") != std::string::npos);
  // A newly inserted window becomes the active one, so the memo's window loses its indicator.
  // Text() redraws before it reads, so each check sees the change just made.
  auto* other = app->GetDesktop().Insert(std::make_unique<Window>(Rect(0, 0, 40, 8), "O", 1));
  EXPECT_TRUE(Text().find(" 1:1 ") == std::string::npos);
  other->Hide();
  window->Select();
  EXPECT_TRUE(Text().find(" 1:1 ") != std::string::npos);
  // The mark of a modified text comes and goes with the flag, also when set from outside.
  EXPECT_FALSE(screen.Contains("☼"));
  memo->SetModified(true);
  EXPECT_TRUE(Text().find("☼") != std::string::npos);
  memo->SetModified(false);
  EXPECT_TRUE(Text().find("☼") == std::string::npos);
}

// Raw input from a list.
class FakeInput : public RawInput {
 public:
  // The wait time is ignored: an empty list answers false at once. To the decoder that means
  // nothing more is coming, which is how a lone Esc is told from the start of a sequence.
  bool Read(RawKey& key, int) override {
    if (keys.empty()) return false;
    key = keys.front();
    keys.pop_front();
    return true;
  }
  // Characters are queued with false in front; true marks a function-key code of the terminal, as
  // the tables below use it.
  void Chars(std::u32string_view s) {
    for (char32_t c : s)
      keys.push_back({false, static_cast<uint32_t>(c)});
  }
  // Public, so that a test can add function-key codes after the characters and check that nothing
  // is left over.
  std::deque<RawKey> keys;
};

TEST(KeyDecoder, FromTerminalInputToEvents) {
  // These codes mean something only through the Map and MapSpecial calls in the loop below.
  constexpr int kF3 = 267, kBackspace = 263, kSgr = 0x2001;
  struct Case {
    std::u32string chars;
    std::vector<RawKey> codes;  // after the characters
    uint16_t what;
    uint16_t key;
    uint8_t mods;
    Point where;
  };
  // Mouse reports count from 1 and events from 0, so "0;10;5" gives {9, 4}; a final M is a press
  // and m a release. In the X10 form each byte has 32 added: a space is button 0, '!' is position
  // 1 and '#' is 3, the release. "\x1b" stands apart from "1" because the compiler would otherwise
  // read the digit as part of the escape.
  const Case cases[] = {
      {U"\x1b", {}, evKeyDown, kbEsc, 0, {}},
      {U"\x1bx", {}, evKeyDown, kbAltX, kmAlt, {}},
      {U"\x1b"
       "1",
       {},
       evKeyDown,
       0x7800,
       kmAlt,
       {}},
      {U"\x1b"
       U"ф",
       {},
       evKeyDown,
       AltCode('a'),
       kmAlt,
       {}},  // Alt-Ф is Alt-A
      {U"\x1b\x7f", {}, evKeyDown, kbAltBack, kmAlt, {}},
      {U"\x1b", {{true, kBackspace}}, evKeyDown, kbAltBack, kmAlt, {}},
      {U"\x1b", {{true, kF3}}, evKeyDown, kbAltF3, kmAlt, {}},
      {U"", {{true, kF3}}, evKeyDown, kbF3, 0, {}},
      {U"\r", {}, evKeyDown, kbEnter, 0, {}},
      {U"\x7f", {}, evKeyDown, kbBack, 0, {}},
      {U"\x08", {}, evKeyDown, kbBack, 0, {}},
      {U"\x03", {}, evKeyDown, 3, 0, {}},
      {U"Ж", {}, evKeyDown, 0x86, 0, {}},
      {U"ё", {}, evKeyDown, 0xF1, 0, {}},
      {U"\x1b[<0;10;5M", {}, evMouseDown, 0, 0, {9, 4}},
      {U"\x1b[<0;10;5m", {}, evMouseUp, 0, 0, {9, 4}},
      {U"\x1b[<32;11;5M", {}, evMouseMove, 0, 0, {10, 4}},
      {U"",
       {{true, kSgr},
        {false, '2'},
        {false, ';'},
        {false, '3'},
        {false, ';'},
        {false, '4'},
        {false, 'M'}},
       evMouseDown,
       0,
       0,
       {2, 3}},
      {U"\x1b[M !!", {}, evMouseDown, 0, 0, {0, 0}},  // X10, left at 1,1
      {U"\x1b[M#!!", {}, evMouseUp, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh decoder, so no held button or half-read sequence carries over from
    // the case before.
    KeyDecoder d;
    d.Map(kF3, kbF3);
    d.Map(kBackspace, kbBack);
    d.MapSpecial(kSgr, SpecialKey::SgrMouse);
    FakeInput in;
    in.Chars(c.chars);
    for (const RawKey& k : c.codes)
      in.keys.push_back(k);
    Event e;
    ASSERT_TRUE(d.Next(in, e, false)) << std::hex << c.key;
    EXPECT_EQ(e.what, c.what) << std::hex << c.key;
    if (c.what == evKeyDown) {
      EXPECT_EQ(e.key, c.key);
      EXPECT_EQ(e.mods, c.mods) << std::hex << c.key;
    } else {
      EXPECT_EQ(e.where, c.where);
    }
    // One sequence must give one event and be used up whole; a rest would turn up as stray keys.
    EXPECT_TRUE(in.keys.empty()) << "left over after " << std::hex << c.key;
  }
}

TEST(KeyDecoder, WheelUnknownSequencesAndRepeats) {
  KeyDecoder d;
  FakeInput in;
  in.Chars(U"\x1b[<64;3;3M\x1b[99;9zq");  // the wheel and an unknown sequence mean nothing
  Event e;
  ASSERT_TRUE(d.Next(in, e, false));
  EXPECT_EQ(e.key, 'q');
  // A held button repeats while nothing comes.
  in.Chars(U"\x1b[<0;4;4M");
  // The last argument asks for repeats. With the list empty and the button down, true yields
  // evMouseAuto at the last position, while false yields no event.
  ASSERT_TRUE(d.Next(in, e, true));
  EXPECT_EQ(e.what, evMouseDown);
  ASSERT_TRUE(d.Next(in, e, true));
  EXPECT_EQ(e.what, evMouseAuto);
  EXPECT_EQ(e.where, (Point{3, 3}));
  EXPECT_FALSE(d.Next(in, e, false));
  // Esc Esc is two Esc keys, none lost.
  in.Chars(U"\x1b\x1b");
  ASSERT_TRUE(d.Next(in, e, false));
  EXPECT_EQ(e.key, kbEsc);
  ASSERT_TRUE(d.Next(in, e, false));
  EXPECT_EQ(e.key, kbEsc);
}

TEST(FileDialog, Wildcards) {
  struct Case {
    std::string_view wildcard, name;
    bool match;
  };
  const Case cases[] = {{"*.*", "README", true},    {"*.*", "a.txt", true},
                        {"*.TXT", "a.txt", true},   {"*.txt", "a.tx", false},
                        {"T??.*", "TLG.1", true},   {"T??.*", "TL.1", false},
                        {"*1*", "A1B", true},       {"a*b*c", "aXbYbZc", true},
                        {"a*b*c", "aXbYbZ", false}, {"*", "", true}};
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.wildcard, c.name), c.match) << c.name;
}

class FileDialogTest : public TuiTest {
 protected:
  // The process id and the test name keep the directories of parallel runs apart. Each temporary
  // stream closes at the end of its statement, so the files exist before a dialog lists them.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("zontal-fd-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "TLG");
    std::ofstream(dir / "a.txt") << "x";
    std::ofstream(dir / "b.dat") << "x";
    std::ofstream(dir / "TLG" / "Сводка.txt") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The last argument starts the dialog in the test's directory instead of wherever the test was
  // launched. The caller gets ownership and passes it on to ExecDialog.
  std::unique_ptr<FileDialog> Make() {
    return std::make_unique<FileDialog>("*.*", "Открыть телеграмму"_cp, "~И~мя файла"_cp,
                                        fdOpenButton | fdOKButton, 1, dir.string());
  }
  std::filesystem::path dir;
};

TEST_F(FileDialogTest, NavigatesAndGivesAFullPath) {
  InputData<79> name;
  // The record replaces the "*.*" given to the constructor, so b.dat is not listed. The directory
  // is listed although it does not match the wildcard.
  name.Set("*.txt");
  events.Call([&] {
    EXPECT_TRUE(screen.Contains("a.txt"));
    EXPECT_FALSE(screen.Contains("b.dat"));
    EXPECT_TRUE(screen.Contains("TLG/"));
    EXPECT_TRUE(screen.Contains("Имя файла"));
  });
  events.Key(kbIns);  // overwrite the wildcard with a directory name
  // Five characters, as many as "*.txt" has. The two spaces at the end must not become part of the
  // directory name.
  events.Type("TLG  ");
  events.Key(kbEnter);  // a directory: go there
  events.Call([&] { EXPECT_TRUE(screen.Contains("Сводка.txt")); });
  events.Key(kbTab);  // to the list
  events.Key(kbEnter);
  // ExecDialog runs its own event loop over the script, so all keys and checks have to be queued
  // before this call.
  uint16_t r = app->ExecDialog(Make(), std::as_writable_bytes(std::span(&name, 1)));
  EXPECT_EQ(r, cmFileOpen);
  // The record holds CP866 text and at most 79 characters, and a long temporary path may exceed
  // that, so the expected path is converted and cut the same way.
  std::string expected = Utf8ToCp866((dir / "TLG" / "Сводка.txt").string());
  EXPECT_EQ(name.View(), expected.substr(0, 79));
  ASSERT_FALSE(app->History(1).empty());
}

TEST_F(FileDialogTest, CancelLeavesTheNameAndOKTakesATypedName) {
  InputData<79> name;
  name.Set("*.*");
  events.Key(kbEsc);
  EXPECT_EQ(app->ExecDialog(Make(), std::as_writable_bytes(std::span(&name, 1))), cmCancel);
  EXPECT_EQ(name.View(), "*.*");
  auto dialog = Make();
  FileDialog* fd = dialog.get();
  std::string full;
  // End gives up the selection, so three Backspaces are needed to remove "*.*" one character at a
  // time.
  events.Key(kbEnd);
  events.Key(kbBack);
  events.Key(kbBack);
  events.Key(kbBack);
  events.Type("new.txt");    // need not exist: the caller looks it up
  events.Key(AltCode('r'));  // "О~К~": К is on the R key
  // Runs only if Alt-R has not closed the dialog; the Esc after it would then end the loop, so
  // that the test fails instead of hanging.
  events.Call([&] { FAIL() << "still open"; });
  events.Key(kbEsc);
  // The dialog is gone after ExecDialog; look at the name it gave back.
  EXPECT_EQ(app->ExecDialog(std::move(dialog), std::as_writable_bytes(std::span(&name, 1))), cmOK);
  (void)fd;
  EXPECT_EQ(Cp866ToUtf8(name.View()), (dir / "new.txt").string());
}

TEST_F(FileDialogTest, TheNameStartsSelectedSoTheFirstCharacterReplacesIt) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // before the text
    std::string_view text;
    std::filesystem::path chosen;
  };
  // Each case types into a dialog that opens with "*.*" selected. Home gives up the selection, so
  // that case deletes the three characters singly, while Ins and Backspace leave nothing of the
  // old text in the way.
  const Case cases[] = {
      {"typed at once", {}, "Z", "Z"},
      {"in overwrite mode", {kbIns}, "Z", "Z"},
      {"after Backspace, which takes the whole selection", {kbBack}, "b.dat", "b.dat"},
      {"after an arrow, which keeps the text", {kbHome, kbDel, kbDel, kbDel}, "a.txt", "a.txt"},
      {"in a directory chosen by name: its wildcard is selected again",
       {'T', 'L', 'G', kbEnter},
       "x.txt",
       "TLG/x.txt"},
  };
  for (const Case& c : cases) {
    InputData<79> name;
    name.Set("*.*");
    for (uint16_t key : c.keys)
      events.Key(key);
    events.Type(c.text);
    events.Key(kbEnter);
    // This failure does not end the test, and the Esc behind it closes a dialog that stayed open,
    // so the remaining cases still run.
    events.Call([&] { ADD_FAILURE() << c.what << ": still open"; });
    events.Key(kbEsc);
    EXPECT_EQ(app->ExecDialog(Make(), std::as_writable_bytes(std::span(&name, 1))), cmFileOpen)
        << c.what;
    EXPECT_EQ(name.View(), Utf8ToCp866((dir / c.chosen).string()).substr(0, 79)) << c.what;
    // Drops the check and the Esc that a properly closed dialog left in the queue, which would
    // otherwise open the next case. The application refers to this same object, so assigning to it
    // is enough.
    events = ScriptedEvents{};
  }
}

TEST_F(FileDialogTest, AKeptDialogGivesThePathBeyondTheRecord) {
  // A path longer than the 79 characters of the data record, with a name beyond ASCII.
  std::filesystem::path deep = dir / std::string(60, 'd') / "Сводка.txt";
  std::filesystem::create_directories(deep.parent_path());
  std::ofstream(deep) << "x";
  InputData<79> name;
  name.Set("*.*");
  std::unique_ptr<View> dialog =
      std::make_unique<FileDialog>("*.*", "Открыть телеграмму"_cp, "~И~мя файла"_cp,
                                   fdOpenButton | fdOKButton, 1, deep.parent_path().string());
  events.Key(kbIns);
  events.Type("Сводка.txt"_cp);
  events.Key(kbEnter);
  // Unlike ExecDialog, this call takes the pointer by reference and gives the dialog back,
  // detached from the desktop. That is what lets the full path be read afterwards, when the record
  // holds only its first 79 characters.
  EXPECT_EQ(app->ExecKeptDialog(dialog, std::as_writable_bytes(std::span(&name, 1))), cmFileOpen);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Owner(), nullptr);
  EXPECT_EQ(static_cast<FileDialog&>(*dialog).FileNameUtf8(), deep.string());
  EXPECT_EQ(name.View(), Utf8ToCp866(deep.string()).substr(0, 79));
  EXPECT_TRUE(app->GetDesktop().Children().empty());
}

}  // namespace
}  // namespace zontal::tui
