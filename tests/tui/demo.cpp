// A small program on the framework for trying it by hand and for the tmux tests: the menu bar,
// the status line and the three text windows of the real program, an editing window, a dialog,
// message boxes and the file-open dialog. Every command it gets is written to the protocol
// window as "cmd N", every key that nothing took as "key XXXX".
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tui/application.h"
#include "tui/dialog.h"
#include "tui/file_dialog.h"
#include "tui/memo.h"
#include "tui/menu.h"
#include "tui/terminal.h"
#include "tui/terminal_window.h"
#include "tui/window.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal::tui {
namespace {

// The demo's own commands, numbered as the real program's.
constexpr uint16_t cmOpenTelegram = 31;
constexpr uint16_t cmMemory = 32;
constexpr uint16_t cmSelection = 100;
constexpr uint16_t cmEditTelegram = 101;
constexpr uint16_t cmDecodeTelegram = 102;
constexpr uint16_t cmPauses = 105;
constexpr uint16_t cmDbrDirectory = 106;
constexpr uint16_t cmScreenMode = 108;
constexpr uint16_t cmAbout = 109;

// While such a window exists, the command that opens it is off and the decode command is on. The
// constructor and the destructor switch the two, so the application must outlive the window.
class EditWindow : public Window {
 public:
  EditWindow(const Rect& r, Application& app) : Window(r, "Правка КН-04 34122"_cp, 4), app_(app) {
    options |= ofTileable;
    // The scroll bar and the indicator are made before the memo because its constructor takes
    // pointers to both. The indicator covers columns 2 to 15 of the bottom frame row.
    ScrollBar* v = StandardScrollBar(true, true);
    auto* ind = Insert(std::make_unique<Indicator>(Rect(2, Size().y - 1, 16, Size().y)));
    editor = Insert(std::make_unique<Memo>(Extent().Shrunk(1, 1), nullptr, v, ind, 8192));
    editor->SetText("TTAA 5612/ 34122 99012\r\n00098 ///// /////="_cp);
    // The sample counts as modified from the start, so Valid refuses to close the window until the
    // decode command in DemoApp clears the flag.
    editor->SetModified(true);
    editor->Select();
    app_.EnableCommand(cmDecodeTelegram);
    app_.DisableCommand(cmEditTelegram);
    app_.PutInsertKey();
  }
  ~EditWindow() override {
    app_.DisableCommand(cmDecodeTelegram);
    app_.EnableCommand(cmEditTelegram);
  }
  // The base class gets the event first, so Esc becomes cmClose only if nothing inside the window
  // took it. The command names this window as its target, and Valid still has its say.
  void HandleEvent(Event& e) override {
    Window::HandleEvent(e);
    if (e.what == evKeyDown && e.key == kbEsc) {
      PutEvent(Event::Command(cmClose, this));
      ClearEvent(e);
    }
  }
  // Command 0 passes whatever the flag says. Any other command, not only cmClose, is refused with
  // a message box while the text is modified.
  bool Valid(uint16_t command) override {
    if (command == 0 || !editor->Modified()) return true;
    app_.MessageBox(BoxKind::Information, "\x03Телеграмма не раскодирована\r"_cp, mbOK);
    return false;
  }
  Memo* editor;

 private:
  Application& app_;
};

class DemoApp : public Application {
 public:
  DemoApp(Screen& s, EventSource& e) : Application(s, e) {
    using M = MenuItem;
    std::vector<M> telegram = {M::Item("~Р~едактировать"_cp, cmEditTelegram, kbF4, "F4"),
                               M::Item("Р~а~скодировать"_cp, cmDecodeTelegram, kbAltF9, "AltF9"),
                               M::Item("С~о~хранить"_cp, cmMemory, kbF2, "F2"),
                               M::Item("~З~акрыть"_cp, cmClose, kbAltF3, "AltF3"), M::Separator()};
    for (auto& item : StandardEditItems())
      telegram.push_back(item);
    SetMenuBar(std::make_unique<MenuBar>(
        MenuBarBounds(),
        std::vector<M>{
            M::Submenu("~Ф~айл"_cp, {M::Item("~О~ткрыть"_cp, cmOpenTelegram, kbF3, "F3"),
                                     M::Item("~В~ыход"_cp, cmQuit, kbAltX, "AltX")}),
            M::Item("~В~ыборка"_cp, cmSelection, kbF9), M::Submenu("~Т~елеграмма"_cp, telegram),
            M::Submenu("~О~кна"_cp, StandardWindowItems()),
            M::Submenu("~У~становки"_cp,
                       {M::Item("~П~ауза"_cp, cmPauses), M::Item("~Э~кран"_cp, cmScreenMode),
                        M::Item("~Д~иректория DBR"_cp, cmDbrDirectory)}),
            M::Submenu("~П~омощь ?"_cp, {M::Item("~О~ программке..."_cp, cmAbout)})}));
    std::vector<StatusItem> keys = {
        {std::string("~F9~ Выборка телеграмм"_cp), kbF9, cmSelection},
        {std::string("~F4~ Правка телеграммы"_cp), kbF4, cmEditTelegram},
        {std::string("~AltF9~ Раскодирование телеграммы"_cp), kbAltF9, cmDecodeTelegram}};
    for (auto& k : StandardStatusKeys())
      keys.push_back(k);
    SetStatusLine(std::make_unique<StatusLine>(StatusLineBounds(), keys));
    // No editing window exists yet, so there is nothing to decode; from here on EditWindow
    // switches this command.
    DisableCommand(cmDecodeTelegram);
    // On a desktop of 80 by 23 the protocol gets rows 0 to 10, the observations columns 40 to 79
    // at full height, and the source text rows 11 to 22. The last two overlap, and the one
    // inserted last lies in front.
    Point d = GetDesktop().Size();
    protocol_ = GetDesktop().Insert(
        std::make_unique<TerminalWindow>(Rect(0, 0, d.x, d.y / 2), "Протокол:"_cp, 2, 8192, 80));
    observations_ = GetDesktop().Insert(
        std::make_unique<TerminalWindow>(Rect(d.x / 2, 0, d.x, d.y), "Наблюдения"_cp, 3, 8192, 40));
    source_ = GetDesktop().Insert(std::make_unique<TerminalWindow>(
        Rect(0, d.y / 2, d.x, d.y), "Исходный текст"_cp, 1, 16384, 120));
  }

