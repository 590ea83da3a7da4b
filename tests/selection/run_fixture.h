// A scripted operator that records every question with its answer, a test catalogue, and a
// selection run over a telegram file in a workspace of its own.
#pragma once

#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_format.h"
#include "catalog/station_catalog.h"
#include "decode/decoder.h"
#include "ports/operator.h"
#include "ports/settings.h"
#include "ports/text_output.h"
#include "selection/selection_dialogs.h"
#include "selection/selection_run.h"
#include "selection/temp_dir.h"
#include "util/cp866.h"
#include "util/dates.h"

namespace zontal {

std::string Utf8(std::string_view cp866);
std::string Cp(std::string_view utf8);
// "Yes", "No", "OK", "Cancel".
std::string AnswerName(Answer answer);

// Answers from queues (a default when a queue is empty) and records each question as one UTF-8
// line: "box: <text> -> <answer>" (code 3 shown as "^C", code 13 as "|", the bell as "\a"),
// "term <dd/mm/yyyy> <HH> -> yes|no", "doubt <title>: <line> -> <answer>"; the fixture adds
// "editor <why>" when a run hands a telegram to the editor.
class ScriptedOperator : public MessageBoxes, public SelectionDialogs {
 public:
  struct Doubt {
    Answer answer;
    std::string line;  // UTF-8; empty: leave the line as it is
  };

  Answer Ask(Question question, std::string_view text, uint16_t buttons) override;
  bool NewTermDialog(DayNumber& date, uint8_t hour_index) override;
  Answer DoubtDialog(DoubtKind kind, std::string_view title, std::string& line) override;
  bool PollStopRequest() override;

  std::deque<Answer> boxes;  // answers to questions (confirmation boxes); default Yes or OK
  std::deque<bool> terms;    // new-term dialogs; default yes
  std::deque<Doubt> doubts;  // default Cancel ("Игнорировать")
  std::deque<bool> stops;    // stop requests; default none
  // Called at every stop check with the number of checks so far: a fault can be made there.
  std::function<void(int)> on_poll;
  std::vector<std::string> log;
  int polls = 0;
};

// Stations: 1 GALEAO 83746, 2 CAMPO GRANDE 83612, 3 MOSKVA 27612, 4 JAN MAYEN 1001, 5 HIGH
// 20005 (elevation 40000 m), then STATION n with index 10000 + n up to 240; 232 to 240 have no
// slot in a term block.
std::vector<CatalogEntry> TestStations();
// The stations of the GTS half day in tests/data/gts, from its catalogue table.
std::vector<CatalogEntry> GtsStations();

// A workspace (STATION.CAT and TLG) with a selection run whose current directory is TLG while
// the fixture lives.
class RunFixture {
 public:
  explicit RunFixture(DayNumber today = EncodeDayNumber(10, 11, 2026), size_t record_limit = 2310,
                      const std::vector<CatalogEntry>& stations = TestStations());
  ~RunFixture();

  // Writes `bytes` to TLG/T.TXT and opens it.
  void Open(std::string_view bytes);
  // One Run(), logging a telegram handed to the editor.
  RunResult Run();
  // Runs to the end of the file, handling each telegram handed to the editor as the editing
  // window closed with Pauses off would: decode when not decoded, store when clean or
  // `keep_faulty`.
  void RunToEnd(bool keep_faulty = false);
  // The station directory's file, read whole; empty when missing.
  std::string ResultFile(std::string_view relative) const;
  std::string ProtocolUtf8() const { return Utf8(protocol.Text()); }

  TempDir dir;
  StationCatalog catalog;
  Settings settings;
  MemoryTextOutput protocol, observations, source;
  ScriptedOperator op;
  std::unique_ptr<Decoder> decoder;
  std::unique_ptr<SelectionRun> run;

 private:
  std::string start_;
};

// The Galeão sounding of 11 November 2026, 00 UTC, parts A to D (speeds in knots), LF ends.
extern const std::string_view GaleaoA, GaleaoB, GaleaoC, GaleaoD;

}  // namespace zontal
