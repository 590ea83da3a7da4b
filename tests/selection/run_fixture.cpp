/*
 * Sets up a temporary workspace with a station catalog and a TLG directory, and drives a
 * SelectionRun in it with scripted answers in place of a person. The constructor makes TLG the
 * current directory, Open writes the telegram bytes there, and Run or RunToEnd work through them.
 * Scripted answers are taken from the front of queues, with a default once a queue is empty.
 * Dialogs, granted stops and editor stops go to one log in the order they happen, so tests can
 * check both wording and sequence.
 */
#include "selection/run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/station_table.h"
#include "util/error_reporting.h"

namespace zontal {

// Parts A to D here are one sounding of station 83746, which TestStations lists first. In 61001
// the day carries 50 for winds in knots: 61 - 50 = 11, hour 00.
const std::string_view GaleaoA =
    "TTAA 61001 83746 99026 21450 09004 00228 19843 08509 92894 14212\n"
    "08019 85607 11000 04511 70212 04021 29514 50590 05388 24537 40760\n"
    "18779 24546 30969 33160 25568 25094 43747 26574 20240 52370 25078\n"
    "15422 62367 26067 10665 73962 24529 88102 73762 24035 77213 25083\n"
    "41812 31313 42308 82331=\n";
const std::string_view GaleaoB =
    "TTBB 61008 83746 00026 21450 11915 13407 22842 10800 33757 08009\n"
    "44709 04200 55657 00134 66652 00060 77639 00566 88617 01096 99501\n"
    "05388 11357 24582 22351 25561 33342 27359 44337 27176 55325 28578\n"
    "66312 30563 77289 35334 88246 44750 99236 47323 11224 50325 22222\n"
    "50739 33222 50956 44220 50179 55171 56771 66139 65565 77102 73762\n"
    "88100 73962 21212 00026 09004 11949 09011 22919 08020 33849 04511\n"
    "44820 02008 55794 00511 66769 31013 77725 29015 88674 30013 99591\n"
    "25523 11546 26532 22521 25034 33365 25051 44317 25073 55279 26570\n"
    "66213 25083 77175 25068 88169 26061 99160 27063 11145 25567 22138\n"
    "24557 33123 27034 44109 25549 55100 24530 31313 42308 82331 41414\n"
    "856//=\n";
const std::string_view GaleaoC =
    "TTCC 61003 83746 70874 73365 30014 50077 61177 09012 30391 60178\n"
    "12014 20648 ///// 88426 64975 06513 77999 31313 42308 82331=\n";
const std::string_view GaleaoD =
    "TTDD 6100/ 83746 11895 74962 22801 74564 33753 70967 44678 74165\n"
    "55499 61177 66426 64975 77202 52782 21212 11946 26525 22816 23514\n"
    "33796 24011 44772 20510 55752 24503 66731 31510 77710 31515 88672\n"
    "25019 99637 18519 11597 15015 22559 14517 33541 11018 44515 12015\n"
    "55501 09512 66495 08013 77455 06025 88435 06017 99414 08514 11388\n"
    "07019 22358 11009 33337 09019 44321 12014 55309 10014 66303 11013\n"
    "77296 13019 88280 11531 99268 10023 11257 11021 22249 09518 33231\n"
    "10525 44202 09024 31313 42308 82331=\n";

std::string Utf8(std::string_view cp866) {
  return Cp866ToUtf8(cp866);
}
std::string Cp(std::string_view utf8) {
  return Utf8ToCp866(utf8, '?');
}

// Any value other than Yes, No and OK is shown as Cancel.
std::string AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
    case Answer::OK:
      return "OK";
    default:
      return "Cancel";
  }
}

