// Arbitrary bytes as a telegram file: first through the reader alone, whose lines must be
// normalised; then through the whole selection run as zontal-batch drives it (reader, heading
// recogniser, decoder, term store, result files), with the settings and the operator's policies
// chosen by the first bytes. Afterwards no result file may be half-written, emptied or lost, and
// no temporary file may be left.
//
// Input: a 5-byte header, then the telegram file.
//   0      bit 0 ResultsOutput, 1 AutoEdit, 2 Strict31313, 3 Pauses, 4 a second run over the
//          same file (it meets the result files of the first), 5 the last run's result files
//          may not grow beyond 64 bytes (a file size limit: their writes fail), 6 Bulletins
//   1      bits 0-1 new terms: accept, decline, ignore, accept; 2 doubtful lines accepted as
//          they are; 3 conflicting level values replace the stored ones; 4 faulty telegrams
//          kept; 5 no term saved; 6-7 existing files: skip, replace, append, replace
//   2      bit 0 stop at the first write error; bit 1 the answers of an operator at the screen
//          in place of zontal-batch's policies: the last byte of the input is their number n,
//          the n bytes before it the answers, one a question (see ScreenOperator)
//   3..4   today's day number, modulo NoDate
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "batch/batch_operator.h"
#include "catalog/station_catalog.h"
#include "decode/decoder.h"
#include "ports/settings.h"
#include "ports/text_output.h"
#include "selection/selection_run.h"
#include "selection/telegram_reader.h"
#include "util/dates.h"
#include "util/directories.h"
#include "util/error_reporting.h"

namespace {

using namespace zontal;
namespace fs = std::filesystem;

constexpr size_t HeaderSize = 5;
constexpr rlim_t LimitedFileSize = 64;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A workspace with the sample catalogue and TLG for the whole fuzzing run. Each run has TLG as
// its current directory, as the program has; between the runs the fuzzer's own is back.
struct Workspace {
  Workspace() {
    signal(SIGXFSZ, SIG_IGN);  // an exceeded size limit is a write error, as in zontal-batch
    std::string pattern =
        std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zontal-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    fs::copy_file(fs::path(ZONTAL_SOURCE_DIR) / "sample/STATION.CAT", root / "STATION.CAT");
    fs::create_directory(root / "TLG");
    ErrorReporter errors;
    catalog.Load((root / "STATION.CAT").string(), errors);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Every result file: its path below the root, and its content.
  std::map<std::string, std::string> ResultFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& dir : fs::directory_iterator(root)) {
      const std::string name = dir.path().filename().string();
      if (name == "TLG" || name == "STATION.CAT") continue;
      Check(dir.is_directory() && name.find_first_not_of("0123456789") == std::string::npos);
      for (const auto& file : fs::directory_iterator(dir.path())) {
        files[name + "/" + file.path().filename().string()] = ReadFile(file.path());
      }
    }
    return files;
  }
  void RemoveResultFiles() const {
    for (const auto& dir : fs::directory_iterator(root)) {
      const std::string name = dir.path().filename().string();
      if (name != "TLG" && name != "STATION.CAT") fs::remove_all(dir.path());
    }
  }

  fs::path root;
  StationCatalog catalog;
};

// A result file is named YYMMDDHH.TXT, holds whole lines ended by CR LF, and each group begins
// with the line DD/MM/YY-HH of its name (a temporary file has another name).
void CheckResultFile(const std::string& path, const std::string& text) {
  const std::string name = path.substr(path.find('/') + 1);
  Check(name.size() == 12 && name.substr(8) == ".TXT" && name.find_first_not_of("0123456789") == 8);
  const std::string first = name.substr(4, 2) + "/" + name.substr(2, 2) + "/" + name.substr(0, 2) +
                            "-" + name.substr(6, 2) + "\r\n";
  Check(text.starts_with(first) && text.ends_with("\r\n"));
}

