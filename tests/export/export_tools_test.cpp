// zontal-batch with exports, bufr_dump on its BUFR files, and zontal-export over its result
// files, in a workspace made from the sample.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "export/export.h"
#include "export/export_fixture.h"
#include "export/json_value.h"
#include "export/result_reader.h"
#include "selection/temp_dir.h"

namespace zontal {
namespace {

namespace fs = std::filesystem;
using testing::Expected;
using testing::ExpectedOf;
using testing::Json;

// Both paths come from the build as macros, so the tests find the sample data and the programs
// whatever the current directory is.
const std::string Source = ZONTAL_SOURCE_DIR;
const std::string Binary = ZONTAL_BINARY_DIR;

// The status is the exit code, or -1 when the command could not be started or did not end by
// exiting.
struct Output {
  int status;
  std::string text;  // standard output and standard error
};

// Runs a command line and gathers what it prints. The parentheses make the outer redirection cover
// the whole command; one with its own >/dev/null still has its standard error captured, which is
// how the tests read messages alone.
Output Shell(const std::string& command) {
  Output out{-1, ""};
  FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  // Reads to the end before closing the pipe, so a command with much output is neither blocked nor
  // cut short.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    out.text.append(chunk, n);
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A workspace with the sample catalogue and its telegram files, after one zontal-batch run
// that saves every term with all three exports.
class ExportTools : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
    fs::copy(Source + "/sample/TLG", dir / "TLG");
    // Galeão codes its speeds in knots, Moscow in metres per second.
    for (std::string file : {"SBGL-2026111100.txt", "MOSKVA.TXT"}) {
      const Output batch = Shell("cd " + dir.Path().string() + " && " + Binary +
                                 "/zontal-batch --today=2026-11-11 --save=all --faulty=keep "
                                 "--conflicts=new --export=csv,json,bufr --stations " +
                                 Source + "/data/stations.tsv " + file + " >/dev/null");
      ASSERT_EQ(batch.status, 0) << batch.text;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
      if (e.path().extension() == ".TXT" && e.path().parent_path() != dir.Path() / "TLG") {
        results.push_back(e.path().string());
      }
    }
    ASSERT_FALSE(results.empty());
  }

  // The extension includes its dot. Exports lie beside their result file and differ only in this
  // part of the name.
  static std::string Replaced(const std::string& path, const std::string& extension) {
    return fs::path(path).replace_extension(extension).string();
  }

