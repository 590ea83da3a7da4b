#include "selection/result_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "export/export_files.h"
#include "selection/run_fixture.h"
#include "util/file_batch.h"

namespace zontal {
namespace {

using Strings = std::vector<std::string>;

using Render =
    std::function<std::string(const SoundingRecord&, int32_t index, DayNumber date, uint8_t hour)>;

// `directory`/<index>-YYMMDDHH`suffix`, its bytes made by `render`.
class RenderedFiles final : public SoundingOutput {
 public:
  RenderedFiles(std::string directory, std::string suffix, Render render)
      : directory_(std::move(directory)), suffix_(std::move(suffix)), render_(std::move(render)) {}
  bool Writes() const override { return true; }
  std::vector<OutputFile> FilesOf(const SavedSounding& s) override {
    OutputFile file;
    file.Name = directory_ + "/" + std::to_string(s.Index) + "-" + std::string(s.Stem) + suffix_;
    file.Error = MakeDirectory(directory_);
    if (file.Error == 0) file.Bytes = render_(s.Record, s.Index, s.Date, s.HourIndex);
    return {file};
  }

 private:
  std::string directory_, suffix_;
  Render render_;
};

// The export files of `formats` through `files`, their settings kept in `settings`.
void AddExports(ResultFiles& files, Settings& settings, ExportSet formats, ExportPlace place = {}) {
  settings.ExportFormats = formats;
  files.AddOutput(std::make_unique<ExportFiles>(settings, std::move(place)));
}

// A term block with records for `stations`, each with one level, and the result files' root.
struct Files {
  explicit Files(std::vector<int> stations, DayNumber date = EncodeDayNumber(15, 3, 1996),
                 uint8_t hour_index = 2) {
    block = &store.Block(store.SelectTerm(date, hour_index, f.op));
    for (int s : stations) {
      SoundingRecord* r = store.CreateRecord(*block, s);
      r->LevelCount = 1;
      r->Level(1) = SoundingLevel{8500, 947, 21, 1490, 270, 15, lfStandard};
    }
  }
  int Write(ExportSet formats = 0, ExportPlace place = {}) {
    ResultFiles files(f.dir.Path().string());
    Settings settings;
    AddExports(files, settings, formats, std::move(place));
    return files.WriteResultFiles(*block, store, f.catalog, f.op);
  }
  std::string Read(std::string_view name) const { return TempDir::Read(f.dir / name); }

  RunFixture f;
  TermStore store;
  TermBlock* block = nullptr;
};

const std::string Body = "15/03/96-12\r\n\r\n 850.0  -5.3  2.1  1490 270  15 P\r\n";

TEST(ResultFiles, OneFilePerStationInItsDirectory) {
  Files t({1, 3, 4});
  std::filesystem::create_directory(t.f.dir / "27612");  // an existing directory is used
  EXPECT_EQ(t.Write(), 3);
  EXPECT_EQ(t.Read("83746/96031512.TXT"), Body);
  EXPECT_EQ(t.Read("27612/96031512.TXT"), Body);
  EXPECT_EQ(t.Read("1001/96031512.TXT"), Body);  // no leading zero
  EXPECT_TRUE(t.f.op.log.empty());
  EXPECT_FALSE(t.block->Slot(1));  // written records are freed
  EXPECT_EQ(t.block->Count, 3);
  // Nothing is left beside the files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.f.dir / "83746"), {}), 1);
}

TEST(ResultFiles, NameOfTheFirstTermOf2001) {
  Files t({1}, EncodeDayNumber(1, 1, 2001), 0);
  t.Write();
  EXPECT_EQ(t.Read("83746/01010100.TXT").substr(0, 13), "01/01/01-00\r\n");
}

TEST(ResultFiles, ExistingFilesAreReplacedAppendedToOrLeft) {
  struct Case {
    Answer answer;
    std::string content;
    bool freed;
  };
  const Case cases[] = {
      {Answer::Yes, Body, true},
      {Answer::No, "old\r\n" + Body, true},
      {Answer::Cancel, "old\r\n", false},
  };
  for (const Case& c : cases) {
    Files t({1});
    t.f.dir.Write("83746/96031512.TXT", "old\r\n");
    t.f.op.boxes = {c.answer};
    EXPECT_EQ(t.Write(), c.freed ? 1 : 0);
    EXPECT_EQ(t.f.op.log.size(), 1u);
    EXPECT_EQ(t.f.op.log[0].substr(0, 3), "box");
    EXPECT_NE(t.f.op.log[0].find("/83746/96031512.TXT|^C существует! Перезаписать? -> "),
              std::string::npos);
    EXPECT_EQ(t.Read("83746/96031512.TXT"), c.content) << AnswerName(c.answer);
    EXPECT_EQ(static_cast<bool>(t.block->Slot(1)), !c.freed);
  }
}

TEST(ResultFiles, WriteErrorContinuesOrStops) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    Files t({1, 3});
    t.f.dir.Write("83746", "a file where the directory should be");
    t.f.op.boxes = {answer};
    EXPECT_EQ(t.Write(), answer == Answer::Yes ? 1 : 0);
    ASSERT_EQ(t.f.op.log.size(), 1u);
    // The name and the system's reason go with the question.
    EXPECT_NE(
        t.f.op.log[0].find("/83746/96031512.TXT:|^CNot a directory|^C write error! Continue? -> "),
        std::string::npos);
    EXPECT_TRUE(t.block->Slot(1));  // kept
    EXPECT_EQ(static_cast<bool>(t.block->Slot(3)), answer == Answer::No);
  }
}

