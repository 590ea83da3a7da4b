// Finds telegram headings (TTAA YYGGId IIiii and the other parts, Latin or Cyrillic), settles
// the observation term of each, identifies the station and reports NIL telegrams; a doubtful
// line goes to the operator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalog/station_catalog.h"
#include "ports/operator.h"
#include "ports/settings.h"
#include "ports/text_output.h"
#include "selection/selection_context.h"
#include "selection/selection_dialogs.h"
#include "selection/term_store.h"

namespace zontal {

enum class HeadingResult : uint8_t {
  None,       // not a heading to act on (a doubt ignored included)
  Telegram,   // a heading: a telegram opens, its term settled
  NilReport,  // a NIL report was written to the Protocol
  Framing,    // a line that frames a GTS bulletin (bulletin setting): passed over
  LookAgain,  // a doubt answered "ОК" or "Принять как есть": the line, as edited, is examined again
  Stop,       // a doubt answered "Прекратить"
};

// The term a heading settled, for the run to put into its context: the hour and date of the
// heading (its month and year carried from the context's term, or as the operator gave them),
// and whether the operator took it as the new term, with the term block chosen for it (0 none).
// A term not taken changes the context's hour and date only, and its day as the month's turn
// left it.
struct TermChange {
  DayNumber Date = NoDate;
  uint8_t HourIndex = 0;
  int16_t Day = 0;  // the context's day when the term is not taken
  bool Taken = false;
  uint8_t Block = 0;

  void ApplyTo(SelectionContext& context) const {
    context.TermHourIndex = HourIndex;
    context.TermDate = Date;
    if (!Taken) {
      context.TermDay = Day;
      return;
    }
    DecodeDayNumber(Date, context.TermDay, context.TermMonth, context.TermYear);
    context.CurrentTerm = Block;
  }
};

// What the recogniser found in a line.
struct Heading {
  HeadingResult Result = HeadingResult::None;
  int32_t Index = 0;          // Telegram: the station index of the heading
  bool AcceptedAsIs = false;  // Telegram: the rest of the heading was accepted as is
  bool Correction = false;    // Telegram: a report of a corrected bulletin (CCx; bulletin setting)
  // Whatever the result: the term that the heading's day and hour settled, when they differ
  // from the context's.
  std::optional<TermChange> Term = std::nullopt;
};

class HeadingRecogniser {
 public:
  // `context` gives the current term; the recogniser never changes it.
  HeadingRecogniser(const SelectionContext& context, TermStore& store,
                    const StationCatalog& catalog, SelectionDialogs& dialogs, MessageBoxes& boxes,
                    TextOutput& protocol, const Settings& settings)
      : c_(context),
        store_(store),
        catalog_(catalog),
        dialogs_(dialogs),
        boxes_(boxes),
        protocol_(protocol),
        settings_(settings) {}

  // A fresh run: the next heading asks for its term even if it is the current one, and no
  // bulletin heading has been read.
  void Restart() {
    force_new_term_ = true;
    bulletin_day_ = 0;
    bulletin_hour_ = 0;
    bulletin_correction_ = false;
  }

  // Examines `line` (a normalised line, which a doubt may let the operator edit and a bulletin
  // line of the index-first form loses its index); `in_telegram`: a telegram is being
  // collected, so that a line that is no heading is not asked about.
  Heading RecogniseHeading(std::string& line, bool in_telegram);
  // The same, given IsGroupLine(line), for a caller that needs it as well.
  Heading RecogniseHeading(std::string& line, bool group_line, bool in_telegram);

 private:
  // A doubt handled the usual way: examine the line again (OK, accept as is), skip it
  // (ignore) or stop.
  HeadingResult Doubt(DoubtKind kind, std::string_view title, std::string& line);
  // Settles the term of a heading of day `yy` and hour `gg` into term_.
  void SettleTerm(int16_t yy, int16_t gg);
  // The term as the protocol lines show it, term_ taken into account.
  void AppendTermText(std::string& line) const;
  // The NIL line of `station`'s part `w1` with the 20-character `reason`.
  void ReportNil(uint8_t station, const std::string& w1, std::string_view reason);
  // With the bulletin setting: the bulletin forms (bulletin_lines.h). Sets `claimed` and returns
  // what was found in a line of one of them; an index-first line is left cut to its heading and
  // unclaimed, for the steps that follow.
  Heading BulletinForms(std::string& line, bool& claimed);
  // The day, month, year and hour of the bulletin, or the term's when no bulletin heading was
  // read, as the NIL lines show them.
  void AppendBulletinTime(std::string& line) const;

  // RecogniseHeading without the term change, which it leaves in term_.
  Heading Examine(std::string& line, bool group_line, bool in_telegram);

  const SelectionContext& c_;
  std::optional<TermChange> term_;
  TermStore& store_;
  const StationCatalog& catalog_;
  SelectionDialogs& dialogs_;
  MessageBoxes& boxes_;
  TextOutput& protocol_;
  const Settings& settings_;
  bool force_new_term_ = false;
  // The day and hour of the last abbreviated heading of a bulletin (bulletin setting); day 0:
  // none since the run started or since the last start or end line.
  int16_t bulletin_day_ = 0;
  int16_t bulletin_hour_ = 0;
  bool bulletin_correction_ = false;  // the last abbreviated heading's BBB was CCx
};

}  // namespace zontal
