// zontal-batch: one whole selection run over a telegram file without a screen, every question
// answered by a fixed policy. Started, like the interactive program, in the directory that
// holds STATION.CAT and TLG.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_operator.h"
#include "catalog/station_catalog.h"
#include "decode/decoder.h"
#include "diagram/diagram_files.h"
#include "export/export_files.h"
#include "ports/settings.h"
#include "ports/text_output.h"
#include "selection/selection_run.h"
#include "selection/workspace.h"
#include "util/cp866.h"
#include "util/dates.h"
#include "util/error_reporting.h"
#include "util/locale_text.h"
#include "util/messages.h"
#include "util/strings.h"

namespace zontal {
namespace {

// Returned for bad arguments and for inputs or devices that cannot be opened, all before any
// telegram is processed.
constexpr int UsageExit = 2;
// Returned when an output was not written whole or the run stopped before the end of the telegram
// file.
constexpr int IncompleteExit = 1;

std::string Usage() {
  return UserMessage(
      "usage: zontal-batch [OPTIONS] TELEGRAM_FILE\n"
      "Runs one whole selection run over TLG/TELEGRAM_FILE without a screen: finds, decodes and\n"
      "checks every TEMP telegram, answers every question by the policies below, writes the\n"
      "protocol to standard output and the result files to <index>/YYMMDDHH.TXT. Start it in the\n"
      "directory that holds STATION.CAT and TLG.\n"
      "  --protocol FILE  --observations FILE  --source FILE\n"
      "  --encoding=auto|cp866|utf8  --utf8 (the same as --encoding=utf8)\n"
      "  --results-output=yes|no  --auto-edit  --strict-31313  --bulletins  --today=YYYY-MM-DD\n"
      "  --term=accept|decline|ignore  --doubt=ignore|accept  --conflicts=keep|new\n"
      "  --faulty=drop|keep  --save=all|none  --existing=skip|replace|append\n"
      "  --write-error=continue|stop  --hydrostatic  --diagrams DIR  --help  --version\n"
      "  --export=csv,json,bufr,svg  --export-dir DIR  --stations FILE\n"
      "  --bufr-centre=N  --bufr-subcentre=N\n"
      "The manual: man zontal-batch\n");
}

// --help or --version: the text on standard output, exit 0.
struct InfoRequest {
  std::string text;
};

// Thrown by the option parser and by Device. Main catches the two separately: the usage text is
// added only for faults on the command line.
struct UsageError {
  std::string message;
};

// The devices' text: Auto (standard output in the locale's codeset, files code page 866),
// code page 866 or UTF-8 everywhere.
enum class Encoding { Auto, Cp866, Utf8 };

struct Options {
  std::string protocol, observations, source;
  Encoding encoding = Encoding::Auto;
  Settings settings;
  std::optional<DayNumber> today;
  BatchPolicy policy;
  std::string diagrams;  // directory of the SVG diagrams, empty for none
  std::string telegram_file;
  std::string export_dir, stations;
  BufrCentre centre;
};

uint16_t CentreNumber(std::string_view option, std::string_view text) {
  uint16_t number = 0;
  if (!ParseBufrCentre(text, number)) {
    throw UsageError{UserMessage("bad value for ") + std::string(option) + ": " +
                     std::string(text)};
  }
  return number;
}

// `path` as seen from the start directory, so that it still holds inside TLG.
std::string FromStartDirectory(std::string_view path) {
  // An absolute path holds anywhere. A relative one such as "out" becomes "../out", because TLG
  // lies directly under the start directory.
  if (path.starts_with("/")) return std::string(path);
  return "../" + std::string(path);
}

// Picks `value` out of `choices`; its position.
size_t Choice(std::string_view option, std::string_view value,
              std::initializer_list<std::string_view> choices) {
  size_t i = 0;
  for (std::string_view c : choices) {
    if (c == value) return i;
    ++i;
  }
  throw UsageError{UserMessage("bad value for ") + std::string(option) + ": " + std::string(value)};
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string_view> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    auto flag = [&] {
      if (value) throw UsageError{std::string(name) + UserMessage(" takes no value")};
    };
    auto take = [&]() -> std::string_view {
      if (value) return *value;
      if (i + 1 >= argc) throw UsageError{std::string(name) + UserMessage(" needs a value")};
      return argv[++i];
    };
    if (name == "--help") {
      flag();
      throw InfoRequest{Usage()};
    } else if (name == "--version") {
      flag();
      throw InfoRequest{"zontal-batch (ZONTAL) " ZONTAL_VERSION "\n"};
    } else if (name == "--protocol") {
      o.protocol = take();
    } else if (name == "--observations") {
      o.observations = take();
    } else if (name == "--source") {
      o.source = take();
    } else if (name == "--utf8") {
      flag();
      o.encoding = Encoding::Utf8;
    } else if (name == "--encoding") {
      o.encoding = static_cast<Encoding>(Choice(name, take(), {"auto", "cp866", "utf8"}));
    } else if (name == "--results-output") {
      o.settings.ResultsOutput = Choice(name, take(), {"yes", "no"}) == 0;
    } else if (name == "--auto-edit") {
      flag();
      o.settings.AutoEdit = true;
    } else if (name == "--strict-31313") {
      flag();
      o.settings.Strict31313 = true;
    } else if (name == "--bulletins") {
      flag();
      o.settings.Bulletins = true;
    } else if (name == "--hydrostatic") {
      flag();
      o.settings.Hydrostatic = true;
    } else if (name == "--today") {
      std::string_view text = take();
      const DayNumber day = ParseIsoDate(text);
      if (day == NoDate) {
        throw UsageError{UserMessage("bad date for --today: ") + std::string(text) +
                         UserMessage(" (YYYY-MM-DD, ") + IsoDateSpan(UserMessage(" to ")) + ")"};
      }
      o.today = day;
    } else if (name == "--term") {
      o.policy.term =
          static_cast<BatchPolicy::Term>(Choice(name, take(), {"accept", "decline", "ignore"}));
    } else if (name == "--doubt") {
      o.policy.accept_doubts = Choice(name, take(), {"ignore", "accept"}) == 1;
    } else if (name == "--conflicts") {
      o.policy.new_values = Choice(name, take(), {"keep", "new"}) == 1;
    } else if (name == "--faulty") {
      o.policy.keep_faulty = Choice(name, take(), {"drop", "keep"}) == 1;
    } else if (name == "--save") {
      o.policy.save_all = Choice(name, take(), {"all", "none"}) == 0;
    } else if (name == "--existing") {
      o.policy.existing =
          static_cast<BatchPolicy::Existing>(Choice(name, take(), {"skip", "replace", "append"}));
    } else if (name == "--diagrams") {
      o.diagrams = take();
      if (o.diagrams.empty()) throw UsageError{UserMessage("--diagrams needs a directory")};
    } else if (name == "--write-error") {
      o.policy.continue_after_write_error = Choice(name, take(), {"continue", "stop"}) == 0;
    } else if (name == "--export") {
      std::string_view list = take();
      ExportSet formats = 0;
      if (!ParseExportList(list, formats)) {
        throw UsageError{UserMessage("bad value for --export: ") + std::string(list)};
      }
      o.settings.ExportFormats = formats;
    } else if (name == "--export-dir") {
      o.export_dir = take();
      if (o.export_dir.empty()) throw UsageError{UserMessage("--export-dir needs a directory")};
    } else if (name == "--stations") {
      o.stations = take();
    } else if (name == "--bufr-centre") {
      o.centre.Centre = CentreNumber(name, take());
    } else if (name == "--bufr-subcentre") {
      o.centre.SubCentre = CentreNumber(name, take());
    } else {
      throw UsageError{UserMessage("unknown option ") + std::string(arg)};
    }
  }
  if (files.size() != 1) throw UsageError{UserMessage("one telegram file is needed")};
  o.telegram_file = files[0];
  return o;
}

// Discards what is written to a device that is not kept.
class NullOutput final : public TextOutput {
 public:
  void Write(std::string_view) override {}
  void EndLine() override {}
  void WriteLine(std::string_view) override {}
  bool Kept() const override { return false; }
};

// Whether `fd` is the null device: what goes there is thrown away, so it need not be made.
bool IsNullDevice(int fd) {
  struct stat out {
  }, null{};
  return ::fstat(fd, &out) == 0 && S_ISCHR(out.st_mode) && ::stat("/dev/null", &null) == 0 &&
         S_ISCHR(null.st_mode) && out.st_rdev == null.st_rdev;
}

// One text device of the run: a file, standard output, or nothing. Auto puts standard output
// into the locale's codeset (terminal or pipe) and leaves files in code page 866; Utf8 puts
// both into UTF-8; Cp866 leaves both as they are. Standard output that is the null device is
// nothing.
class Device {
 public:
  Device(const std::string& file, bool to_stdout, Encoding encoding, const std::string& codeset) {
    TextOutput* sink = &null_;
    if (!file.empty()) {
      file_ = std::make_unique<FileTextOutput>(file, "\n");
      if (file_->Error() != 0) {
        throw UsageError{UserMessage("cannot write ") + file + ": " +
                         ToUser(SystemErrorText(file_->Error()))};
      }
      sink = file_.get();
    } else if (to_stdout && !IsNullDevice(1)) {
      stdout_ = std::make_unique<FdTextOutput>(1, "\n");
      sink = stdout_.get();
    }
    out_ = sink;
    if (encoding == Encoding::Utf8) {
      recoded_ = std::make_unique<RecodedOutput>(*sink, "UTF-8");
    } else if (encoding == Encoding::Auto && stdout_) {
      recoded_ = std::make_unique<RecodedOutput>(*sink, codeset);
    }
    if (recoded_) out_ = recoded_.get();
  }
  TextOutput& Out() { return *out_; }
  // Writes out what is held; false when any write failed.
  bool Finish() {
    if (file_) return file_->Close();
    if (stdout_) return stdout_->Flush();
    return true;
  }

