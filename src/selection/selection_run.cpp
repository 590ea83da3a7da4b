#include "selection/selection_run.h"

#include <cmath>

#include "decode/pilot.h"
#include "selection/bulletin_lines.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr uint16_t LongTelegramLimit = 7992;
constexpr CharSet Blank(" ");

// A file name in the system's encoding as the program shows it, in code page 866.
std::string DisplayName(const std::string& path) {
  return IsUtf8BeyondAscii(path) ? Utf8ToCp866(path, '?') : path;
}

// The groups of a telegram, one blank between two: two texts that differ only in their line
// ends and blanks are one report.
std::string ReportText(std::string_view text) {
  std::string report;
  report.reserve(text.size());
  bool gap = false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') {
      gap = !report.empty();
    } else {
      if (gap) report += ' ';
      gap = false;
      report += c;
    }
  }
  return report;
}

// "Сохранить срок? " with the term's date, hour and count. (A function of its own: clang 14
// crashes on a local string initialised from a _cp text.)
std::string SaveQuestion(const TermBlock& block) {
  return std::string("Сохранить срок? \n"_cp) + FormatDayNumber("dd/mm/yy", block.Date) + "-" +
         std::string(TermLabelOf(block.HourIndex)) + ":" + FormatInt(block.Count);
}

}  // namespace

SelectionRun::SelectionRun(Decoder& decoder, const StationCatalog& catalog,
                           const Settings& settings, TextOutput& protocol, TextOutput& source_text,
                           MessageBoxes& boxes, SelectionDialogs& dialogs, DayNumber term_date,
                           size_t record_limit)
    : decoder_(decoder),
      catalog_(catalog),
      settings_(settings),
      protocol_(protocol),
      source_text_(source_text),
      boxes_(boxes),
      dialogs_(dialogs),
      store_(record_limit),
      recogniser_(context_, store_, catalog, dialogs, boxes, protocol, settings) {
  context_.TermDate = term_date;
}

bool SelectionRun::OpenTelegramFile(const std::string& path) {
  if (data_present_) FreeTermStore();
  if (!reader_.Open(path)) return false;
  file_name_ = DisplayName(path);
  source_text_.WriteLine(file_name_);
  return true;
}

void SelectionRun::FreeTermStore() {
  store_.Clear();
  reader_.Close();
  data_present_ = false;
  context_.CurrentTerm = 0;
  taken_reports_.clear();
}

void SelectionRun::StartAfresh() {
  data_present_ = true;
  reached_end_ = false;
  flags_ = RunFlags{};
  recogniser_.Restart();
  buffer_.Clear();
  context_.CurrentTerm = 0;
  store_.Clear();
  context_.TermHourIndex = 2;
  DecodeDayNumber(context_.TermDate, context_.TermDay, context_.TermMonth, context_.TermYear);
  result_.LastStep = TelegramStep::Heading;
  held_ = HeldTelegram{};
  has_last_ = false;
  counts_ = RunCounts{};
  told_high_station_ = told_elevation_ = false;
  result_files_.StartRun();
}

