// The selection run: reads the open telegram file line by line, has each telegram's heading
// recognised, collects the telegram, has it decoded and keeps the soundings by term; at the end
// of the file it asks which terms to save and writes their result files. It is resumable:
// whenever the operator has to act it returns what happened, and the next Run() goes on where
// it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/station_catalog.h"
#include "decode/decoder.h"
#include "ports/operator.h"
#include "ports/settings.h"
#include "ports/text_output.h"
#include "selection/heading_recogniser.h"
#include "selection/result_files.h"
#include "selection/selection_context.h"
#include "selection/selection_dialogs.h"
#include "selection/telegram_reader.h"
#include "selection/term_store.h"

namespace zontal {

// The telegram in the run's buffer: where it is filed and the term of its own heading.
struct HeldTelegram {
  uint8_t Station = 0;
  uint8_t Term = 0;  // its term block; 0: decoded but not kept
  int16_t Day = 0;
  int16_t Month = 0;
  int16_t Year = 0;
  uint8_t HourIndex = 0;
  int16_t Height = 0;    // the station's elevation in metres
  bool Decoded = false;  // decoded at least once
  bool Clean = false;    // the last decoding found no fault
  // The bulletin setting: a report of a corrected bulletin (CCx), its part (the heading's
  // first word) and its groups as last decoded, one blank between two.
  bool Correction = false;
  std::string Part;
  std::string Report;
};

// Why Run() returned.
enum class RunOutcome : uint8_t {
  NoFile,           // no telegram file is open: nothing was done
  Paused,           // a telegram was stored and Pauses is on
  ForEditor,        // the held telegram goes to the operator's editor (see EditReason)
  Stopped,          // the operator stopped the run ("Прервать", "Прекратить")
  MemoryExhausted,  // "Исчерпана память:": the rest of that telegram is passed over
  TelegramTooLong,  // "Невозможно длинная телеграмма": the refused line is lost
  FileFinished,  // the end of the file: terms saved as asked, the store freed
  ReadFailed,    // "Сбой чтения ": terms saved as asked, the store freed
};

// Why the held telegram goes to the editor.
enum class EditReason : uint8_t {
  None,
  AutoEdit,      // the AutoEdit setting: undecoded
  AcceptedAsIs,  // a line of it was accepted as is: undecoded
  Faults,        // decoded with faults
};

// The last thing that happened to a telegram during the call: a heading taken (or the run
// begun afresh), so that nothing decoded is in the buffer yet; or a decoding.
enum class TelegramStep : uint8_t { None, Heading, Decoded };

struct RunResult {
  RunOutcome Outcome = RunOutcome::NoFile;
  EditReason Why = EditReason::None;
  TelegramStep LastStep = TelegramStep::None;
};

// What a run did, for summaries.
struct RunCounts {
  int Started = 0;  // telegrams started
  int Clean = 0;    // decodings without faults
  int Faulty = 0;   // decodings with faults
  int NilReports = 0;
  int Repeats = 0;  // reports identical to one taken, passed over (bulletin setting)
  int Terms = 0;    // term blocks held at the end of the file
  int ResultFiles = 0;
  int ExportFilesNotWritten = 0;  // export and further files (diagrams) that failed
  // Telegrams started without a term block to keep them (a new term declined or ignored, an
  // eleventh term, a station beyond the slots, memory exhausted): decoded at most, never kept.
  int WithoutTerm = 0;
  // Bulletin setting: PILOT reports started, and the levels of the records at the end of the
  // file that hold a wind joined from them.
  int PilotReports = 0;
  int PilotLevels = 0;
};

class SelectionRun {
 public:
  // `term_date` is TermDate of the first run (today at start-up). `record_limit` bounds the
  // records of the term store.
  SelectionRun(Decoder& decoder, const StationCatalog& catalog, const Settings& settings,
               TextOutput& protocol, TextOutput& source_text, MessageBoxes& boxes,
               SelectionDialogs& dialogs, DayNumber term_date,
               size_t record_limit = static_cast<size_t>(MaxTerms) * TermSlots);

  // Opens the telegram file `path` (the system's encoding), giving up the data of a previous
  // file; writes its name to SourceText. False, with errno
  // set and nothing changed, when it cannot be opened.
  bool OpenTelegramFile(const std::string& path);
  bool FileOpen() const { return reader_.IsOpen(); }
  // The file's name as opened, code page 866.
  const std::string& FileName() const { return file_name_; }
  // The run holds data of the open file.
  bool DataPresent() const { return data_present_; }
  // Frees every record and block, closes the file and ends the run's data.
  void FreeTermStore();

