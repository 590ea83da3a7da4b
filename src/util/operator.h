// How the core reaches the operator. The interactive program implements this over the screen;
// the batch tool answers by fixed policies.
#pragma once

#include <cstdint>
#include <string_view>

namespace zontal {

// The operator's answer to a message box or a doubt: the button chosen; Esc and the close icon
// give Cancel.
enum class Answer : uint8_t { OK, Cancel, Yes, No };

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
  // Shows a modal message box and returns the button pressed, Cancel for Esc. In `text` code 3
  // centres the rest of its line and code 13 breaks the line.
  virtual Answer MessageBox(BoxKind kind, std::string_view text, uint16_t buttons) = 0;
};

}  // namespace zontal