RunResult SelectionRun::Run() {
  result_ = RunResult{};
  if (!reader_.IsOpen()) return result_;
  if (!data_present_) StartAfresh();
  for (;;) {
    // A line kept for a second look is examined even at the end of the file.
    if (flags_.ReadNext && reader_.AtEnd()) {
      if (reader_.Failed()) {
        ReadFailure();
      } else {
        EndOfFile();
      }
      return result_;
    }
    if (!settings_.Pauses && dialogs_.PollStopRequest()) return Return(RunOutcome::Stopped);
    if (flags_.ReadNext) {
      if (!reader_.ReadTelegramLine(context_.CurrentLine, source_text_)) {
        ReadFailure();
        return result_;
      }
      // A bulletin's last line ends with its ETX (and the next bulletin's SOH) before the line
      // end: control characters that normalise to a trailing blank, which is no doubt.
      if (settings_.Bulletins && !context_.CurrentLine.empty() &&
          context_.CurrentLine.back() == ' ') {
        context_.CurrentLine.pop_back();
      }
    } else {
      flags_.ReadNext = true;
    }
    if (flags_.PendingHeading) {
      const Heading pending = *flags_.PendingHeading;
      flags_.PendingHeading.reset();
      if (StartTelegram(pending)) return result_;
      continue;
    }

    // Tested once for the recogniser and for collecting: a group line is never asked about
    // and stays as it is; any other line may be edited in a doubt and is tested again below.
    const bool group_line = IsGroupLine(context_.CurrentLine);
    const Heading heading =
        recogniser_.RecogniseHeading(context_.CurrentLine, group_line, flags_.InTelegram);
    if (heading.Term) heading.Term->ApplyTo(context_);
    switch (heading.Result) {
      case HeadingResult::NilReport:
        ++counts_.NilReports;
        // A NIL line closes an open telegram as the end of the file would.
        if (flags_.InTelegram && CloseTelegram(CloseForm::End)) return result_;
        flags_.InTelegram = false;
        continue;
      case HeadingResult::Telegram:
        result_.LastStep = TelegramStep::Heading;
        flags_.InTelegram = true;
        if (flags_.TelegramPending) {
          flags_.TelegramPending = false;
          if (CloseTelegram(CloseForm::Heading)) {
            flags_.PendingHeading = heading;
            return result_;
          }
        }
        if (StartTelegram(heading)) return result_;
        continue;
      case HeadingResult::Framing:
        continue;  // a bulletin's framing line touches nothing of the run
      case HeadingResult::LookAgain:
        flags_.ReadNext = false;
        break;
      case HeadingResult::Stop:
        return Return(RunOutcome::Stopped);
      case HeadingResult::None:
        break;
    }
    if (!flags_.InTelegram) continue;  // lines outside telegrams are passed over
    if (!group_line && !IsGroupLine(context_.CurrentLine)) {
      switch (AskDoubt(dialogs_, DoubtKind::Line, "Сомнительная строка"_cp, context_.CurrentLine)) {
        case Answer::Yes:
          // Kept as it stands; it never ends the telegram, even with "=".
          flags_.AcceptedAsIs = true;
          if (AddLine()) return result_;
          continue;
        case Answer::OK:
          // The line as edited is examined again, so that a corrected line is taken.
          flags_.ReadNext = false;
          continue;
        case Answer::No:
          flags_.ReadNext = false;
          return Return(RunOutcome::Stopped);
        default:
          continue;  // the line is dropped
      }
    }
    if (AddLine()) return result_;
    if (context_.CurrentLine.find('=') != std::string::npos && CloseTelegram(CloseForm::Equals)) {
      return result_;
    }
  }
}

RunResult SelectionRun::Return(RunOutcome outcome) {
  result_.Outcome = outcome;
  return result_;
}

int16_t SelectionRun::StationHeight(uint8_t station) {
  const double elevation = std::trunc(static_cast<double>(catalog_.StationElevation(station)));
  if (elevation >= -32768.0 && elevation <= 32767.0) return static_cast<int16_t>(elevation);
  if (!told_elevation_) {
    told_elevation_ = true;
    boxes_.Ask(Question::ElevationOutOfRange,
               std::string("Высота станции вне пределов:\n"_cp) +
                   FormatInt(catalog_.StationIndexOf(station)) + " " +
                   catalog_.StationName(station),
               mbOK);
  }
  if (std::isnan(elevation)) return 0;
  return elevation < 0 ? int16_t{-32768} : int16_t{32767};
}

