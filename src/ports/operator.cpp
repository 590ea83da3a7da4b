/*
 * Turns a question into the look of its message box and the operator's text into that box's coded
 * string; BoxText takes its layout from BoxOf, so the two agree.
 */
#include "ports/operator.h"

namespace zontal {

QuestionBox BoxOf(Question question) {
  using enum QuestionBox::Centred;
  switch (question) {
    case Question::SaveTerm:
      return {BoxKind::Confirmation, false, AfterFirst};
    case Question::ReplaceExisting:
    case Question::ResultWriteError:
    case Question::ExportWriteError:
      return {BoxKind::Confirmation, false, All};
    case Question::LevelConflict:
    case Question::PilotWindConflict:
      return {BoxKind::Confirmation, false, None};
    case Question::TooManyTerms:
    case Question::MemoryExhausted:
      return {BoxKind::Error, true, None};
    case Question::TelegramTooLong:
      return {BoxKind::Error, false, None};
    case Question::FileFinished:
    case Question::ElevationOutOfRange:
    case Question::StationBeyondSlots:
    case Question::WaitingForResults:
    case Question::NoLevelsToExport:
      return {BoxKind::Information, false, All};
    case Question::ReadFailed:
      return {BoxKind::Information, false, None};
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return {BoxKind::Information, false, None};
}

std::string BoxText(Question question, std::string_view text) {
  const QuestionBox box = BoxOf(question);
  std::string out;
  // Each '\r' replaces one '\n', so only the bell and centring codes add length; beyond 8 the
  // string just grows.
  out.reserve(text.size() + 8);
  if (box.Bell) out += '\a';
  bool first = true;
  while (true) {
    const size_t end = text.find('\n');
    // The separator precedes the centring code: "A\nB" for SaveTerm gives A, 13, 3, B.
    if (!first) out += '\r';
    if (box.Lines == QuestionBox::Centred::All ||
        (box.Lines == QuestionBox::Centred::AfterFirst && !first))
      out += '\x03';
    out.append(text.substr(0, end));
    // Must come before remove_prefix: npos + 1 wraps to 0, and the loop would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    first = false;
  }
  return out;
}

}  // namespace zontal