  TempDir dir;
  std::vector<std::string> results;
};

// Every value of bufr_dump's flat JSON, by key in the order of the message.
std::map<std::string, std::vector<Json>> DumpedValues(const std::string& bufr_file) {
  // This is the bufr_dump tool found on the path, so the messages are read by a program that
  // shares no code with the encoder.
  const Output dump = Shell("bufr_dump -j f " + bufr_file);
  EXPECT_EQ(dump.status, 0) << dump.text;
  std::map<std::string, std::vector<Json>> values;
  const Json j = Json::Parse(dump.text);
  // The flat form lists the header keys and then every element of the one message.
  for (const Json& item : j["messages"].Items()) {
    // An element that repeats for each level adds to the same list, so position k in it is the
    // k-th occurrence. Entries without a key or a value are passed over.
    if (item.Has("key") && item.Has("value")) values[item["key"].Text()].push_back(item["value"]);
  }
  return values;
}

void ExpectDumped(const std::vector<Json>& values, size_t k, std::optional<double> want,
                  double tolerance, const std::string& what) {
  // Too few values is a failure of its own and must stop the helper before the list is indexed.
  ASSERT_LT(k, values.size()) << what;
  if (!want) {
    // The dump writes a missing value as null, where the library returns a special number.
    EXPECT_TRUE(values[k].IsNull()) << what;
  } else {
    ASSERT_FALSE(values[k].IsNull()) << what;
    EXPECT_NEAR(values[k].Number(), *want, tolerance) << what;
  }
}

TEST_F(ExportTools, BufrDumpShowsEveryValueOfTheResultFile) {
  for (const std::string& result : results) {
    const SoundingRecord record = ReadResultText(TempDir::Read(result)).back().Record;
    EXPECT_GT(record.LevelCount, 10) << result;
    auto v = DumpedValues(Replaced(result, ".bufr"));
    const std::string index = fs::path(result).parent_path().filename().string();
    ASSERT_EQ(v["blockNumber"].size(), 1u);
    EXPECT_EQ(v["blockNumber"][0].Number() * 1000 + v["stationNumber"][0].Number(),
              std::stoi(index));
    EXPECT_EQ(v["year"][0].Number(), 2026);
    EXPECT_FALSE(v["latitude"][0].IsNull()) << "the station table gives it";
    const Json json = Json::Parse(TempDir::Read(Replaced(result, ".json")));
    for (int k = 1; k <= record.LevelCount; ++k) {
      const Expected e = ExpectedOf(record.Level(k));
      const size_t i = static_cast<size_t>(k - 1);
      const Json& level = json["levels"].Items().at(i);
      const std::string at = result + " level " + std::to_string(k);
      std::optional<double> pa, t, td;
      if (e.pressure_hpa) pa = *e.pressure_hpa * 100;
      if (e.temperature_c) t = *e.temperature_c + 273.15;
      if (e.dewpoint_c) td = *e.dewpoint_c + 273.15;
      ExpectDumped(v["pressure"], i, pa, 0.5, at);
      ExpectDumped(v["nonCoordinateGeopotentialHeight"], i, e.height_m, 0.5, at);
      ExpectDumped(v["airTemperature"], i, t, 0.005, at);
      ExpectDumped(v["dewpointTemperature"], i, td, 0.005, at);
      ExpectDumped(v["windDirection"], i, e.direction_deg, 0.5, at);
      // True metres per second from the speed as coded, which the result file keeps only
      // through the divisor 1.873 of knots.
      std::optional<double> speed;
      if (e.speed_ms) {
        const double coded = level["wind_speed_coded"].Number();
        const bool knots = level["wind_speed_unit"].Text() == "kt";
        EXPECT_EQ(knots, index == "83746") << at;
        EXPECT_EQ(std::lround(knots ? coded / 1.873 : coded), *e.speed_ms) << at;
        speed = knots ? coded * 1852 / 3600 : coded;
      }
      ExpectDumped(v["windSpeed"], i, speed, 0.05, at);
    }
    EXPECT_EQ(v["pressure"].size(), static_cast<size_t>(record.LevelCount + record.ShearCount));
  }
}

// What the run's own export says beyond its result file: the speed as coded and its unit. The
// run's text with those replaced by what a result file holds (whole m/s through the divisor
// 1.873 of knots, no coded speed, no unit).
std::string AsFromTheResultFile(const std::string& text, bool json) {
  const std::regex speed =
      json ? std::regex(R"re("wind_speed_ms": ([-0-9.]+), "wind_speed_coded": (-?[0-9]+), )re"
                        R"re("wind_speed_unit": "(kt|m/s)")re")
           : std::regex(R"re(,([-0-9.]+),(-?[0-9]+),(kt|m/s),)re");
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator m(text.begin(), text.end(), speed), end; m != end; ++m) {
    out.append(last, (*m)[0].first);
    const int coded = std::stoi((*m)[2].str());
    const long whole = (*m)[3].str() == "kt" ? std::lround(coded / 1.873) : coded;
    out += json ? "\"wind_speed_ms\": " + std::to_string(whole) +
                      ", \"wind_speed_coded\": null, \"wind_speed_unit\": null"
                : "," + std::to_string(whole) + ",,,";
    last = (*m)[0].second;
  }
  out.append(last, text.cend());
  if (json)
    out = std::regex_replace(out, std::regex(R"re("unit": "(kt|m/s)")re"), R"("unit": null)");
  return out;
}

TEST_F(ExportTools, ZontalExportOfTheResultFilesKeepsWhatTheyHold) {
  std::string command =
      Binary + "/zontal-export --stations " + Source + "/data/stations.tsv -o " + (dir / "out");
  for (const std::string& result : results)
    command += " " + result;
  const Output out = Shell(command);
  ASSERT_EQ(out.status, 0) << out.text;
  for (const std::string& result : results) {
    const std::string station = fs::path(result).parent_path().filename().string();
    auto again = [&](const std::string& extension) {
      return TempDir::Read(dir /
                           ("out/" + station + "/" + fs::path(result).stem().string() + extension));
    };
    const std::string csv = TempDir::Read(Replaced(result, ".csv"));
    const std::string json = TempDir::Read(Replaced(result, ".json"));
    EXPECT_NE(csv.find(station == "83746" ? ",kt," : ",m/s,"), std::string::npos) << csv;
    EXPECT_EQ(again(".csv"), AsFromTheResultFile(csv, false)) << result;
    EXPECT_EQ(again(".json"), AsFromTheResultFile(json, true)) << result;
    // Speeds in metres per second as coded are all a result file needs to give them whole.
    if (station == "27612") {
      EXPECT_EQ(again(".bufr"), TempDir::Read(Replaced(result, ".bufr")));
    }
  }
  // One format, beside the result file.
  const std::string first = results[0];
  fs::remove(Replaced(first, ".json"));
  fs::remove(Replaced(first, ".csv"));
  ASSERT_EQ(Shell(Binary + "/zontal-export --format json " + first).status, 0);
  EXPECT_TRUE(fs::exists(Replaced(first, ".json")));
  EXPECT_FALSE(fs::exists(Replaced(first, ".csv")));
}