bool SelectionRun::StartTelegram(const Heading& heading) {
  flags_.TelegramPending = true;
  flags_.AcceptedAsIs = heading.AcceptedAsIs;
  const uint8_t station = catalog_.FindStation(heading.Index);
  context_.CurrentStation = station;
  ++counts_.Started;
  if (settings_.Bulletins && IsPilotPartWord(NthWord(1, context_.CurrentLine, Blank)))
    ++counts_.PilotReports;

  uint8_t term = context_.CurrentTerm;
  if (term != 0 && !TermBlock::HasSlot(station)) {
    term = 0;  // a station beyond the term blocks' slots is decoded but never kept
    if (!told_high_station_) {
      told_high_station_ = true;
      boxes_.Ask(Question::StationBeyondSlots,
                 std::string("Номер станции больше 231:\n"_cp) + FormatInt(heading.Index) + " " +
                     catalog_.StationName(station) + std::string(" не сохраняется"_cp),
                 mbOK);
    }
  }

  std::string progress;
  progress.reserve(64);  // room for the usual line: the station name takes at most 25
  progress += FormatInt(term);
  progress += PadLeft(FormatInt(heading.Index), ' ', 6);
  progress += ' ';
  progress += catalog_.StationName(station);
  progress += ' ';
  progress += NthWord(1, context_.CurrentLine, Blank);
  context_.AppendTermText(progress);
  protocol_.Write(progress);

  held_ = HeldTelegram{};
  held_.Station = station;
  held_.Term = term;
  held_.Day = context_.TermDay;
  held_.Month = context_.TermMonth;
  held_.Year = context_.TermYear;
  held_.HourIndex = context_.TermHourIndex;
  held_.Height = StationHeight(station);
  if (settings_.Bulletins) {
    held_.Correction = heading.Correction;
    held_.Part = NthWord(1, context_.CurrentLine, Blank);
  }

  if (term != 0) {
    TermBlock& block = store_.Block(term);
    SoundingRecord* record = store_.CreateRecord(block, station);
    if (record == nullptr) {
      protocol_.EndLine();
      boxes_.Ask(Question::MemoryExhausted, "Исчерпана память:"_cp, mbYes);
      // The rest of this telegram is passed over up to the next heading.
      context_.CurrentTerm = 0;
      held_.Term = 0;
      ++counts_.WithoutTerm;
      flags_.InTelegram = false;
      flags_.TelegramPending = false;
      result_.Outcome = RunOutcome::MemoryExhausted;
      return true;
    }
    protocol_.Write(":" + FormatInt(block.Count));
    sounding_ = *record;
  } else {
    ++counts_.WithoutTerm;
    sounding_ = SoundingRecord{};
  }
  protocol_.EndLine();
  answers_.Clear();

  buffer_.Clear();
  if (AddLine()) return true;
  return context_.CurrentLine.find('=') != std::string::npos && CloseTelegram(CloseForm::Equals);
}

bool SelectionRun::AddLine() {
  const std::string_view line = TrimTrailing(context_.CurrentLine);
  if (buffer_.Length >= LongTelegramLimit ||
      static_cast<size_t>(buffer_.Length) + line.size() + 2 > TelegramCapacity) {
    boxes_.Ask(Question::TelegramTooLong, "Невозможно длинная телеграмма"_cp, mbOK);
    result_.Outcome = RunOutcome::TelegramTooLong;
    return true;
  }
  buffer_.AppendLine(line);
  return false;
}

bool SelectionRun::CloseTelegram(CloseForm form) {
  if (form != CloseForm::Heading) {
    flags_.InTelegram = false;
    flags_.TelegramPending = false;
  }
  bool stop = false;
  if (settings_.AutoEdit || flags_.AcceptedAsIs) {
    flags_.AcceptedAsIs = false;
    result_.Outcome = RunOutcome::ForEditor;
    result_.Why = settings_.AutoEdit ? EditReason::AutoEdit : EditReason::AcceptedAsIs;
    stop = true;
  } else if (RepeatsTakenReport()) {
    // A retransmission: neither decoded again nor asked about.
    ++counts_.Repeats;
    protocol_.WriteLine("Повтор принятой телеграммы: пропущена"_cp);
  } else if (!DecodeHeldTelegram()) {
    result_.Outcome = RunOutcome::ForEditor;
    result_.Why = EditReason::Faults;
    stop = true;
  } else if (held_.Term != 0) {
    StoreHeldSounding();
    stop = settings_.Pauses;
    if (stop) result_.Outcome = RunOutcome::Paused;
  }
  // The new heading's telegram is started when the run resumes, with the answers already
  // given for that heading (its doubts and its term are not asked again): the caller keeps the
  // heading.
  if (stop && form == CloseForm::Heading) flags_.ReadNext = false;
  return stop;
}

bool SelectionRun::RepeatsTakenReport() const {
  if (!settings_.Bulletins || held_.Term == 0) return false;
  const auto taken = taken_reports_.find({held_.Term, held_.Station, held_.Part});
  return taken != taken_reports_.end() && taken->second == ReportText(buffer_.View());
}