 private:
  NullOutput null_;
  std::unique_ptr<FileTextOutput> file_;
  std::unique_ptr<FdTextOutput> stdout_;
  std::unique_ptr<RecodedOutput> recoded_;
  // May point to null_ inside this very object, so a moved Device would be left with a pointer
  // into the old one. Main therefore builds each Device in place with emplace.
  TextOutput* out_ = nullptr;
};

int Main(int argc, char** argv, ErrorReporter& errors, ExitChain& exit_chain) {
  Options o;
  try {
    o = ParseOptions(argc, argv);
  } catch (const InfoRequest& info) {
    std::cout << info.text;
    std::cout.flush();
    return std::cout ? 0 : IncompleteExit;
  } catch (const UsageError& e) {
    std::cerr << "zontal-batch: " << e.message << "\n" << Usage();
    return UsageExit;
  }

  // The start-up steps in the interactive program's order; standard error in the locale's
  // codeset wherever it goes, as standard output.
  Workspace workspace(o.today, errors, exit_chain, ErrorStyle::Tool);
  StationCatalog& catalog = workspace.Catalog;

  ExportPlace place;
  place.Centre = o.centre;
  if (!o.export_dir.empty()) place.Directory = FromStartDirectory(o.export_dir);
  if (!o.stations.empty()) place.Stations = LoadExportStations(o.stations, "zontal-batch");

  std::optional<Device> protocol, observations, source;
  try {
    const std::string codeset = LocaleCodeset();
    protocol.emplace(o.protocol, /*to_stdout=*/true, o.encoding, codeset);
    observations.emplace(o.observations, false, o.encoding, codeset);
    source.emplace(o.source, false, o.encoding, codeset);
  } catch (const UsageError& e) {
    std::cerr << "zontal-batch: " << e.message << "\n";
    return UsageExit;
  }

  // Named from the start directory; the run works in TLG.
  const std::string diagram_dir =
      o.diagrams.empty() ? std::string() : std::filesystem::absolute(o.diagrams).string();
  workspace.EnterTelegrams(/*report_fd=*/2);

  // Standard error: a line at a time on a terminal; to a file or a pipe through a buffer,
  // written out before anything else goes there and at the end however the run ends.
  FdTextOutput log_file(2, "\n", /*unbuffered=*/::isatty(2) == 1);
  RecodedOutput log(log_file, LocaleCodeset());
  BatchOperator op(o.policy, workspace.Dates, log);
  Decoder decoder(o.settings, protocol->Out(), observations->Out(), op);
  SelectionRun run(decoder, catalog, o.settings, protocol->Out(), source->Out(), op, op,
                   workspace.Today);
  run.AddOutput(std::make_unique<ExportFiles>(o.settings, std::move(place)));
  if (!diagram_dir.empty()) {
    run.AddOutput(std::make_unique<diagram::DiagramFiles>(diagram_dir, o.settings.Hydrostatic));
  }

  // As the open command, take only a name that is a regular file: a directory would open but
  // not read, and a pipe or a device such as /dev/zero would never end.
  struct stat info {};
  const bool irregular = ::stat(o.telegram_file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  if (irregular) errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (irregular || !run.OpenTelegramFile(o.telegram_file)) {
    const int error = errno;
    log.Flush();
    std::cerr << "zontal-batch: " << UserMessage("cannot open ") << o.telegram_file
              << UserMessage(" in TLG: ") << ToUser(SystemErrorText(error)) << "\n";
    workspace.Leave();
    return UsageExit;
  }
  RunToEnd(run, op, o.policy);
  workspace.Leave();

  bool written = protocol->Finish() & observations->Finish() & source->Finish();
  log.Flush();
  const RunCounts& n = run.Counts();
  std::cerr << UserMessage("telegrams ") << n.Started << UserMessage(", decoded without faults ")
            << n.Clean << UserMessage(", with faults ") << n.Faulty << UserMessage(", NIL reports ")
            << n.NilReports << UserMessage(", terms ") << n.Terms
            << UserMessage(", result files written ") << n.ResultFiles
            << UserMessage(", doubts ignored ") << op.DoubtsIgnored()
            << UserMessage(", telegrams without a term ") << n.WithoutTerm;
  if (o.settings.Bulletins) {
    std::cerr << UserMessage(", PILOT reports ") << n.PilotReports
              << UserMessage(", PILOT levels added ") << n.PilotLevels;
  }
  if (o.settings.Hydrostatic)
    std::cerr << UserMessage(", hydrostatic warnings ") << decoder.HydrostaticWarnings();
  const QuestionCounts& q = op.Questions();
  std::cerr << UserMessage(", questions ") << q.Total() << UserMessage(" (doubts ") << q.Doubts
            << UserMessage(", terms ") << q.Terms << UserMessage(", editor ") << q.Editor
            << UserMessage(", conflicts ") << q.Conflicts << UserMessage(", boxes ") << q.Boxes
            << ")\n";
  if (!written) {
    std::cerr << "zontal-batch: " << UserMessage("an output could not be written") << "\n";
    return IncompleteExit;
  }
  if (n.ExportFilesNotWritten > 0) {
    std::cerr << "zontal-batch: " << UserMessage("export files not written: ")
              << n.ExportFilesNotWritten << "\n";
  }
  if (op.WriteErrors() > 0) {
    std::cerr << "zontal-batch: " << UserMessage("result files not written: ") << op.WriteErrors()
              << "\n";
  }
  if (op.WriteErrors() > 0 || n.ExportFilesNotWritten > 0) return IncompleteExit;
  return run.ReachedEnd() ? 0 : IncompleteExit;
}

}  // namespace
}  // namespace zontal

int main(int argc, char** argv) {
  using namespace zontal;
  InitMessages();
  // A closed output (`| head`) is reported at the end as one that could not be written.
  TreatWriteSignalsAsErrors();
  // Objects whose clean-up is on the exit chain are declared before it, so they outlive it.
  ErrorReporter errors;
  ExitChain exit_chain;
  try {
    int code = Main(argc, argv, errors, exit_chain);
    exit_chain.Run();
    return code;
  } catch (const ProgramExit& end) {
    exit_chain.Run();
    return end.code;
  }
}