// The reader alone over the file: every line as the normaliser must leave it (at most 255
// characters, only those a telegram may hold or "#", single blanks never first or second),
// shorter than 5 characters only at the end of the file.
void CheckReader(const std::string& name) {
  TelegramReader reader;
  Check(reader.Open(name));
  MemoryTextOutput shown;
  std::string line;
  while (!reader.AtEnd()) {
    Check(reader.ReadTelegramLine(line, shown));
    Check(line.size() <= MaxTelegramLine && (line.size() >= 5 || reader.AtEnd()));
    for (size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      Check(c == '#' || c == '/' || c == '=' || (c >= '0' && c <= '9') || (c >= 65 && c <= 96) ||
            (c >= 128 && c <= 159) || (c == ' ' && i >= 2 && line[i - 1] != ' '));
    }
  }
}

// Limits the size of the files written while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(bool on) : on_(on) {
    if (!on_) return;
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = LimitedFileSize;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    if (on_) setrlimit(RLIMIT_FSIZE, &saved_);
  }

 private:
  bool on_;
  rlimit saved_{};
};

// Answers as an operator at the screen may give them, which zontal-batch never does: "ОК" with
// an edited line, "Прекратить", "Прервать", a changed term date, any button of a question, an
// edited telegram decoded again. One answer byte a question; once they are used up, the answers
// that go on (Esc, "Игнорировать"), so that every run ends.
class ScreenOperator final : public MessageBoxes, public SelectionDialogs {
 public:
  ScreenOperator(const uint8_t* answers, size_t count) : answers_(answers), count_(count) {}

  Answer Ask(Question question, std::string_view, uint16_t buttons) override {
    if (BoxOf(question).Kind != BoxKind::Confirmation)
      return (buttons & mbYes) ? Answer::Yes : Answer::OK;
    constexpr Answer choices[] = {Answer::Cancel, Answer::Yes, Answer::No, Answer::OK};
    const Answer answer = choices[Next() % 4];
    const uint16_t button = answer == Answer::Yes  ? mbYes
                            : answer == Answer::No ? mbNo
                            : answer == Answer::OK ? mbOK
                                                   : mbCancel;
    return (buttons & button) ? answer : Answer::Cancel;  // a button the box lacks: Esc
  }
  bool NewTermDialog(DayNumber& date, uint8_t) override {
    if (Exhausted()) return false;
    const uint8_t a = Next();
    if (!(a & 1)) return false;
    // "Да" with the date moved by up to 63 days either way; a date the dialog refuses is left
    // with "Игнорировать".
    const int moved = date + (a >> 2) * ((a & 2) ? 1 : -1);
    if (date == NoDate || moved < 0 || moved >= NoDate) return false;
    date = static_cast<DayNumber>(moved);
    return true;
  }
  Answer DoubtDialog(DoubtKind, std::string_view, std::string& line) override {
    if (Exhausted()) return Answer::Cancel;
    const uint8_t a = Next();
    constexpr Answer choices[] = {Answer::Cancel, Answer::OK, Answer::Yes, Answer::No};
    const Answer answer = choices[a % 4];
    if (answer != Answer::Cancel) line.erase(0, std::min<size_t>(line.size(), a >> 2));
    return answer;
  }
  // A pending key when the next answer is 255; it is taken.
  bool PollStopRequest() override {
    if (Exhausted() || answers_[used_] != 255) return false;
    ++used_;
    return true;
  }

  // The editing window's part after the run has handed over a telegram: decodes it if it was
  // not decoded, on request edits it (a character deleted) and decodes it again, and accepts it
  // when it is clean or the answer says so.
  void EditingWindow(SelectionRun& run) {
    if (!run.Held().Decoded) run.DecodeHeldTelegram();
    const uint8_t a = Next();
    if (a & 1) {
      std::string text(run.Buffer().View());
      if (!text.empty()) text.erase(a / 2 % text.size(), 1);
      run.Buffer().Assign(text);
      run.DecodeHeldTelegram();
    }
    if (run.Held().Clean || (a & 2)) run.StoreHeldSounding();
  }

 private:
  bool Exhausted() const { return used_ >= count_; }
  uint8_t Next() { return Exhausted() ? 0 : answers_[used_++]; }

