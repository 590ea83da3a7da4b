// How the core reaches the operator. The interactive program implements this over the screen;
// the batch tool answers by fixed policies.
#pragma once

#include <cstdint>
#include <string>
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

// The core's questions and reports to the operator, by number: an operator tells them apart by
// this, never by their words.
enum class Question : uint8_t {
  SaveTerm,             // at the end of a file, for each term: Yes saves, No passes, Cancel stops
  ReplaceExisting,      // a result file exists: Yes replaces it, No appends, Cancel passes over
  ResultWriteError,     // a result file was not written: Yes goes on
  ExportWriteError,     // an export or diagram file (or its directory) was not written
  LevelConflict,        // a level's value differs from the stored one: OK takes the new one
  PilotWindConflict,    // a PILOT wind differs from the level's own: OK takes it
  TooManyTerms,         // no room for one more term
  MemoryExhausted,      // no room for one more record
  TelegramTooLong,      // the telegram is passed over
  FileFinished,         // the end of the telegram file
  ReadFailed,           // the telegram file could not be read on
  ElevationOutOfRange,  // a station's elevation beyond what a level holds
  StationBeyondSlots,   // a station whose soundings no term block keeps
  WaitingForResults,    // another program writes the result files
  NoLevelsToExport,     // a sounding without levels gives no export
};

// How the box of a question looks: its kind, a bell, and which of its lines are centred.
struct QuestionBox {
  BoxKind Kind;
  bool Bell = false;
  enum class Centred : uint8_t { None, All, AfterFirst } Lines = Centred::None;
};
QuestionBox BoxOf(Question question);
// `text`, whose lines `\n` separates, as the message box of `question` takes it: code 7 first
// for a bell, code 3 before each centred line, code 13 between the lines.
std::string BoxText(Question question, std::string_view text);

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Asks `question` in a modal message box with `buttons` and returns the button pressed,
  // Cancel for Esc. `text` is plain: its lines separated by '\n', without display codes.
  virtual Answer Ask(Question question, std::string_view text, uint16_t buttons) = 0;
};

}  // namespace zontal