TEST(ResultFiles, AWaitForAnotherWriterEndsWhenTheOperatorStopsIt) {
  Files t({1});
  // Another writer holds the workspace's lock (flock locks of two opens exclude each other).
  const int other = ::open(t.f.dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  int polls = 0;
  ResultFiles files(t.f.dir.Path().string());
  t.f.op.boxes = {Answer::No};  // "write error! Continue?"
  EXPECT_EQ(
      files.WriteResultFiles(*t.block, t.store, t.f.catalog, t.f.op, [&] { return ++polls == 3; }),
      0);
  ::close(other);
  EXPECT_EQ(polls, 3);
  ASSERT_EQ(t.f.op.log.size(), 2u);
  EXPECT_NE(t.f.op.log[0].find("жду её окончания"), std::string::npos) << t.f.op.log[0];
  EXPECT_NE(t.f.op.log[1].find("96031512.TXT:|^COperation canceled|^C write error! Continue?"),
            std::string::npos)
      << t.f.op.log[1];
  EXPECT_TRUE(t.block->Slot(1));  // the record stays for another try
  EXPECT_FALSE(std::filesystem::exists(t.f.dir / "83746/96031512.TXT"));
}

TEST(ResultFiles, SoundingFilesBesideEachResultFile) {
  Files t({1, 3});
  std::vector<std::string> seen;
  ResultFiles files(t.f.dir.Path().string());
  files.AddOutput(std::make_unique<RenderedFiles>(
      t.f.dir / "svg", ".svg",
      [&](const SoundingRecord& r, int32_t index, DayNumber date, uint8_t hour) {
        seen.push_back(std::to_string(index) + " " + FormatDayNumber("dd/mm/yyyy", date) + " " +
                       std::to_string(hour) + " " + std::to_string(r.LevelCount));
        return std::string("<svg/>");
      }));
  EXPECT_EQ(files.WriteResultFiles(*t.block, t.store, t.f.catalog, t.f.op), 2);
  EXPECT_EQ(seen, (Strings{"83746 15/03/1996 2 1", "27612 15/03/1996 2 1"}));
  EXPECT_EQ(t.Read("svg/83746-96031512.svg"), "<svg/>");
  EXPECT_EQ(t.Read("svg/27612-96031512.svg"), "<svg/>");
  EXPECT_EQ(t.Read("83746/96031512.TXT"), Body);
  EXPECT_TRUE(t.f.op.log.empty());
  EXPECT_FALSE(t.block->Slot(1));

  // A diagram that cannot be written asks; its result file stays written, and No ends the term.
  Files u({1, 3});
  u.f.dir.Write("svg", "a file where the directory should be");
  ResultFiles blocked(u.f.dir.Path().string());
  blocked.AddOutput(std::make_unique<RenderedFiles>(
      u.f.dir / "svg", ".svg",
      [](const SoundingRecord&, int32_t, DayNumber, uint8_t) { return "<svg/>"; }));
  u.f.op.boxes = {Answer::No};
  EXPECT_EQ(blocked.WriteResultFiles(*u.block, u.store, u.f.catalog, u.f.op), 1);
  ASSERT_EQ(u.f.op.log.size(), 1u);
  EXPECT_NE(u.f.op.log[0].find("/svg/83746-96031512.svg:|^CNot a directory|^C write error! "
                               "Continue? -> No"),
            std::string::npos)
      << u.f.op.log[0];
  EXPECT_EQ(u.Read("83746/96031512.TXT"), Body);
  EXPECT_FALSE(u.block->Slot(1));
  EXPECT_TRUE(u.block->Slot(3));
}

// A file of at most 16 bytes may be written while it lives.
struct FileSizeLimit {
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    old_handler = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
  }
  rlimit saved{};
  sighandler_t old_handler;
};

