/*
 * Checks how single lines of a telegram file are sorted into bulletin forms, and when a one-line
 * report counts as holding no level. Two tables give the accepted spellings next to their near
 * misses. The last test reads the sample directories from disk and makes sure that classifying
 * bulletin lines takes nothing away from the ordinary heading recogniser.
 */
#include "selection/bulletin_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "selection/run_fixture.h"
#include "selection/telegram_reader.h"

namespace zontal {
namespace {

TEST(BulletinLines, Forms) {
  struct Case {
    std::string line;  // normalised, UTF-8
    BulletinForm form;
    // Rows that leave these out expect zero, so a line that is no bulletin form must not bring
    // back a half-read index, day or hour.
    int32_t index = 0;
    int16_t day = 0, hour = 0;
  };
  using F = BulletinForm;
  const Case cases[] = {
      {"ZCZC 123", F::Start},
      {"ZCZC 12345 ", F::Start},
      {"ZCZC 12", F::None},
      {"ZCZC 123456", F::None},
      {"ZCZC 123 45", F::None},
      {"ZCZC A12", F::None},
      {"NNNN ", F::End},
      {"NNNN 1", F::None},
      {"USUS50 KWBC 130000", F::Heading, 0, 13, 0},
      {"USUS50 KWBC 130000 RRA", F::Heading, 0, 13, 0},
      {"UKMS01 RUMS 112300 CCA ", F::Heading, 0, 11, 23},
      {"UEXX02 EGRR 051200 AAB", F::Heading, 0, 5, 12},
      {"ULUS50 KWBC 310600 PAZ", F::Heading, 0, 31, 6},
      {"USUS50 KWBC 130000 RRY", F::None},  // x runs from A to X
      {"USUS50 KWBC 130000 XYZ", F::None},
      {"USUS50 KWBC 130000 RRA 1", F::None},
      {"USUS50 KWBC 000000", F::None},
      {"USUS50 KWBC 320000", F::None},
      {"USUS50 KWBC 132400", F::None},
      {"USUS50 KWBC 130060", F::None},
      {"USUS5 KWBC 130000", F::None},
      {"USUS500 KWBC 130000", F::None},
      {"USUS50 KWB 130000", F::None},
      {"USUS50 KWBC 13000", F::None},
      {"УСУС50 KWBC 130000", F::None},  // Latin letters only
      {"#####", F::Void},
      {"## ## #", F::Void},
      {"##A##", F::None},
      {"TTAA 72582 NIL=", F::ShortNil, 72582},
      {"TTBB 74001 NIL", F::ShortNil, 74001},
      {"TTDD 74001 NIL =", F::ShortNil, 74001},
      {"ТТАА 27612 NIL=", F::ShortNil, 27612},
      {"PPBB 27612 NIL=", F::ShortNil, 27612},
      {"TTAA 7458 NIL=", F::None},
      {"TTAA 74001 NIL= 1", F::None},
      {"TTAX 74001 NIL=", F::None},
      {"TTAA 1100/ 28698 NIL=", F::None},  // a NIL heading with its date group
      {"72403 TTBB 63000 72403 00998 22621", F::IndexFirst, 72403},
      {"74004 TTBB 74004 NIL=", F::IndexFirst, 74004},
      {"72403 TTBB 63000 72404 00998 22621", F::None},
      {"74004 TTBB 74005 NIL=", F::None},
      {"72403 TTBB 63000", F::None},
      {"TTAA", F::None},  // a part word alone: nothing beyond it is read
      {"TTAA 72582", F::None},
  };
  for (const Case& c : cases) {
    const BulletinLine b = ClassifyBulletinLine(Cp(c.line));
    EXPECT_EQ(b.Form, c.form) << c.line;
    EXPECT_EQ(b.Index, c.index) << c.line;
    EXPECT_EQ(b.Day, c.day) << c.line;
    EXPECT_EQ(b.Hour, c.hour) << c.line;
    if (c.form == F::IndexFirst) {
      // The leading index is five digits and a blank, so in "72403 TTBB 63000 72403" the part word
      // starts at offset 6, where the real heading begins.
      EXPECT_EQ(b.HeadingAt, 6u) << c.line;
    }
  }
}

TEST(BulletinLines, LevellessReports) {
  // The report must be closed by "=" and have its date group: "TTAA 72501 51515=" fails for want
  // of one. 88999 and 77999 do not count as a level, while 77141 09561 does.
  const std::pair<const char*, bool> cases[] = {
      {"TTAA 6300/ 72501 51515 10159=", true},
      {"TTBB 63008 72403 51515 10145=", true},
      {"TTCC 6300/ 76225 88999 77999 31313 73508 82302=", true},
      {"TTCC 6300/ 76225 88999 77999=", true},
      {"TTAA 6300/ 72501 51515 10159", false},  // not the whole report
      {"TTAA 63001 72501 99014 32259 11504=", false},
      {"TTCC 6300/ 76225 88999 77141 09561=", false},  // a maximum wind
      {"TTBB 63008 72403 21212 00998 22621=", false},
      {"TTAA 72501 51515=", false},
  };
  for (const auto& [line, levelless] : cases)
    EXPECT_EQ(IsLevellessReport(line), levelless) << line;
}

// Every line of the sample and test telegram files that begins with a part is the recogniser's
// alone: no heading they hold matches a bulletin form.
TEST(BulletinLines, NoHeadingOfTheSampleFilesIsABulletinForm) {
  namespace fs = std::filesystem;
  const fs::path source(ZONTAL_SOURCE_DIR);
  int headings = 0;
  // The iterator does not descend into subdirectories, so the batch directory is named on its own.
  // A directory that does not exist makes it throw, which fails the test.
  for (const fs::path& dir :
       {source / "sample/TLG", source / "tests/data", source / "tests/data/batch/TLG"}) {
    for (const fs::directory_entry& file : fs::directory_iterator(dir)) {
      if (!file.is_regular_file()) continue;
      std::ifstream in(file.path(), std::ios::binary);
      std::string raw;
      while (std::getline(in, raw)) {
        const std::string line = NormaliseLine(raw);
        const BulletinLine b = ClassifyBulletinLine(line);
        // Without a blank, find gives npos and substr returns the whole line, so a part word
        // standing alone is counted too.
        const std::string first = line.substr(0, line.find(' '));
        if (IsPartWord(first)) {
          ++headings;
          EXPECT_EQ(b.Form, BulletinForm::None) << file.path() << ": " << Utf8(line);
        }
      }
    }
  }
  // Keeps the test from passing on nothing: the check in the loop runs only for lines that begin
  // with a part word, and at least eleven must have been met.
  EXPECT_GT(headings, 10);
}

}  // namespace
}  // namespace zontal