TEST_F(ExportTools, ZontalExportRefusesWhatItCannotReadAndWritesNothing) {
  TempDir bad;
  const std::string good = bad.Write("83746/26111100.TXT",
                                     "11/11/26-00\r\n\r\n"
                                     "1000.0  25.0  2.0   111 275   7 P\r\n");
  struct Case {
    std::string file;  // written into `bad`; empty: none
    std::string content;
    std::string message;
  };
  const Case cases[] = {
      {"83746/26111112.TXT", "11/11/26-12\r\n\r\n 850.0 oops\r\n",
       "83746/26111112.TXT:3: the level line is not seven fields"},
      {"archive/26111112.TXT", "11/11/26-12\r\n\r\n",
       "archive/26111112.TXT: directory \"archive\" is no station index"},
      {"", "", "83746/missing.TXT: No such file or directory"},
      {"83746/26111106.TXT/", "", "83746/26111106.TXT: is a directory"},
      {"83746/26111118.TXT|", "", "83746/26111118.TXT: not a regular file"},  // never opened
  };
  for (const Case& c : cases) {
    std::string file = bad / "83746/missing.TXT";
    if (c.file.ends_with("/")) {
      file = bad / c.file.substr(0, c.file.size() - 1);
      fs::create_directories(file);
    } else if (c.file.ends_with("|")) {
      file = bad / c.file.substr(0, c.file.size() - 1);
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (!c.file.empty()) {
      file = bad.Write(c.file, c.content);
    }
    const Output out =
        Shell(Binary + "/zontal-export -o " + (bad / "out") + " " + good + " " + file);
    EXPECT_EQ(out.status, 2) << out.text;
    EXPECT_NE(out.text.find(c.message), std::string::npos) << out.text;
    EXPECT_FALSE(fs::exists(bad / "out")) << "nothing written for " << c.file;
  }
  // A record without a level (its telegrams all dropped) is said once and gives no file.
  const std::string empty = bad.Write("83746/26111112.TXT", "11/11/26-12\r\n\r\n");
  const Output nothing = Shell(Binary + "/zontal-export -o " + (bad / "out") + " " + empty);
  EXPECT_EQ(nothing.status, 0) << nothing.text;
  EXPECT_EQ(nothing.text, "zontal-export: " + empty + ": no level, nothing exported\n");
  EXPECT_FALSE(fs::exists(bad / "out/83746"));
  const Output usage = Shell(Binary + "/zontal-export --format xml " + good);
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.text.find("bad value for --format: xml"), std::string::npos) << usage.text;
}