TEST(ResultFiles, FailedWriteLeavesTheOldFileIntact) {
  for (Answer answer : {Answer::Yes, Answer::No}) {  // replace, append
    Files t({1});
    t.f.dir.Write("83746/96031512.TXT", "old\r\n");
    t.f.op.boxes = {answer, Answer::Yes};
    {
      FileSizeLimit limit;
      EXPECT_EQ(t.Write(), 0);
    }
    ASSERT_EQ(t.f.op.log.size(), 2u);
    EXPECT_NE(t.f.op.log[1].find("/83746/96031512.TXT:|^CFile too large|^C write error! Continue?"),
              std::string::npos);
    EXPECT_EQ(t.Read("83746/96031512.TXT"), "old\r\n");
    EXPECT_TRUE(t.block->Slot(1));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.f.dir / "83746"), {}), 1);
  }
}

constexpr ExportSet AllFormats =
    ExportBit(ExportFormat::Csv) | ExportBit(ExportFormat::Json) | ExportBit(ExportFormat::Bufr);

TEST(ResultFiles, ExportFilesFollowTheResultFiles) {
  struct Case {
    std::string directory;         // the export directory below the workspace; empty: none
    Answer existing;               // the answer for the existing result file of station 1
    Strings station_1, station_3;  // the export files, in the station's export directory
  };
  const Strings all = {"96031512.bufr", "96031512.csv", "96031512.json"};
  const Case cases[] = {
      {"", Answer::Yes, all, all},
      {"", Answer::No, all, all},     // appended result file: the exports hold this sounding
      {"", Answer::Cancel, {}, all},  // no result file, no export
      {"out", Answer::Yes, all, all},
  };
  for (const Case& c : cases) {
    Files t({1, 3});
    t.f.dir.Write("83746/96031512.TXT", "old\r\n");
    t.f.op.boxes = {c.existing};
    ExportPlace place;
    if (!c.directory.empty()) place.Directory = t.f.dir / c.directory;
    const std::string root = c.directory.empty() ? t.f.dir.Path().string() : place.Directory;
    EXPECT_EQ(t.Write(AllFormats, std::move(place)), c.existing == Answer::Cancel ? 1 : 2);
    auto exports = [&](const std::string& station) {
      Strings names;
      std::error_code none;
      for (const auto& e : std::filesystem::directory_iterator(root + "/" + station, none)) {
        if (e.path().extension() != ".TXT") names.push_back(e.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    EXPECT_EQ(exports("83746"), c.station_1) << AnswerName(c.existing) << c.directory;
    EXPECT_EQ(exports("27612"), c.station_3) << AnswerName(c.existing) << c.directory;
    EXPECT_EQ(t.f.op.log.size(), 1u);  // only the existing-file question
  }
  // The CSV holds the record written.
  Files t({3});
  t.Write(ExportBit(ExportFormat::Csv));
  EXPECT_EQ(t.Read("27612/96031512.csv").substr(t.Read("27612/96031512.csv").find('\n') + 1),
            "27612,MOSKVA,1996-03-15T12:00:00Z,850.0,1490,-5.3,-7.4,2.1,270,15,,,standard\n");
}

// Each export file stands on its own: one that fails is asked about and counted, the station's
// other export files are written all the same; No stops the term.
TEST(ResultFiles, FailedExportAsksAndKeepsTheResultFile) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    Files t({1, 3});
    // A directory where the JSON file of station 1 should go cannot be replaced by a file.
    std::filesystem::create_directories(t.f.dir / "83746/96031512.json/x");
    t.f.op.boxes = {answer};
    ResultFiles files(t.f.dir.Path().string());
    Settings settings;
    AddExports(files, settings, AllFormats);
    EXPECT_EQ(files.WriteResultFiles(*t.block, t.store, t.f.catalog, t.f.op),
              answer == Answer::Yes ? 2 : 1);
    EXPECT_EQ(files.ExportFilesNotWritten(), 1);
    ASSERT_EQ(t.f.op.log.size(), 1u);
    EXPECT_NE(t.f.op.log[0].find("/83746/96031512.json:|^CIs a directory|"), std::string::npos)
        << t.f.op.log[0];
    EXPECT_EQ(t.Read("83746/96031512.TXT"), Body);  // written, and its record freed
    EXPECT_FALSE(t.block->Slot(1));
    EXPECT_TRUE(std::filesystem::exists(t.f.dir / "83746/96031512.csv"));
    EXPECT_EQ(std::filesystem::exists(t.f.dir / "83746/96031512.bufr"), answer == Answer::Yes);
    // No: the term's other stations are not written.
    EXPECT_EQ(std::filesystem::exists(t.f.dir / "27612/96031512.TXT"), answer == Answer::Yes);
    EXPECT_EQ(static_cast<bool>(t.block->Slot(3)), answer == Answer::No);
  }
}

// An export directory that cannot be made: one question naming it, every export file of the
// station counted.
TEST(ResultFiles, AnExportDirectoryThatCannotBeMadeCountsEveryFile) {
  Files t({1});
  t.f.dir.Write("out", "a file where the export directory should be");
  ExportPlace place;
  place.Directory = t.f.dir / "out/exports";
  ResultFiles files(t.f.dir.Path().string());
  Settings settings;
  AddExports(files, settings, AllFormats, std::move(place));
  EXPECT_EQ(files.WriteResultFiles(*t.block, t.store, t.f.catalog, t.f.op), 1);
  EXPECT_EQ(files.ExportFilesNotWritten(), 3);
  ASSERT_EQ(t.f.op.log.size(), 1u);
  EXPECT_NE(t.f.op.log[0].find("/out/exports:|^CNot a directory|"), std::string::npos)
      << t.f.op.log[0];
}

// The export formats are those of the settings at each save: changed between two terms, the
// second term's exports follow the change; none chosen, none written.
TEST(ResultFiles, ExportFormatsAreTakenAtEachSave) {
  RunFixture f;
  TermStore store;
  ResultFiles files(f.dir.Path().string());
  Settings settings;
  AddExports(files, settings, ExportBit(ExportFormat::Csv));
  auto save = [&](int day) {
    TermBlock& block = store.Block(store.SelectTerm(EncodeDayNumber(day, 3, 1996), 2, f.op));
    SoundingRecord* r = store.CreateRecord(block, 3);
    r->LevelCount = 1;
    r->Level(1) = SoundingLevel{8500, 947, 21, 1490, 270, 15, lfStandard};
    return files.WriteResultFiles(block, store, f.catalog, f.op);
  };
  auto exists = [&](const std::string& name) { return std::filesystem::exists(f.dir / name); };
  EXPECT_EQ(save(15), 1);
  settings.ExportFormats = ExportBit(ExportFormat::Json);
  EXPECT_EQ(save(16), 1);
  settings.ExportFormats = 0;
  EXPECT_EQ(save(17), 1);
  EXPECT_TRUE(exists("27612/96031512.csv"));
  EXPECT_FALSE(exists("27612/96031512.json"));
  EXPECT_FALSE(exists("27612/96031612.csv"));
  EXPECT_TRUE(exists("27612/96031612.json"));
  EXPECT_TRUE(exists("27612/96031712.TXT"));
  EXPECT_FALSE(exists("27612/96031712.csv"));
  EXPECT_FALSE(exists("27612/96031712.json"));
}

// A station whose telegrams were all dropped keeps its result file (the date line and an empty
// header) but gets no export and no further file; the run says so once.
TEST(ResultFiles, AStationWithoutLevelsGetsNoExport) {
  RunFixture f;
  TermStore store;
  ResultFiles files(f.dir.Path().string());
  const std::string diagrams = f.dir / "diagrams";
  Settings settings;
  AddExports(files, settings, AllFormats);
  files.AddOutput(std::make_unique<RenderedFiles>(
      diagrams, ".svg", [](const SoundingRecord&, int32_t, DayNumber, uint8_t) { return "x"; }));
  auto term = [&](int day) {
    TermBlock& block = store.Block(store.SelectTerm(EncodeDayNumber(day, 3, 1996), 2, f.op));
    store.CreateRecord(block, 1);  // no level
    SoundingRecord* r = store.CreateRecord(block, 3);
    r->LevelCount = 1;
    r->Level(1) = SoundingLevel{8500, 947, 21, 1490, 270, 15, lfStandard};
    return &block;
  };
  f.op.log.clear();
  EXPECT_EQ(files.WriteResultFiles(*term(15), store, f.catalog, f.op), 2);
  EXPECT_EQ(TempDir::Read(f.dir / "83746/96031512.TXT"), "15/03/96-12\r\n\r\n");
  for (std::string name : {"83746/96031512.csv", "83746/96031512.json", "83746/96031512.bufr",
                           "diagrams/83746-96031512.svg"}) {
    EXPECT_FALSE(std::filesystem::exists(f.dir / name)) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(f.dir / "27612/96031512.csv"));
  EXPECT_TRUE(std::filesystem::exists(f.dir / "diagrams/27612-96031512.svg"));
  EXPECT_EQ(files.ExportFilesNotWritten(), 0);
  EXPECT_EQ(f.op.log,
            Strings{"box: ^CНет уровней: 83746 GALEAO|^Cэкспорт станций без уровней не пишется "
                    "-> OK"});
  // The next term of the run: not told again; a new run: told again.
  EXPECT_EQ(files.WriteResultFiles(*term(16), store, f.catalog, f.op), 2);
  EXPECT_EQ(f.op.log.size(), 1u);
  files.StartRun();
  EXPECT_EQ(files.WriteResultFiles(*term(17), store, f.catalog, f.op), 2);
  EXPECT_EQ(f.op.log.size(), 2u);
}

}  // namespace
}  // namespace zontal
