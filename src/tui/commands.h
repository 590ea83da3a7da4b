// The framework's command codes. A program gives its own commands other numbers.
#pragma once

#include <cstdint>

#include "ports/operator.h"

namespace zontal::tui {

inline constexpr uint16_t cmQuit = 1;
inline constexpr uint16_t cmMenu = 3;
inline constexpr uint16_t cmClose = 4;
inline constexpr uint16_t cmZoom = 5;
inline constexpr uint16_t cmResize = 6;
inline constexpr uint16_t cmNext = 7;
inline constexpr uint16_t cmPrev = 8;
// Commands that end dialogs and message boxes; Esc and the close icon give cmCancel.
inline constexpr uint16_t cmOK = 10;
inline constexpr uint16_t cmCancel = 11;
inline constexpr uint16_t cmYes = 12;
inline constexpr uint16_t cmNo = 13;
// Standard edit and window commands.
inline constexpr uint16_t cmCut = 20;
inline constexpr uint16_t cmCopy = 21;
inline constexpr uint16_t cmPaste = 22;
inline constexpr uint16_t cmUndo = 23;
inline constexpr uint16_t cmClear = 24;
inline constexpr uint16_t cmTile = 25;
inline constexpr uint16_t cmCascade = 26;
inline constexpr uint16_t cmCloseAll = 37;

// The operator's answer that a dialog-ending command stands for; any other counts as Cancel.
constexpr Answer AnswerOf(uint16_t command) {
  switch (command) {
    case cmOK:
      return Answer::OK;
    case cmYes:
      return Answer::Yes;
    case cmNo:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

}  // namespace zontal::tui
