// How the core reaches the operator and the application's commands. The interactive program
// implements these over the screen; the batch tool answers by fixed policies.
#pragma once

#include <cstdint>
#include <string_view>

namespace zontal {

// Command codes. The framework's own first, then the program's.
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
// The program's own.
inline constexpr uint16_t cmOpenTelegram = 31;
inline constexpr uint16_t cmMemory = 32;
inline constexpr uint16_t cmSelection = 100;
inline constexpr uint16_t cmEditTelegram = 101;
inline constexpr uint16_t cmDecodeTelegram = 102;
inline constexpr uint16_t cmResultsOutput = 103;
inline constexpr uint16_t cmAutoEdit = 104;
inline constexpr uint16_t cmPauses = 105;
inline constexpr uint16_t cmDbrDirectory = 106;
inline constexpr uint16_t cm31313 = 107;
inline constexpr uint16_t cmScreenMode = 108;
inline constexpr uint16_t cmAbout = 109;
inline constexpr uint16_t cmBulletins = 110;
inline constexpr uint16_t cmHydrostatic = 111;
inline constexpr uint16_t cmExport = 112;
inline constexpr uint16_t cmDiagram = 113;

enum class BoxKind : uint8_t { Warning, Error, Information, Confirmation };

// Buttons of a message box, combined with |.
enum BoxButtons : uint16_t {
  mbYes = 0x0100,
  mbNo = 0x0200,
  mbOK = 0x0400,
  mbCancel = 0x0800,
  mbYesNoCancel = mbYes | mbNo | mbCancel,
  mbOKCancel = mbOK | mbCancel,
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a modal message box and returns the command of the button pressed (cmYes, cmNo,
  // cmOK) or cmCancel for Cancel and Esc. In `text` code 3 centres the rest of its line and
  // code 13 breaks the line.
  virtual uint16_t MessageBox(BoxKind kind, std::string_view text, uint16_t buttons) = 0;
};

// The application's enabled-command set and event queue.
class Commands {
 public:
  virtual ~Commands() = default;
  virtual void EnableCommand(uint16_t command) = 0;
  virtual void DisableCommand(uint16_t command) = 0;
  // Queues a command event that the event loop handles after the current one.
  virtual void PostCommand(uint16_t command) = 0;
};

}  // namespace zontal