namespace {

// Makes control characters visible so that logged boxes can be compared as plain text: "a\r\x03b"
// becomes "a|^Cb". Replacing byte by byte after the conversion is sound because UTF-8 never uses
// ASCII bytes inside a longer character.
std::string Shown(std::string_view cp866) {
  std::string out;
  for (char c : Utf8(cp866)) {
    if (c == '\x03') {
      out += "^C";
    } else if (c == '\r') {
      out += "|";
    } else if (c == '\a') {
      out += "\\a";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Answer ScriptedOperator::Ask(Question question, std::string_view text, uint16_t buttons) {
  // The default is Yes where the box has that button, otherwise OK.
  Answer answer = (buttons & mbYes) ? Answer::Yes : Answer::OK;
  switch (question) {
    case Question::SaveTerm:
    case Question::ReplaceExisting:
    case Question::ResultWriteError:
    case Question::ExportWriteError:
    case Question::LevelConflict:
    case Question::PilotWindConflict:
      if (!boxes.empty()) {
        answer = boxes.front();
        boxes.pop_front();
      }
      break;
    // Other questions get the default and leave the queue alone, so a script need not allow for
    // them. They are still logged.
    default:
      break;
  }
  log.push_back("box: " + Shown(BoxText(question, text)) + " -> " + AnswerName(answer));
  return answer;
}

// The date is never changed here. With NoDate the result is false even when the script says yes,
// and the log then still shows "yes".
bool ScriptedOperator::NewTermDialog(DayNumber& date, uint8_t hour_index) {
  bool yes = true;
  if (!terms.empty()) {
    yes = terms.front();
    terms.pop_front();
  }
  log.push_back("term " + FormatDayNumber("dd/mm/yyyy", date) + " " +
                std::string(TermLabelOf(hour_index)) + " -> " + (yes ? "yes" : "no"));
  return yes && date != NoDate;
}

Answer ScriptedOperator::DoubtDialog(DoubtKind /*kind*/, std::string_view title,
                                     std::string& line) {
  Doubt doubt{Answer::Cancel, ""};
  if (!doubts.empty()) {
    doubt = doubts.front();
    doubts.pop_front();
  }
  // Logged before the replacement, so the entry shows the line as it was offered. Scripted lines
  // are UTF-8 and are converted to CP866 for the caller; an empty one leaves the line as it is.
  log.push_back("doubt " + Utf8(title) + ": " + Utf8(line) + " -> " + AnswerName(doubt.answer));
  if (!doubt.line.empty()) line = Cp(doubt.line);
  return doubt.answer;
}

bool ScriptedOperator::PollStopRequest() {
  ++polls;
  // The callback gets the count starting at 1 and runs before the queue is examined, so a stop it
  // adds to an empty queue takes effect in this same poll.
  if (on_poll) on_poll(polls);
  if (stops.empty()) return false;
  bool stop = stops.front();
  stops.pop_front();
  if (stop) log.push_back("stop");
  return stop;
}

// The order matters, because tests address stations by their position counted from 1: 3 is 27612
// and 4 is 1001. Five named stations come first and the loop starts at 6, so "STATION n" stands at
// position n with index 10000 + n, up to 240.
std::vector<CatalogEntry> TestStations() {
  std::vector<CatalogEntry> stations;
  auto add = [&](int32_t index, float elevation, std::string_view name) {
    CatalogEntry e;
    e.Indices = {index};
    e.Elevation = elevation;
    e.Name = std::string(name);
    e.Group = std::string("Тест"_cp);
    stations.push_back(e);
  };
  add(83746, 6, "GALEAO");
  add(83612, 567, "CAMPO GRANDE");
  add(27612, 187, "MOSKVA");
  add(1001, 9, "JAN MAYEN");
  add(20005, 40000, "HIGH");
  for (int n = 6; n <= 240; ++n)
    add(10000 + n, 100, "STATION " + std::to_string(n));
  return stations;
}

std::vector<CatalogEntry> GtsStations() {
  const std::string name = std::string(ZONTAL_SOURCE_DIR) + "/tests/data/gts/catalog.tsv";
  return ReadStationTable(TempDir::Read(name), name);
}

RunFixture::RunFixture(DayNumber today, size_t record_limit,
                       const std::vector<CatalogEntry>& stations) {
  // The current directory belongs to the whole process, so it is saved before anything changes it.
  // When two fixtures live at once, the later one saves the earlier one's TLG and must be
  // destroyed first, as happens with locals in one scope.
  start_ = std::filesystem::current_path().string();
  dir.Write("STATION.CAT", WriteStationCatalog(stations));
  std::filesystem::create_directory(dir / "TLG");
  std::filesystem::current_path(dir.Path());
  ErrorReporter errors;
  catalog.Load("STATION.CAT", errors);
  // From here on relative telegram names resolve in TLG, which is why Open can write "TLG/T.TXT"
  // through the workspace but open plain "T.TXT".
  std::filesystem::current_path(dir / "TLG");
  decoder = std::make_unique<Decoder>(settings, protocol, observations, op);
  run = std::make_unique<SelectionRun>(*decoder, catalog, settings, protocol, source, op, op, today,
                                       record_limit);
}

RunFixture::~RunFixture() {
  // Runs before the members are destroyed, so the process has left the workspace by the time dir
  // goes.
  std::filesystem::current_path(start_);
}

void RunFixture::Open(std::string_view bytes) {
  dir.Write("TLG/T.TXT", bytes);
  ASSERT_TRUE(run->OpenTelegramFile("T.TXT"));
}

RunResult RunFixture::Run() {
  const RunResult result = run->Run();
  if (result.Outcome == RunOutcome::ForEditor) {
    // Indexed by the numeric value of Why, so the texts must stay in the order of that
    // enumeration. Tests look for the resulting entries, such as "editor faults".
    static constexpr const char* Why[] = {"none", "auto edit", "accepted as is", "faults"};
    op.log.push_back(std::string("editor ") + Why[static_cast<size_t>(result.Why)]);
  }
  return result;
}

// Plays the editor's part: a held telegram is decoded if it has not been yet, then stored when it
// is clean or when keep_faulty is set. The decoding has to come first because Clean is read after
// it. The limit on rounds turns a run that never finishes into a test failure instead of a hang.
void RunFixture::RunToEnd(bool keep_faulty) {
  for (int rounds = 0; rounds < 10000; ++rounds) {
    if (Run().Outcome == RunOutcome::ForEditor) {
      if (!run->Held().Decoded) run->DecodeHeldTelegram();
      if (run->Held().Clean || keep_faulty) run->StoreHeldSounding();
    }
    if (!run->DataPresent()) return;
  }
  ADD_FAILURE() << "the run does not end";
}

// The path is relative to the workspace, not to TLG: "72201/22071300.TXT" is station 72201 at 00
// hours on 13 July 2022.
std::string RunFixture::ResultFile(std::string_view relative) const {
  return TempDir::Read(dir / relative);
}

}  // namespace zontal