  const uint8_t* answers_;
  size_t count_;
  size_t used_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Workspace workspace;
  if (size < HeaderSize) return 0;
  const uint8_t flags = data[0];
  const uint8_t answers = data[1];

  Settings settings;
  settings.ResultsOutput = flags & 1;
  settings.AutoEdit = flags & 2;
  settings.Strict31313 = flags & 4;
  settings.Pauses = flags & 8;
  const int runs = (flags & 16) ? 2 : 1;
  const bool limited = flags & 32;
  settings.Bulletins = flags & 64;

  BatchPolicy policy;
  constexpr BatchPolicy::Term terms[] = {BatchPolicy::Term::Accept, BatchPolicy::Term::Decline,
                                         BatchPolicy::Term::Ignore, BatchPolicy::Term::Accept};
  policy.term = terms[answers & 3];
  policy.accept_doubts = answers & 4;
  policy.new_values = answers & 8;
  policy.keep_faulty = answers & 16;
  policy.save_all = !(answers & 32);
  constexpr BatchPolicy::Existing existing[] = {
      BatchPolicy::Existing::Skip, BatchPolicy::Existing::Replace, BatchPolicy::Existing::Append,
      BatchPolicy::Existing::Replace};
  policy.existing = existing[answers >> 6];
  policy.continue_after_write_error = !(data[2] & 1);

  const auto today = static_cast<DayNumber>(((data[3] << 8) | data[4]) % NoDate);
  DateDefaults defaults;
  int16_t day = 0, month = 0;
  DecodeDayNumber(today, day, month, defaults.Year);
  defaults.Month = 13;

  // The telegram file, and the answers of the operator at the screen.
  const uint8_t* file_data = data + HeaderSize;
  size_t file_size = size - HeaderSize;
  const bool at_screen = data[2] & 2;
  const uint8_t* screen_answers = nullptr;
  size_t answer_count = 0;
  if (at_screen && file_size > 0) {
    answer_count = std::min<size_t>(data[size - 1], file_size - 1);
    file_size -= answer_count + 1;
    screen_answers = file_data + file_size;
  }

  StartDirectory start;
  start.Enter((workspace.root / "TLG").string());
  {
    std::ofstream file("T.TXT", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(file_data), static_cast<std::streamsize>(file_size));
  }
  CheckReader("T.TXT");

  MemoryTextOutput protocol, observations("\r\n"), source, log;
  BatchOperator op(policy, defaults, log);
  ScreenOperator screen(screen_answers, answer_count);
  std::map<std::string, std::string> before;
  for (int r = 1; r <= runs; ++r) {
    const bool last = r == runs;
    FileSizeLimit limit(limited && last);
    if (at_screen) {
      Decoder decoder(settings, protocol, observations, screen);
      SelectionRun run(decoder, workspace.catalog, settings, protocol, source, screen, screen,
                       today);
      Check(run.OpenTelegramFile("T.TXT"));
      do {
        if (run.Run().Outcome == RunOutcome::ForEditor) screen.EditingWindow(run);
      } while (run.DataPresent());
      Check(run.ReachedEnd() && run.Store().TermCount() == 0);
    } else {
      Decoder decoder(settings, protocol, observations, op);
      SelectionRun run(decoder, workspace.catalog, settings, protocol, source, op, op, today);
      Check(run.OpenTelegramFile("T.TXT"));
      RunToEnd(run, op, policy);
      Check(run.ReachedEnd() && run.Store().TermCount() == 0);
    }

    const std::map<std::string, std::string> after = workspace.ResultFiles();
    for (const auto& [path, text] : after)
      CheckResultFile(path, text);
    for (const auto& [path, old] : before) {
      auto now = after.find(path);
      Check(now != after.end());  // never lost
      if (now->second == old || at_screen) continue;
      Check(policy.existing != BatchPolicy::Existing::Skip);
      if (policy.existing == BatchPolicy::Existing::Append) Check(now->second.starts_with(old));
    }
    before = after;
    protocol.Clear();
    observations.Clear();
    source.Clear();
    log.Clear();
  }
  workspace.RemoveResultFiles();
  start.Return();
  return 0;
}
