// Arbitrary key, mouse, command, clock and resize events for the framework's memo editor (in a
// window on the desktop, with a menu bar of the edit and window items and a status line) or for
// a dialog's input lines with a history list, on the headless screen. After every event the
// editors' invariants must hold (the indicator shows the memo's cursor); when the events are used
// up, Esc, a mouse release and a quit must end every view.
//
// Input: a 4-byte header, then the events.
//   0      bit 0 the dialog in place of the memo; bits 1-7 (n) the memo's buffer, 64 (1 + n)
//          bytes, or the first input line's maximum, 1 + 2n characters
//   1, 2   screen width 1 + byte % 132, height 1 + byte % 60
//   3      the number of history lines, modulo 8
//   events, each an opcode byte and its operands:
//     0, 1   a typed character (operand: code page 866 code)
//     2      a special key from a table, with modifiers (2 operands)
//     3      any key code and modifiers (3 operands)
//     4      a mouse event: kind, x, y, buttons and double-click bit (4 operands)
//     5      a command from a table, or any command (1 or 3 operands)
//     6      the clock moves on by 4 ms times the operand
//     7      the terminal takes a new size (2 operands, as in the header)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "tui/application.h"
#include "tui/dialog.h"
#include "tui/memo.h"
#include "tui/menu.h"
#include "tui/window.h"
#include "util/cp866.h"

namespace {

using namespace zontal;
using namespace zontal::tui;

constexpr size_t HeaderSize = 4;
// Closing events given after the input before a view that never ends counts as a finding.
constexpr int MaxClosingEvents = 300;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr uint16_t SpecialKeys[] = {
    kbEsc,     kbEnter,    kbTab,       kbShiftTab, kbBack,    kbUp,       kbDown,
    kbLeft,    kbRight,    kbHome,      kbEnd,      kbPgUp,    kbPgDn,     kbIns,
    kbDel,     kbCtrlLeft, kbCtrlRight, kbCtrlHome, kbCtrlEnd, kbCtrlPgUp, kbCtrlPgDn,
    kbCtrlIns, kbShiftIns, kbCtrlDel,   kbShiftDel, kbAltBack, kbF2,       kbF3,
    kbF5,      kbF6,       kbF10,       kbShiftF6,  kbCtrlF5,  kbAltF3,    kbAltX,
    0x1400,  // Alt-T
    0x1E00,  // Alt-A
    0x7800,  // Alt-1
};

constexpr uint16_t CommonCommands[] = {
    cmCut,  cmCopy,   cmPaste, cmUndo, cmClear, cmOK,      cmCancel, cmYes,  cmNo,       cmClose,
    cmZoom, cmResize, cmNext,  cmPrev, cmTile,  cmCascade, cmMenu,   cmQuit, cmCloseAll,
};

constexpr uint16_t MouseKinds[] = {evMouseDown, evMouseUp, evMouseMove, evMouseAuto};

// Up to 132 by 60, down to one cell.
Point ScreenSize(uint8_t width, uint8_t height) {
  return {1 + width % 132, 1 + height % 60};
}

// The events of the input, then the closing ones.
class FuzzEvents final : public EventSource {
 public:
  FuzzEvents(const uint8_t* data, size_t size, HeadlessScreen& screen, uint64_t& now)
      : data_(data), size_(size), screen_(screen), now_(now) {}

  // Called before each event is given: the invariants of the views that exist.
  std::function<void()> check;

  bool NextEvent(Event& event, bool wait) override {
    if (check) check();
    while (pos_ < size_) {
      if (Decode(event)) return true;
    }
    if (!wait) return false;
    Check(++closing_ <= MaxClosingEvents);
    switch (closing_ % 3) {
      case 0:
        event = Event::Key(kbEsc);
        break;
      case 1:
        event = Event::Mouse(evMouseUp, {0, 0});
        break;
      default:
        event = Event::Command(cmQuit);
        break;
    }
    return true;
  }
  bool Exhausted() const { return pos_ >= size_; }

