// The telegram editing window: the operator corrects the telegram that the selection run
// handed over, decodes it again with Alt-F9 and closes the window, which files the sounding
// into its term slot.
#pragma once

#include <cstdint>

#include "decode/telegram_buffer.h"
#include "selection/selection_run.h"
#include "tui/memo.h"
#include "tui/window.h"

namespace zontal {

class TTempApp;

class TTelegramEditor final : public tui::Memo {
 public:
  // Loads `telegram`. Text that the run has not decoded counts as changed until it is; text
  // the run decoded as it stands starts unchanged, with that decoding's result.
  TTelegramEditor(const tui::Rect& bounds, tui::ScrollBar* v_bar, tui::Indicator* indicator,
                  const TelegramBuffer& telegram, const HeldTelegram& held);
  // The result of the last decoding of the edited text; false until the first.
  bool Decoded = false;
};

class TTelegramWindow final : public tui::Window {
 public:
  static constexpr size_t BufferSize = TelegramCapacity;
  // Placed in the lower half of the desktop, titled with the held telegram's station index.
  explicit TTelegramWindow(TTempApp& app);
  // Gives the commands back and tells the application, which may resume the selection run.
  ~TTelegramWindow() override;
  // Esc closes the window, through the check below.
  void HandleEvent(tui::Event& event) override;
  // Closing with a term open needs the text decoded as it stands; after a decoding with faults
  // the operator chooses to keep the sounding, drop it or edit on.
  bool Valid(uint16_t command) override;

  TTelegramEditor& Editor() { return *editor_; }

 private:
  TTempApp& app_;
  TTelegramEditor* editor_;
};

// The edit command: the window on the selection run's telegram buffer.
void OpenTelegramEditor(TTempApp& app);
// The decode command: the edited text into the buffer, decoded with the held telegram's term.
void DecodeEditedTelegram(TTempApp& app, TTelegramEditor& editor);

}  // namespace zontal
