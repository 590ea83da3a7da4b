// The lines of a GTS bulletin that are no TEMP heading as the recogniser reads one: the lines
// that frame the bulletin's telegrams, the short NIL form without a date group, and a heading
// with the station index written before it. Consulted only with the bulletin setting on.
#pragma once

#include <cstdint>
#include <string_view>

namespace zontal {

enum class BulletinForm : uint8_t {
  None,        // none of these: the recogniser's own steps examine the line
  Start,       // ZCZC, alone or with a channel sequence number of 3 to 5 figures
  Heading,     // the abbreviated heading T1T2A1A2ii CCCC YYGGgg, with or without BBB
  End,         // NNNN
  Void,        // nothing that a telegram holds: control and stray characters only ("#")
  ShortNil,    // TTxx IIiii NIL: a part, a station index and NIL, no date group
  IndexFirst,  // IIiii TTxx ...: the index, then a heading that carries the same index
};

struct BulletinLine {
  BulletinForm Form = BulletinForm::None;
  int32_t Index = 0;        // ShortNil and IndexFirst: the station index
  int16_t Day = 0;          // Heading: YY
  int16_t Hour = 0;         // Heading: GG
  bool Correction = false;  // Heading: BBB is CCx, a corrected bulletin
  // IndexFirst: where the heading begins in the line.
  size_t HeadingAt = 0;
};

// True for a word of four characters that the recogniser takes as a part: TT or PP (Latin or
// Cyrillic, and Cyrillic РР) followed by a part pair AA, BB, CC or DD (Latin or Cyrillic).
bool IsPartWord(std::string_view word);
// The same for the parts of a PILOT report: PP (Latin, or Cyrillic ПП or РР).
bool IsPilotPartWord(std::string_view word);

// True for a whole report on its heading line ("=" in it) that holds no level: after the part,
// YYGGId and IIiii only regional sections (`51515 10159=`), or no standard surface, tropopause
// or maximum wind (`88999 77999 31313 …`). Pure.
bool IsLevellessReport(std::string_view line);

// Classifies a normalised line that is no line of code groups. Pure.
BulletinLine ClassifyBulletinLine(std::string_view line);

// True for the forms that frame a bulletin: passed over without a question.
constexpr bool IsFraming(BulletinForm form) {
  return form == BulletinForm::Start || form == BulletinForm::Heading ||
         form == BulletinForm::End || form == BulletinForm::Void;
}

}  // namespace zontal