 private:
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  bool Decode(Event& event) {
    const uint8_t op = Byte();
    switch (op % 8) {
      case 0:
      case 1:
        event = Event::Key(Byte());
        return true;
      case 2: {
        const uint16_t key = SpecialKeys[Byte() % std::size(SpecialKeys)];
        event = Event::Key(key, Byte() & (kmShift | kmCtrl | kmAlt));
        return true;
      }
      case 3: {
        const auto key = static_cast<uint16_t>(Byte() << 8 | Byte());
        event = Event::Key(key, Byte());
        return true;
      }
      case 4: {
        const uint16_t kind = MouseKinds[Byte() % std::size(MouseKinds)];
        const Point size = screen_.Size();
        // Reports may lie a little beyond the screen.
        const int x = Byte() % (size.x + 8) - 4;
        const int y = Byte() % (size.y + 8) - 4;
        const uint8_t buttons = Byte();
        event = Event::Mouse(kind, {x, y}, buttons & 7);
        event.double_click = buttons & 8;
        return true;
      }
      case 5: {
        const uint8_t which = Byte();
        uint16_t command = CommonCommands[which % std::size(CommonCommands)];
        if (which >= 0xF0) command = static_cast<uint16_t>(Byte() << 8 | Byte());
        event = Event::Command(command);
        return true;
      }
      case 6:
        now_ += 4u * Byte();
        return false;
      default: {
        const Point size = ScreenSize(Byte(), Byte());
        screen_.SetSize(size);
        event = Event::Resize(size);
        return true;
      }
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  int closing_ = 0;
  HeadlessScreen& screen_;
  uint64_t& now_;
};

// A view that tells when it is gone (a window may be closed, a dialog ends).
template <class T>
class Watched : public T {
 public:
  template <class... Args>
  explicit Watched(T** self, Args&&... args) : T(std::forward<Args>(args)...), self_(self) {
    *self_ = this;
  }
  ~Watched() override { *self_ = nullptr; }

 private:
  T** self_;
};

void CheckMemo(const Memo& memo) {
  Check(memo.Text().size() <= memo.BufferSize());
  Check(memo.CursorOffset() <= memo.Text().size());
  const std::string_view selection = memo.Selection();
  Check(selection.size() <= memo.Text().size());
  const Point at = memo.Location();
  Check(at.x >= 1 && at.y >= 1);
}

void CheckInputLine(const InputLine& input) {
  Check(static_cast<int>(input.Text().size()) <= input.MaxLength());
  Check(input.CursorPos() >= 0 && input.CursorPos() <= static_cast<int>(input.Text().size()));
  const auto [first, last] = input.SelectionRange();
  Check(first >= 0 && first <= last && last <= static_cast<int>(input.Text().size()));
}

void RunMemo(Application& app, FuzzEvents& events, size_t buffer_size) {
  Memo* memo = nullptr;
  const Point d = app.GetDesktop().Size();
  auto window = std::make_unique<Window>(Rect(0, d.y / 2, d.x, d.y), "Правка"_cp, 4);
  ScrollBar* h = window->StandardScrollBar(false, true);
  ScrollBar* v = window->StandardScrollBar(true, true);
  auto* indicator = window->Insert(std::make_unique<Indicator>(Rect(2, 0, 16, 1)));
  window->Insert(std::make_unique<Watched<Memo>>(&memo, window->Extent().Shrunk(1, 1), h, v,
                                                 indicator, buffer_size));
  memo->Select();
  memo->SetText("TTAA 6112/ 83746\r\n99014 25456 07005=\r\n");
  app.GetDesktop().Insert(std::move(window));
  events.check = [&] {
    if (memo == nullptr) return;  // the window was closed, the indicator with it
    CheckMemo(*memo);
    Check(indicator->Location() == memo->Location());
  };
  do {
    app.Run();
  } while (!events.Exhausted());
  events.check = nullptr;
}

void RunDialog(Application& app, FuzzEvents& events, int max_length, int history_lines) {
  for (int i = 0; i < history_lines; ++i)
    app.AddHistory(1, std::string(static_cast<size_t>(i * 37 % 300), static_cast<char>('0' + i)));
  do {
    InputLine* first = nullptr;
    InputLine* second = nullptr;
    auto dialog = std::make_unique<Dialog>(Rect(5, 3, 65, 13), "Ввод"_cp);
    dialog->options |= ofCentered;
    auto* input =
        dialog->Insert(std::make_unique<Watched<InputLine>>(&first, Rect(3, 2, 40, 3), max_length));
    dialog->Insert(std::make_unique<HistoryButton>(Rect(40, 2, 43, 3), input, 1));
    dialog->Insert(std::make_unique<Label>(Rect(2, 1, 20, 2), "~И~мя файла"_cp, input));
    dialog->Insert(std::make_unique<Watched<InputLine>>(&second, Rect(3, 4, 15, 5), 10));
    dialog->Insert(std::make_unique<Button>(Rect(10, 6, 20, 8), "~О~К"_cp, cmOK, bfDefault));
    dialog->Insert(std::make_unique<Button>(Rect(22, 6, 32, 8), "Отмена"_cp, cmCancel));
    input->Select();
    std::vector<std::byte> record(dialog->DataSize());
    const int length = std::min(5, max_length);
    record[0] = static_cast<std::byte>(length);
    for (int i = 1; i <= length; ++i)
      record[static_cast<size_t>(i)] = std::byte{'*'};
    events.check = [&] {
      if (first != nullptr) CheckInputLine(*first);
      if (second != nullptr) CheckInputLine(*second);
    };
    app.PutInsertKey();
    app.ExecDialog(std::move(dialog), record);
    events.check = nullptr;
    Check(std::to_integer<int>(record[0]) <= max_length);
    Check(std::to_integer<int>(record[static_cast<size_t>(max_length) + 1]) <= 10);
  } while (!events.Exhausted());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderSize) return 0;
  HeadlessScreen screen(ScreenSize(data[1], data[2]));
  uint64_t now = 1000;
  FuzzEvents events(data + HeaderSize, size - HeaderSize, screen, now);
  Application app(screen, events, [&now] { return now; });
  app.SetMenuBar(std::make_unique<MenuBar>(
      app.MenuBarBounds(),
      std::vector<MenuItem>{MenuItem::Submenu("~E~dit", StandardEditItems()),
                            MenuItem::Submenu("~W~indow", StandardWindowItems())}));
  std::vector<StatusItem> status{{std::string("~Alt-X~ Выход"_cp), kbAltX, cmQuit},
                                 {std::string("~F6~ Окно"_cp), kbF6, cmNext}};
  for (StatusItem& item : StandardStatusKeys())
    status.push_back(std::move(item));
  app.SetStatusLine(std::make_unique<StatusLine>(app.StatusLineBounds(), std::move(status)));
  if (data[0] & 1) {
    RunDialog(app, events, 1 + (data[0] >> 1) * 2, data[3] % 8);
  } else {
    RunMemo(app, events, 64u * (1 + (data[0] >> 1)));
  }
  return 0;
}