bool SelectionRun::DecodeHeldTelegram() {
  TelegramContext context;
  if (held_.Station != 0) {
    context.StationIndex = catalog_.StationIndexOf(held_.Station);
    context.StationName = catalog_.StationName(held_.Station);
  }
  context.Day = held_.Day;
  context.Month = held_.Month;
  context.Year = held_.Year;
  context.HourIndex = held_.HourIndex;
  context.StationHeight = held_.Height;
  if (settings_.Bulletins) {
    // Before the decoding, which may change look-alike letters of the text.
    held_.Report = ReportText(buffer_.View());
    context.Correction = held_.Correction;
    if (held_.Correction) {
      protocol_.WriteLine("Исправление (CCx): значения заменяют прежние без вопросов"_cp);
    }
  }
  // Decoding again starts from the record as the telegram found it, and asks no question
  // that the operator has answered for this telegram.
  context.Answers = &answers_;
  if (held_.Decoded) RestoreHeldRecord();
  const bool clean = decoder_.Decode(buffer_, context, sounding_).Clean;
  held_.Decoded = true;
  held_.Clean = clean;
  result_.LastStep = TelegramStep::Decoded;
  last_decoded_ = sounding_;
  last_station_ = held_.Station;
  has_last_ = true;
  ++(clean ? counts_.Clean : counts_.Faulty);
  return clean;
}

void SelectionRun::RestoreHeldRecord() {
  if (held_.Term != 0 && held_.Term <= store_.TermCount() && TermBlock::HasSlot(held_.Station)) {
    const std::unique_ptr<SoundingRecord>& slot = store_.Block(held_.Term).Slot(held_.Station);
    if (slot) {
      sounding_ = *slot;
      return;
    }
  }
  sounding_ = SoundingRecord{};
}

bool SelectionRun::StoreHeldSounding() {
  if (held_.Term == 0 || held_.Term > store_.TermCount() || !TermBlock::HasSlot(held_.Station)) {
    return false;
  }
  std::unique_ptr<SoundingRecord>& slot = store_.Block(held_.Term).Slot(held_.Station);
  if (!slot) return false;
  *slot = sounding_;
  if (settings_.Bulletins && held_.Decoded) {
    taken_reports_[{held_.Term, held_.Station, held_.Part}] = held_.Report;
  }
  return true;
}

bool SelectionRun::TermOfBlock(uint8_t term, DayNumber& date, uint8_t& hour_index) const {
  if (term < 1 || term > store_.TermCount()) return false;
  date = store_.Block(term).Date;
  hour_index = store_.Block(term).HourIndex;
  return true;
}

void SelectionRun::EndOfFile() {
  // The file-finished message and the save questions come only when no telegram is open.
  if (flags_.InTelegram && CloseTelegram(CloseForm::End)) return;
  boxes_.Ask(Question::FileFinished, file_name_ + std::string("\nФайл весь! "_cp), mbYes);
  SaveTerms();
  FreeTermStore();
  reached_end_ = true;
  result_.Outcome = RunOutcome::FileFinished;
}

void SelectionRun::SaveTerms() {
  counts_.Terms = store_.TermCount();
  counts_.PilotLevels = 0;
  for (int t = 1; t <= store_.TermCount(); ++t) {
    for (int station = 1; station <= TermSlots; ++station) {
      const std::unique_ptr<SoundingRecord>& slot = store_.Block(t).Slot(station);
      if (slot) counts_.PilotLevels += JoinedLevels(*slot);
    }
  }
  for (int t = 1; t <= store_.TermCount(); ++t) {
    TermBlock& block = store_.Block(t);
    const Answer answer = boxes_.Ask(Question::SaveTerm, SaveQuestion(block), mbYesNoCancel);
    if (answer == Answer::Yes) {
      const int failed_before = result_files_.ExportFilesNotWritten();
      counts_.ResultFiles += result_files_.WriteResultFiles(
          block, store_, catalog_, boxes_, [this] { return dialogs_.PollStopRequest(); });
      counts_.ExportFilesNotWritten += result_files_.ExportFilesNotWritten() - failed_before;
    } else if (answer != Answer::No) {
      break;
    }
  }
}

void SelectionRun::ReadFailure() {
  boxes_.Ask(Question::ReadFailed, std::string("Сбой чтения "_cp) + file_name_, mbYes);
  // The soundings decoded before the failure are offered for saving, not dropped with the
  // store; a telegram still being collected is not decoded.
  SaveTerms();
  FreeTermStore();
  context_.CurrentLine.clear();
  result_.Outcome = RunOutcome::ReadFailed;
}

}  // namespace zontal
