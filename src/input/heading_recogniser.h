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
  None,       // not a heading to act on
  Telegram,   // a telegram opens (InTelegram set)
  NilReport,  // a NIL report was written to the Protocol
  Framing,    // a line that frames a GTS bulletin (bulletin setting): passed over
};

class HeadingRecogniser {
 public:
  HeadingRecogniser(SelectionContext& context, RunFlags& flags, TermStore& store,
                    const StationCatalog& catalog, SelectionDialogs& dialogs, MessageBoxes& boxes,
                    Commands& commands, TextOutput& protocol, const Settings& settings)
      : c_(context),
        f_(flags),
        store_(store),
        catalog_(catalog),
        dialogs_(dialogs),
        boxes_(boxes),
        commands_(commands),
        protocol_(protocol),
        settings_(settings) {}

  // Examines CurrentLine.
  HeadingResult RecogniseHeading();
  // The same, given IsGroupLine(CurrentLine), for a caller that needs it as well.
  HeadingResult RecogniseHeading(bool group_line);

 private:
  // A doubt handled the usual way: examine the line again (OK, accept as is), skip it
  // (ignore) or stop.
  void Doubt(std::string_view title);
  // Settles the term of a heading of day `yy` and hour `gg`.
  void SettleTerm(int16_t yy, int16_t gg);
  void ReportNil(uint8_t station, const std::string& w1, const std::string& w2);
  // With the bulletin setting: the bulletin forms (bulletin_lines.h). Sets `claimed` and returns
  // the result for a line of one of them; an index-first line is left cut to its heading and
  // unclaimed, for the steps that follow.
  HeadingResult BulletinForms(bool& claimed);
  // The day, month, year and hour of the bulletin, or the term's when no bulletin heading was
  // read, as the NIL lines show them.
  void AppendBulletinTime(std::string& line) const;

  SelectionContext& c_;
  RunFlags& f_;
  TermStore& store_;
  const StationCatalog& catalog_;
  SelectionDialogs& dialogs_;
  MessageBoxes& boxes_;
  Commands& commands_;
  TextOutput& protocol_;
  const Settings& settings_;
};

}  // namespace zontal
