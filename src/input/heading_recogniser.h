// Finds telegram headings (TTAA YYGGId IIiii and the other parts, Latin or Cyrillic), settles
// the observation term of each, identifies the station and reports NIL telegrams; a doubtful
// line goes to the operator.
#pragma once

#include <cstdint>

#include "catalog/station_catalog.h"
#include "input/selection_context.h"
#include "input/selection_dialogs.h"
#include "input/term_store.h"
#include "util/operator.h"
#include "util/settings.h"
#include "util/text_output.h"

namespace zontal {

enum class HeadingResult : uint8_t {
  None,       // not a heading to act on (a doubt ignored included)
  Telegram,   // a heading: a telegram opens, its term settled
  NilReport,  // a NIL report was written to the Protocol
  Framing,    // a line that frames a GTS bulletin (bulletin setting): passed over
  LookAgain,  // a doubt answered "ОК" or "Принять как есть": the line, as edited, is examined again
  Stop,       // a doubt answered "Прекратить"
};

// What the recogniser found in a line.
struct Heading {
  HeadingResult Result = HeadingResult::None;
  int32_t Index = 0;          // Telegram: the station index of the heading
  bool AcceptedAsIs = false;  // Telegram: the rest of the heading was accepted as is
  bool Correction = false;    // Telegram: a report of a corrected bulletin (CCx; bulletin setting)
};

class HeadingRecogniser {
 public:
  HeadingRecogniser(SelectionContext& context, TermStore& store, const StationCatalog& catalog,
                    SelectionDialogs& dialogs, MessageBoxes& boxes, TextOutput& protocol,
                    const Settings& settings)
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

  // Examines CurrentLine; `in_telegram`: a telegram is being collected, so that a line that is
  // no heading is not asked about.
  Heading RecogniseHeading(bool in_telegram);
  // The same, given IsGroupLine(CurrentLine), for a caller that needs it as well.
  Heading RecogniseHeading(bool group_line, bool in_telegram);

 private:
  // A doubt handled the usual way: examine the line again (OK, accept as is), skip it
  // (ignore) or stop.
  HeadingResult Doubt(DoubtKind kind, std::string_view title);
  // Settles the term of a heading of day `yy` and hour `gg`.
  void SettleTerm(int16_t yy, int16_t gg);
  // The NIL line of `station`'s part `w1` with the 20-character `reason`.
  void ReportNil(uint8_t station, const std::string& w1, std::string_view reason);
  // With the bulletin setting: the bulletin forms (bulletin_lines.h). Sets `claimed` and returns
  // what was found in a line of one of them; an index-first line is left cut to its heading and
  // unclaimed, for the steps that follow.
  Heading BulletinForms(bool& claimed);
  // The day, month, year and hour of the bulletin, or the term's when no bulletin heading was
  // read, as the NIL lines show them.
  void AppendBulletinTime(std::string& line) const;

  SelectionContext& c_;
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
