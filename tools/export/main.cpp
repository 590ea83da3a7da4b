// zontal-export: exports result files written by the program (an archive of them, say) as CSV,
// JSON or BUFR. Every file is read and checked first; nothing is written unless all of them
// can be read.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "export/result_reader.h"
#include "export/stations.h"
#include "util/file_batch.h"
#include "util/messages.h"
#include "util/strings.h"

namespace zontal {
namespace {

// Covers bad options as well as result or station files that could not be read; in each case the
// exit comes before any output is attempted.
constexpr int UsageExit = 2;
// At least one output failed. The others may still have been written, since a failure doesn't stop
// the run.
constexpr int WriteFailureExit = 1;

std::string Usage() {
  return UserMessage(
      "usage: zontal-export [--format csv|json|bufr|svg] [--stations FILE] [-o DIR]\n"
      "                     [--bufr-centre=N] [--bufr-subcentre=N] RESULT_FILE...\n"
      "  --format takes a list too (csv,bufr); all three when not given\n"
      "  --help  --version\n"
      "The manual: man zontal-export\n");
}

// --help or --version: the text on standard output, exit 0.
struct InfoRequest {
  // Thrown like an error so that it ends option parsing at once, but Main prints it on standard
  // output and returns 0.
  std::string text;
};

struct UsageError {
  std::string message;
};

// An empty output_dir means each export goes next to its result file.
struct Options {
  ExportSet formats = 0;
  std::string stations, output_dir;
  BufrCentre centre;
  std::vector<std::string> files;
};

uint16_t CentreNumber(std::string_view option, std::string_view text) {
  uint16_t number = 0;
  if (!ParseBufrCentre(text, number)) {
    throw UsageError{UserMessage("bad value for ") + std::string(option) + ": " +
                     std::string(text)};
  }
  return number;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  // CSV, JSON and BUFR unless named; the diagram only when asked for.
  for (ExportFormatInfo info : ExportFormatTable) {
    if (info.Format != ExportFormat::Svg) o.formats |= ExportBit(info.Format);
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-" || !arg.starts_with("-")) {
      o.files.emplace_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (size_t eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    auto take = [&]() -> std::string_view {
      if (value) return *value;
      if (i + 1 >= argc) throw UsageError{std::string(name) + UserMessage(" needs a value")};
      return argv[++i];
    };
    if (name == "--help") {
      throw InfoRequest{Usage()};
    } else if (name == "--version") {
      throw InfoRequest{"zontal-export (ZONTAL) " ZONTAL_VERSION "\n"};
    } else if (name == "--format") {
      std::string_view list = take();
      if (!ParseExportList(list, o.formats)) {
        throw UsageError{UserMessage("bad value for --format: ") + std::string(list)};
      }
    } else if (name == "--stations") {
      o.stations = take();
    } else if (name == "-o") {
      o.output_dir = take();
      if (o.output_dir.empty()) throw UsageError{UserMessage("-o needs a directory")};
    } else if (name == "--bufr-centre") {
      o.centre.Centre = CentreNumber(name, take());
    } else if (name == "--bufr-subcentre") {
      o.centre.SubCentre = CentreNumber(name, take());
    } else {
      throw UsageError{UserMessage("unknown option ") + std::string(arg)};
    }
  }
  if (o.files.empty()) throw UsageError{UserMessage("no result file given")};
  return o;
}

// A result file that cannot be exported: the message names the file and, when it is a line's
// fault, the line.
struct FileFault {
  std::string message;
};

// The whole of the result file `path`; false with the reason when it cannot be read. Only a
// regular file is opened: a pipe would never end, a directory gives nothing to read.
bool ReadWhole(const std::string& path, std::string& text, std::string& reason) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) {
    reason = error.message();
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    reason = UserMessage("is a directory");
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    reason = UserMessage("not a regular file");
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in || in.bad()) {
    reason = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  text = bytes.str();
  return true;
}

// One result file ready to export: its last group (the newest save of the term), the station
// from its directory's name, and where its export files go.
struct Planned {
  std::string path;  // as given
  std::string directory, stem;
  ExportStation station;
  ResultGroup group;
};

Planned Plan(const std::string& path, const Options& o, const ExportStations& stations) {
  std::string text, reason;
  if (!ReadWhole(path, text, reason)) throw FileFault{path + ": " + reason};
  std::vector<ResultGroup> groups;
  try {
    groups = ReadResultText(text);
  } catch (const ResultTextError& e) {
    throw FileFault{path + ":" + std::to_string(e.Line) + ": " + e.what()};
  }
  const std::filesystem::path file = std::filesystem::absolute(path);
  const std::string dir_name = file.parent_path().filename().string();
  int32_t index = 0;
  if (dir_name.empty() || dir_name.size() > 5 ||
      dir_name.find_first_not_of("0123456789") != std::string::npos ||
      !ParseInt32(dir_name, index)) {
    throw FileFault{path + UserMessage(": directory \"") + dir_name +
                    UserMessage("\" is no station index (result files lie in their station's "
                                "directory)")};
  }
  Planned plan{path, file.parent_path().string(), file.stem().string(), stations.Station(index),
               std::move(groups.back())};
  if (!o.output_dir.empty()) plan.directory = o.output_dir + "/" + dir_name;
  return plan;
}

int Main(int argc, char** argv) {
  Options o;
  try {
    o = ParseOptions(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "zontal-export: " << e.message << "\n" << Usage();
    return UsageExit;
  } catch (const InfoRequest& info) {
    std::cout << info.text;
    return 0;
  }
  ExportStations stations;
  std::vector<Planned> plans;
  try {
    if (!o.stations.empty()) stations = ExportStations::Load(o.stations);
    for (const std::string& path : o.files)
      plans.push_back(Plan(path, o, stations));
  } catch (const FileFault& e) {
    std::cerr << "zontal-export: " << e.message << "\n";
    return UsageExit;
  } catch (const std::runtime_error& e) {
    std::cerr << "zontal-export: " << e.what() << "\n";
    return UsageExit;
  }

  // Every file is added to one batch: written beside its name, synced together, then renamed.
  int failed = 0;
  auto tell = [&](const std::string& name, const std::string& reason) {
    std::cerr << "zontal-export: " << UserMessage("cannot write ") << name << ": " << reason
              << "\n";
    ++failed;
  };
  BufrEncoder bufr;
  FileBatch batch;
  std::vector<std::string> added;
  for (const Planned& plan : plans) {
    if (plan.group.Record.LevelCount == 0) {
      // Its telegrams were all dropped: there is nothing to show.
      std::cerr << "zontal-export: " << plan.path << UserMessage(": no level, nothing exported")
                << "\n";
      continue;
    }
    std::error_code error;
    std::filesystem::create_directories(plan.directory, error);
    const ExportedSounding sounding{plan.station, plan.group.Term, plan.group.Record};
    for (const ExportFormatInfo& info : ExportFormatTable) {
      if ((o.formats & ExportBit(info.Format)) == 0) continue;
      const std::string name = plan.directory + "/" + plan.stem + std::string(info.Extension);
      if (error) {
        tell(name, plan.directory + ": " + error.message());
        continue;
      }
      std::string bytes;
      try {
        bytes = ExportAs(info.Format, sounding, o.centre, bufr);
      } catch (const ExportError& e) {
        tell(name, e.what());
        continue;
      }
      if (const int add_error = batch.Add({name, bytes, FilePolicy::Replace}); add_error != 0) {
        tell(name, std::strerror(add_error));
        continue;
      }
      added.push_back(name);
    }
  }
  const std::vector<int> results = batch.Commit();
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i] != 0) tell(added[i], std::strerror(results[i]));
  }
  return failed > 0 ? WriteFailureExit : 0;
}

}  // namespace
}  // namespace zontal

int main(int argc, char** argv) {
  zontal::InitMessages();
  return zontal::Main(argc, argv);
}