  // The framework has the first go at every event; what is left is either a key to log or a
  // command to run.
  void HandleEvent(Event& e) override {
    Application::HandleEvent(e);
    if (e.what == evKeyDown) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", e.key);
      Log(std::string("key ") + hex);
      ClearEvent(e);
      return;
    }
    if (e.what != evCommand) return;
    // The number is copied out before the event is cleared, and logged before the command runs, so
    // "cmd N" stands above the lines that the command itself writes.
    uint16_t c = e.command;
    ClearEvent(e);
    Log("cmd " + FormatInt(c));
    switch (c) {
      case cmOpenTelegram: {
        InputData<79> name;
        name.Set("*.*");
        auto fd = std::make_unique<FileDialog>("*.*", "Открыть телеграмму"_cp, "~И~мя файла"_cp,
                                               fdOpenButton | fdOKButton, 1);
        // The dialog is given away here, so its answer comes back only through the record `name`.
        // Whatever is not cmCancel counts as a choice, cmFileOpen as well as cmOK.
        uint16_t r = ExecDialog(std::move(fd), std::as_writable_bytes(std::span(&name, 1)));
        if (r != cmCancel) {
          source_->View().WriteLine(name.View());
          protocol_->SetTitle(std::string("Протокол:"_cp) + std::string(name.View()));
        }
        break;
      }
      case cmSelection:
        // With 500 microseconds a line the run takes at least 1.5 seconds, long enough to
        // interrupt. The event that interrupts it ends in `stop` and is not passed on; any answer
        // but Yes resumes the count.
        for (int i = 1; i <= 3000; ++i) {
          observations_->View().WriteLine("line " + FormatInt(i));
          usleep(500);  // the work a real run does between lines
          Event stop;
          if (PollInput(stop)) {
            if (MessageBox(BoxKind::Confirmation, "\x03Выборка остановлена"_cp, mbYes | mbNo) ==
                Answer::Yes) {
              Log("stopped at " + FormatInt(i));
              break;
            }
          }
        }
        Log("selection done");
        break;
      case cmEditTelegram: {
        Point d = GetDesktop().Size();
        // On 23 rows the window starts at row 12, one below the top of the source window, whose
        // title stays visible.
        GetDesktop().Insert(std::make_unique<EditWindow>(Rect(0, d.y / 2 + 1, d.x, d.y), *this));
        break;
      }
      case cmDecodeTelegram:
        // If another window is current, nothing happens beyond the log line. Otherwise up to 30
        // characters are logged, and clearing the flag lets the window close.
        if (auto* w = dynamic_cast<EditWindow*>(GetDesktop().Current())) {
          Log(std::string("text ") + std::string(w->editor->Text().substr(0, 30)));
          w->editor->SetModified(false);
        }
        break;
      case cmPauses: {
        // No and Cancel are both logged as FALSE.
        const Answer r = MessageBox(BoxKind::Confirmation, "Паузы?"_cp, mbYesNoCancel);
        Log(std::string("Паузы "_cp) + (r == Answer::Yes ? "TRUE" : "FALSE"));
        break;
      }
      case cmDbrDirectory: {
        auto d = std::make_unique<Dialog>(Rect(19, 7, 60, 15), "Директория для файлов DBR"_cp);
        d->options |= ofCentered;
        // The limit of 128 matches the InputData<128> record that ExecDialog exchanges with the
        // dialog.
        auto* input = d->Insert(std::make_unique<InputLine>(Rect(1, 3, 40, 4), 128));
        d->Insert(std::make_unique<Button>(Rect(18, 5, 26, 7), "~Д~а"_cp, cmOK, bfDefault));
        d->Insert(std::make_unique<Button>(Rect(26, 5, 35, 7), "~О~тказ"_cp, cmCancel));
        input->Select();
        InputData<128> data;
        // The field opens with the directory entered before. Cancel leaves dbr_ alone, and the log
        // line below then shows the old value.
        data.Set(dbr_);
        PutInsertKey();
        if (ExecDialog(std::move(d), std::as_writable_bytes(std::span(&data, 1))) != cmCancel) {
          dbr_ = data.View();
        }
        Log(std::string("dbr ") + dbr_);
        break;
      }
      case cmScreenMode:
        ToggleScreenLines();
        break;
      case cmAbout:
        MessageBox(BoxKind::Information, "\x03ZONTAL\r\x03демонстрация"_cp, mbOK);
        break;
      default:
        break;
    }
  }

 private:
  void Log(std::string_view line) { protocol_->View().WriteLine(line); }
  // The desktop owns the three windows; these pointers are set once in the constructor, and Log
  // needs the first of them.
  TerminalWindow* protocol_;
  TerminalWindow* observations_;
  TerminalWindow* source_;
  std::string dbr_;
};

}  // namespace
}  // namespace zontal::tui

int main() {
  // One object serves as both screen and event source. It is declared before the application, so
  // it is destroyed after it.
  zontal::tui::CursesTerminal terminal;
  zontal::tui::DemoApp app(terminal, terminal);
  app.Run();
  return 0;
}