// An output directory that cannot be made: each file named with the directory and the
// system's own reason (as an ordinary user, for whom permissions bind).
TEST(ZontalExport, AnOutputDirectoryThatCannotBeMadeGivesItsReason) {
  TempDir dir;
  const std::string result = dir.Write("83746/26111100.TXT",
                                       "11/11/26-00\r\n\r\n"
                                       "1000.0  25.0  2.0   111 275   7 P\r\n");
  fs::create_directory(dir / "locked");
  std::string as_user;
  if (::geteuid() == 0) {
    if (Shell("command -v setpriv").status != 0) GTEST_SKIP() << "root without setpriv";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    ASSERT_EQ(Shell("chown -R 65534:65534 " + dir.Path().string()).status, 0);
  }
  fs::permissions(dir.Path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const Output out = Shell(as_user + Binary + "/zontal-export --format csv -o " +
                           (dir / "locked/out") + " " + result);
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_EQ(out.text, "zontal-export: cannot write " + (dir / "locked/out/83746/26111100.csv") +
                          ": " + (dir / "locked/out/83746") + ": Permission denied\n");
}

TEST(Zontal, ReadsTheStationTableBesideTheCatalogueBeforeTheScreen) {
  // Without a terminal the program ends after the table: with exit code 2 and the table's
  // fault when it has one, else as any start without a terminal (25).
  struct Case {
    std::string table;  // empty: no stations.tsv
    int status;
    std::string message;
  };
  const std::string good = TempDir::Read(Source + "/data/stations.tsv");
  const Case cases[] = {
      {"", 25, "needs a terminal"},
      {good, 25, "needs a terminal"},
      {good + "99999\tnorth\t0\t0\tX\tY\n", 2, "stations.tsv:"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
    fs::create_directory(dir / "TLG");
    if (!c.table.empty()) dir.Write("stations.tsv", c.table);
    const Output out =
        Shell("cd " + dir.Path().string() + " && " + Binary + "/zontal </dev/null >/dev/null");
    EXPECT_EQ(out.status, c.status) << out.text;
    EXPECT_NE(out.text.find(c.message), std::string::npos) << out.text;
  }
}

TEST(ZontalBatch, AnExportThatFailsIsToldAndTheResultFileStays) {
  TempDir dir;
  fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
  fs::copy(Source + "/sample/TLG", dir / "TLG");
  fs::create_directories(dir / "83746/26111100.json/x");  // no file can replace a directory
  const Output out = Shell("cd " + dir.Path().string() + " && " + Binary +
                           "/zontal-batch --today=2026-11-11 --save=all --faulty=keep "
                           "--export=json,bufr SBGL-2026111100.txt >/dev/null");
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_NE(out.text.find("/83746/26111100.json:"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("zontal-batch: export files not written: 1\n"), std::string::npos)
      << out.text;
  EXPECT_EQ(out.text.find("result files not written"), std::string::npos) << out.text;
  EXPECT_TRUE(fs::is_regular_file(dir / "83746/26111100.TXT"));
  EXPECT_TRUE(fs::exists(dir / "83746/26111100.bufr"));  // the station's other exports are written
}

TEST(ZontalBatch, ExportFilesNotWrittenCountsFiles) {
  TempDir dir;
  fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
  fs::copy(Source + "/sample/TLG", dir / "TLG");
  dir.Write("exports", "a file where the export directory should be");
  // Two stations (26063 at 00 UTC, 27038 at 12), three formats each: six files, two questions.
  const Output out = Shell("cd " + dir.Path().string() + " && " + Binary +
                           "/zontal-batch --today=2026-11-11 --save=all --faulty=keep "
                           "--export=csv,json,bufr --export-dir exports/x VARIANTS.TXT >/dev/null");
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_NE(out.text.find("../exports/x: Not a directory  write error! Continue?"),
            std::string::npos)
      << out.text;
  EXPECT_NE(out.text.find("zontal-batch: export files not written: 6\n"), std::string::npos)
      << out.text;
}

// A term's year reads back from its result file as the run wrote it: zontal-batch's own export
// and zontal-export of its result file name the same year, at both ends of the span.
TEST(ZontalBatch, TheRunsExportAndZontalExportAgreeOnTheYear) {
  for (std::string year : {"1979", "1999", "2000", "2070", "2078"}) {
    TempDir dir;
    fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
    fs::copy(Source + "/sample/TLG", dir / "TLG");
    const Output batch =
        Shell("cd " + dir.Path().string() + " && " + Binary + "/zontal-batch --today=" + year +
              "-11-11 --save=all --export=json MOSKVA.TXT >/dev/null");
    ASSERT_EQ(batch.status, 0) << batch.text;
    const std::string result = dir / ("27612/" + year.substr(2) + "111100.TXT");
    const std::string time = "\"time\": \"" + year + "-11-11T00:00:00Z\"";
    EXPECT_NE(TempDir::Read(fs::path(result).replace_extension(".json")).find(time),
              std::string::npos)
        << year;
    const Output again =
        Shell(Binary + "/zontal-export --format json -o " + (dir / "again") + " " + result);
    ASSERT_EQ(again.status, 0) << again.text;
    EXPECT_NE(TempDir::Read(dir / "again/27612/" + year.substr(2) + "111100.json").find(time),
              std::string::npos)
        << year;
  }
}

TEST(ZontalBatch, ExportOptionsAreChecked) {
  struct Case {
    std::string options, message;
  };
  const Case cases[] = {
      {"--export=csv,pdf", "bad value for --export: csv,pdf"},
      {"--export=", "bad value for --export: "},
      {"--bufr-centre=65535", "bad value for --bufr-centre: 65535"},
      {"--stations /nonexistent/stations.tsv",
       "/nonexistent/stations.tsv: cannot read: No such file or directory"},
      // Never opened: a pipe would hang the start, a device would be read without end.
      {"--stations fifo.tsv", "fifo.tsv: cannot read: a pipe or a device, not a file"},
      {"--stations /dev/zero", "/dev/zero: cannot read: a pipe or a device, not a file"},
      {"--stations TLG", "TLG: cannot read: Is a directory"},
      {"--stations sparse.tsv", "sparse.tsv: larger than 64 MB, not a station table"},
  };
  TempDir dir;
  fs::copy_file(Source + "/sample/STATION.CAT", dir / "STATION.CAT");
  fs::copy(Source + "/sample/TLG", dir / "TLG");
  ASSERT_EQ(::mkfifo((dir / "fifo.tsv").c_str(), 0600), 0);
  fs::resize_file(dir.Write("sparse.tsv", ""), std::uintmax_t{3} << 30);
  for (const Case& c : cases) {
    const Output out = Shell("cd " + dir.Path().string() + " && timeout 20 " + Binary +
                             "/zontal-batch " + c.options + " MOSKVA.TXT");
    EXPECT_EQ(out.status, 2) << c.options << ": " << out.text;
    EXPECT_NE(out.text.find(c.message), std::string::npos) << out.text;
  }
}

}  // namespace
}  // namespace zontal