  // Starts afresh after a file was opened, else resumes; returns why it stopped.
  RunResult Run();
  // The last run reached the end of the file and freed the store.
  bool ReachedEnd() const { return reached_end_; }

  // For the telegram editing window, after the run has handed it a telegram.
  TelegramBuffer& Buffer() { return buffer_; }
  SoundingRecord& CurrentSounding() { return sounding_; }
  uint8_t CurrentStation() const { return context_.CurrentStation; }
  // The term block into which the next telegram is filed (0 none).
  uint8_t CurrentTerm() const { return context_.CurrentTerm; }
  // The held telegram: its station, its term block (the CurrentTerm that the editing window
  // files under; it differs from CurrentTerm() when a new heading changed the term) and the
  // term of its own heading.
  const HeldTelegram& Held() const { return held_; }
  // Date and hour index of term block `term`; false when there is no such block.
  bool TermOfBlock(uint8_t term, DayNumber& date, uint8_t& hour_index) const;
  // Decodes the buffer into CurrentSounding() with the held telegram's own term context.
  bool DecodeHeldTelegram();
  // Copies CurrentSounding into the held telegram's slot; false when it has none.
  bool StoreHeldSounding();

  // The record of the last decoding of this run and its station; null before the first.
  const SoundingRecord* LastDecoded() const { return has_last_ ? &last_decoded_ : nullptr; }
  uint8_t LastDecodedStation() const { return last_station_; }
  // An output written with each saved sounding (exports, diagrams), after those added before.
  void AddOutput(std::unique_ptr<SoundingOutput> output) {
    result_files_.AddOutput(std::move(output));
  }

  const SelectionContext& Context() const { return context_; }
  const TermStore& Store() const { return store_; }
  const RunCounts& Counts() const { return counts_; }

 private:
  enum class CloseForm { Equals, Heading, End };
  // Where the run is between lines.
  struct RunFlags {
    bool InTelegram = false;       // a telegram is being collected
    bool ReadNext = true;          // false: the run examines the same line again
    bool AcceptedAsIs = false;     // the open telegram goes to the editor undecoded
    bool TelegramPending = false;  // a telegram was started and is not closed yet
    // A heading recognised and answered on which the run returned, closing the telegram before
    // it: its telegram starts when the run resumes, without asking again.
    std::optional<Heading> PendingHeading;
  };

  void StartAfresh();
  // Ends the call with `outcome`.
  RunResult Return(RunOutcome outcome);
  // Each returns true when the run must return to the operator, with result_ set.
  // The telegram of `heading`: its "Принять как есть" for the rest of the heading belongs to
  // it, never to the telegram that the heading closes.
  bool StartTelegram(const Heading& heading);
  bool AddLine();
  bool CloseTelegram(CloseForm form);
  void EndOfFile();
  // "Сохранить срок?" term by term, and the result files of each term confirmed.
  void SaveTerms();
  void ReadFailure();
  int16_t StationHeight(uint8_t station);
  // CurrentSounding as the held telegram found it: its slot's record (which changes only when
  // the telegram is stored), or an empty one without a slot.
  void RestoreHeldRecord();
  // The bulletin setting: the held telegram repeats the report taken for its station, part
  // and term.
  bool RepeatsTakenReport() const;

  Decoder& decoder_;
  const StationCatalog& catalog_;
  const Settings& settings_;
  TextOutput& protocol_;
  TextOutput& source_text_;
  MessageBoxes& boxes_;
  SelectionDialogs& dialogs_;

  SelectionContext context_;
  RunFlags flags_;
  TermStore store_;
  TelegramReader reader_;
  HeadingRecogniser recogniser_;
  HeldTelegram held_;
  ResultFiles result_files_;
  TelegramBuffer buffer_;    // the telegram being collected, or the held one
  SoundingRecord sounding_;  // the held telegram's record: its slot's, decoded into
  // The operator's answers to the held telegram's conflict questions.
  ConflictAnswers answers_;
  RunCounts counts_;
  RunResult result_;  // of the call under way
  std::string file_name_;
  bool data_present_ = false;
  bool reached_end_ = false;
  bool told_high_station_ = false;  // once per run
  bool told_elevation_ = false;     // once per run
  // The bulletin setting: the report taken for each term, station and part, as
  // HeldTelegram::Report.
  std::map<std::tuple<uint8_t, uint8_t, std::string>, std::string> taken_reports_;
  SoundingRecord last_decoded_{};
  uint8_t last_station_ = 0;
  bool has_last_ = false;
};

}  // namespace zontal
