/*
 * Checks the catalogue's text format from both ends: number parsing and checksum terms by
 * themselves, then whole loads, lookups in a loaded catalogue, and last what the writer refuses.
 * Catalogue inputs mainly start as numbered stations that WriteStationCatalog turns into text; a
 * case alters either the entries before writing, which keeps header and checksum in step, or the
 * finished text, which leaves the rest as written. The text goes through a temporary file to the
 * loader, and exit code and error bytes are compared exactly. The lookup tests share a fixture
 * that loads a catalogue of special cases anew for each test.
 */
#include "catalog/station_catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "catalog_fixture.h"
#include "util/cp866.h"

namespace zontal {
namespace {

using catalog_test::LoadCatalogFile;
using catalog_test::LoadCatalogText;
using catalog_test::LoadOutcome;
using catalog_test::NumberedStations;

// This message has no line end, while the checksum line has one; a checksum mismatch prints both,
// the checksum line first.
const std::string FormatMessage(std::string("Ошибка формата STATION.CAT"_cp));
const std::string ChecksumLine = std::string("Ошибка контрольной суммы"_cp) + "\n";

// `text` with the first `from` replaced by `to`; `from` must be there.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // Without the throw, an edit that matches nothing would load the unchanged catalogue, and a case
  // expecting success would pass without testing its edit.
  if (at == std::string::npos) throw std::logic_error("not in the text: " + from);
  return text.replace(at, from.size(), to);
}

std::string Catalogue(const std::vector<CatalogEntry>& stations) {
  return WriteStationCatalog(stations);
}

std::string Numbered(int count) {
  return Catalogue(NumberedStations(count));
}

// The header line of the numbered catalogue of 231 stations in two groups.
std::string Header231() {
  std::string text = Numbered(231);
  return text.substr(0, text.find("\r\n"));
}

// Bit k of the station number moves to bit 2k + 1: 3 is binary 11 and gives 1010, or 0x000A, and
// bit 7 of 128 lands in bit 15. ChecksumTerm then combines that word with the index by OR.
TEST(ChecksumWord, SpreadsTheBitsOverTheOddPositions) {
  EXPECT_EQ(ChecksumWord(0), 0x0000);
  EXPECT_EQ(ChecksumWord(1), 0x0002);
  EXPECT_EQ(ChecksumWord(3), 0x000A);
  EXPECT_EQ(ChecksumWord(128), 0x8000);
  EXPECT_EQ(ChecksumWord(255), 0xAAAA);
  EXPECT_EQ(ChecksumTerm(1, 27612), 0x0002 | 27612);
  // Station numbers from 128 set the sign bit, which fills the high half.
  EXPECT_EQ(ChecksumTerm(128, 5), static_cast<int32_t>(0xFFFF8005u));
}

// A real needs at least one digit, before or after the point, and an exponent needs digits of its
// own. 1e39 is well formed but exceeds the float range; nan and inf, which strtof would take, are
// refused.
TEST(CatalogReal, ReadsSignFractionAndExponent) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"187", true, 187},  {"-22.5", true, -22.5}, {"+6", true, 6},       {".5", true, 0.5f},
      {"5.", true, 5},     {"1.5e2", true, 150},   {"15E-1", true, 1.5f}, {"1e+3", true, 1000},
      {"", false, 0},      {"-", false, 0},        {".", false, 0},       {"1e", false, 0},
      {"1.2.3", false, 0}, {"12a", false, 0},      {"$10", false, 0},     {"1e39", false, 0},
      {"nan", false, 0},   {"inf", false, 0},      {"e5", false, 0},      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    float value = -1;
    EXPECT_EQ(ParseCatalogReal(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // Formatting must keep enough digits for the exact float to return, from 1e-7 to 3.4e38, just
  // under the largest float.
  for (float v : {0.0f, 187.0f, -22.0f, 55.93f, 1134.0f, 1e-7f, 3.4e38f}) {
    float back = 0;
    ASSERT_TRUE(ParseCatalogReal(FormatCatalogReal(v), back)) << FormatCatalogReal(v);
    EXPECT_EQ(back, v);
  }
}

// Every way a load can end, by catalogue text: the exit code (0 when it loads) and the exact
// bytes on standard error.
TEST(StationCatalogLoad, EndsAsEachCatalogueDeserves) {
  struct Case {
    const char* what;
    std::function<std::string()> text;
    int code;
    std::string error_output;
  };
  // Changes entries before writing, so the writer derives counts and checksum from the changed
  // list. The change is captured by copy because the returned function runs after this call has
  // ended.
  auto with_stations = [](std::function<void(std::vector<CatalogEntry>&)> change) {
    return [change] {
      std::vector<CatalogEntry> stations = NumberedStations(231);
      change(stations);
      return Catalogue(stations);
    };
  };
  // Changes the finished text instead, so counts and checksum stay as written unless the edit
  // touches them. Only the first match is replaced; the count strings therefore hit the header,
  // the first line.
  auto edited = [](std::string from, std::string to) {
    return [from, to] { return Replace(Numbered(231), from, to); };
  };
  const std::string header = Header231();  // "231 231 2 1 <checksum>"
  // The order is index count, station count, group count, short-text count. The trailing space
  // belongs to the string, so what follows it in the header is the checksum alone, and replacing a
  // count cannot match part of a longer number.
  const std::string counts = "231 231 2 1 ";
  const std::string checksum = header.substr(counts.size());
  const int sum = std::stoi(checksum);
  // Description lines of stations 1 and 2 and their site lines.
  const std::string desc1 = "\r\n10001 1 0 0 STATION 1|";
  // The leading line end ties a match to the start of a line, and the pattern stops at the bar so
  // that a case can append the group name: desc1 + russia replaced by desc1 leaves the group
  // empty, and replaced by text without a bar leaves a line with no separator. Such a line ends
  // the load with code 103 and no message, unless its index is unknown, which is found first and
  // gives 333.
  const std::string desc2 = "\r\n10002 1 0 0 STATION 2|";
  const std::string site1 = "\r\n10001 1 50 40 1.5\r\n";
  const std::string russia(std::string("Россия"_cp));

  std::vector<Case> cases = {
      {"231 stations and indices load", [] { return Numbered(231); }, 0, ""},
      {"255 stations and indices load", [] { return Numbered(255); }, 0, ""},
      {"230 stations", [] { return Numbered(230); }, 333, FormatMessage},
      {"256 stations", [] { return Numbered(256); }, 333, FormatMessage},
      {"230 stations holding 231 indices",
       [] {
         auto stations = NumberedStations(230);
         stations[0].Indices.push_back(20001);
         return Catalogue(stations);
       },
       333, FormatMessage},
      {"231 stations holding 255 indices load", with_stations([](auto& stations) {
         // Station 6 ends with 25 indices: 231 + 24 = 255, the most that load. The next case adds
         // 25 and reaches 256, one too many although the station count is in range.
         for (int i = 0; i < 24; ++i)
           stations[5].Indices.push_back(30000 + i);
       }),
       0, ""},
      {"231 stations holding 256 indices", with_stations([](auto& stations) {
         for (int i = 0; i < 25; ++i)
           stations[5].Indices.push_back(30000 + i);
       }),
       333, FormatMessage},
      {"group count 0", edited("231 231 2 1 ", "231 231 0 1 "), 333, FormatMessage},
      {"short-text count 0", edited("231 231 2 1 ", "231 231 2 0 "), 333, FormatMessage},
      {"short-text count 256", edited("231 231 2 1 ", "231 231 2 256 "), 333, FormatMessage},
      {"index count 487 (231 in a byte)", edited("231 231 2 1 ", "487 231 2 1 "), 333,
       FormatMessage},
      {"header counts in hexadecimal load", edited("231 231 2 1 ", "$E7 $e7 +2 $1 "), 0, ""},
      {"header spread over lines, comment after the checksum",
       edited(header, "231\r\n231 2\r\n\t1 " + checksum + " station catalogue"), 0, ""},
      {"a letter in a count", edited("231 231 2 1 ", "231 231 2l 1 "), 333, FormatMessage},
      {"checksum one off", edited(header, counts + std::to_string(sum + 1)), 333,
       ChecksumLine + FormatMessage},
      {"continuation mark 2", edited(site1, "\r\n10001 2 50 40 1.5\r\n"), 333, FormatMessage},
      {"continuation mark -1", edited(site1, "\r\n10001 -1 50 40 1.5\r\n"), 333, FormatMessage},
      {"index count one above the indices", edited("231 231 2 1 ", "232 231 2 1 "), 333,
       FormatMessage},
      {"index count one below the indices",
       [] {
         // The writer counts 232 indices; the header is then set to 231, so the site lines hold
         // one index more than declared.
         auto stations = NumberedStations(231);
         stations[0].Indices.push_back(20001);
         return Replace(Catalogue(stations), "232 231 ", "231 231 ");
       },
       333, FormatMessage},
      {"a station's pairs and reals spread over lines load",
       edited(site1, "\r\n10001\r\n1\r\n50\t40\r\n 1.5\r\n"), 0, ""},
      {"a station index that is not a number", edited(site1, "\r\n1000l 1 50 40 1.5\r\n"), 333,
       FormatMessage},
      {"an elevation that is not a real", edited(site1, "\r\n10001 1 50 40 1.5.0\r\n"), 333,
       FormatMessage},
      {"text after the elevation is skipped", edited(site1, "\r\n10001 1 50 40 1.5 X Y\r\n"), 0,
       ""},
      {"text number 0", edited(desc1, "\r\n10001 0 0 0 STATION 1|"), 333, FormatMessage},
      {"text number above the short texts", edited(desc1, "\r\n10001 2 0 0 STATION 1|"), 333,
       FormatMessage},
      {"description mark 2", edited(desc1, "\r\n10001 1 2 0 STATION 1|"), 333, FormatMessage},
      {"description mark -1", edited(desc1, "\r\n10001 1 -1 0 STATION 1|"), 333, FormatMessage},
      {"description of an unknown index", edited(desc1, "\r\n10999 1 0 0 STATION 1|"), 333,
       FormatMessage},
      {"digit code 3333 loads", edited(desc1, "\r\n10001 1 0 3333 STATION 1|"), 0, ""},
      {"digit code 3340", edited(desc1, "\r\n10001 1 0 3340 STATION 1|"), 333, FormatMessage},
      {"digit code 4000", edited(desc1, "\r\n10001 1 0 4000 STATION 1|"), 333, FormatMessage},
      {"digit code 13333", edited(desc1, "\r\n10001 1 0 13333 STATION 1|"), 333, FormatMessage},
      {"digit code -1", edited(desc1, "\r\n10001 1 0 -1 STATION 1|"), 333, FormatMessage},
      {"two lines for one station", edited(desc2, "\r\n10001 1 0 0 STATION 2|"), 333,
       FormatMessage},
      {"marks 0 and 1 in one group", with_stations([](auto& stations) { stations[1].Mark = 1; }),
       333, FormatMessage},
      {"mark 1 for a whole group loads", with_stations([](auto& stations) {
         // Positions 200 to 230 are stations 201 to 231, the whole of Бразилия, so no group mixes
         // marks.
         for (int i = 200; i < 231; ++i)
           stations[i].Mark = 1;
       }),
       0, ""},
      {"a third group loads", with_stations([](auto& stations) { stations[230].Group = "X"; }), 0,
       ""},
      {"group count one above the groups", edited("231 231 2 1 ", "231 231 3 1 "), 333,
       FormatMessage},
      {"group count one below the groups", edited("231 231 2 1 ", "231 231 1 1 "), 333,
       FormatMessage},
      {"a group name that comes back starts another group",
       [] {
         // The writer would gather the lines of Россия again, so the break has to be made in the
         // text. Station 2's line is taken out from behind that group and put after station 1's
         // line, which splits Россия in two. The loader counts a group at each change of name,
         // hence 4 in the header; the checksum stays valid with the lines in this order.
         auto stations = NumberedStations(231);
         stations[1].Group = "X";
         const std::string line2 = "\r\n10002 1 0 0 STATION 2|X";
         const std::string line1 = "\r\n10001 1 0 0 STATION 1|" + std::string("Россия"_cp);
         // The lines go Россия, X, Россия, Бразилия: four groups.
         std::string text = Replace(Catalogue(stations), line2, "");
         text = Replace(text, line1, line1 + line2);
         return Replace(text, "231 231 3 1 ", "231 231 4 1 ");
       },
       0, ""},
      {"empty first group name", edited(desc1 + russia, desc1), 333, FormatMessage},
      {"an empty group name later is a group of its own", edited(desc2 + russia, desc2), 333,
       FormatMessage},
      {"description line without |", edited(desc1 + russia, "\r\n10001 1 0 0 STATION 1"), 103, ""},
      {"without | and with an unknown index", edited(desc1 + russia, "\r\n10999 1 0 0 STATION 1"),
       333, FormatMessage},
      {"description numbers end the line", edited(desc1 + russia, "\r\n10001 1 0 0"), 103, ""},
      {"a name in place of the digit code", edited(desc1, "\r\n10001 1 0 STATION 1|"), 333,
       FormatMessage},
      {"line ends LF only load",
       [] {
         std::string text = Numbered(231);
         std::string lf;
         for (char c : text) {
           // Only the carriage returns go, so the lines stay apart and the load succeeds; the
           // CR-only case further down removes the line feeds instead and is refused.
           if (c != '\r') lf += c;
         }
         return lf;
       },
       0, ""},
      {"no short-text lines at the end load",
       [] {
         std::string text = Numbered(231);
         // The header still announces one short text, and the load succeeds without it. rfind
         // takes the last occurrence, which lies in the lines at the end.
         return text.substr(0, text.rfind("FM 35 TEMP"));
       },
       0, ""},
      {"cut inside section 2",
       [] {
         std::string text = Numbered(231);
         // The "1 0 0" picks station 100's description line; its site line has the latitude 50
         // there, which the next case uses to cut in section 1.
         return text.substr(0, text.find("10100 1 0 0 "));
       },
       333, FormatMessage},
      {"cut inside section 1",
       [] {
         std::string text = Numbered(231);
         return text.substr(0, text.find("10100 1 50"));
       },
       333, FormatMessage},
      {"empty file", [] { return std::string(); }, 333, FormatMessage},
      {"only blanks and line ends", [] { return std::string(" \r\n\t\r\n"); }, 333, FormatMessage},
      // Numbers that do not fit 32 bits are not taken modulo 2^32, where they would match.
      {"a count beyond 32 bits", edited("231 231 2 1 ", "4294967527 231 2 1 "), 333, FormatMessage},
      {"a checksum beyond 32 bits", edited(header, counts + std::to_string(sum + 4294967296LL)),
       333, FormatMessage},
      {"a station index beyond 32 bits", edited(site1, "\r\n4294977297 1 50 40 1.5\r\n"), 333,
       FormatMessage},
      {"an elevation beyond single precision", edited(site1, "\r\n10001 1 50 40 1e39\r\n"), 333,
       FormatMessage},
      {"a negative count", edited("231 231 2 1 ", "-231 231 2 1 "), 333, FormatMessage},
      {"binary bytes", [] { return std::string("\xff\xfe\x01\x80\0\x1a\x9f", 7); }, 333,
       FormatMessage},
      {"binary bytes inside a station line",
       edited(site1, std::string("\r\n10001 1 50 40 1.5\xff\0\x80\r\n", 23)), 333, FormatMessage},
      {"line ends CR only",
       [] {
         std::string text = Numbered(231);
         std::string cr;
         for (char c : text) {
           if (c != '\n') cr += c;
         }
         return cr;
       },
       333, FormatMessage},
      {"a file over 1 MB", [] { return Numbered(231) + std::string(1 << 20, ' '); }, 333,
       FormatMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationCatalog catalog;
    LoadOutcome outcome = LoadCatalogText(c.text(), catalog);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.error_output, c.error_output);
    EXPECT_EQ(catalog.StationCount() != 0, c.code == 0) << "a failed load leaves it empty";
  }
}

TEST(StationCatalogLoad, FileThatCannotBeOpened) {
  const std::string message(std::string("Не могу открыть каталог"_cp));
  StationCatalog catalog;
  LoadOutcome outcome = LoadCatalogFile("no-such-catalogue.cat", catalog);
  EXPECT_EQ(outcome.code, 333);
  EXPECT_EQ(outcome.error_output, message);

  std::string directory = "catalog-directory-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  // On Linux fopen opens a directory for reading, and it is the reading that fails; the loader
  // must still report a file that cannot be opened.
  outcome = LoadCatalogFile(directory, catalog);
  ::rmdir(directory.c_str());
  EXPECT_EQ(outcome.code, 333);
  EXPECT_EQ(outcome.error_output, message);
}

TEST(StationCatalogLoad, FileNameIsCutTo79Characters) {
  // The loader is given 83 characters, these 79 and ".CAT". The test creates only the file with
  // the 79-character name, so a load that succeeds proves the cut.
  std::string name(79, 'c');
  std::string text = Numbered(231);
  FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  StationCatalog catalog;
  LoadOutcome outcome = LoadCatalogFile(name + ".CAT", catalog);
  std::remove(name.c_str());
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(catalog.StationCount(), 231);
}

// A catalogue with the lookups' edge cases.
class StationLookup : public ::testing::Test {
 protected:
  // Positions count from 0 and station numbers from 1: stations[6] is station 7. The extra
  // indices, two for station 1 and one each for stations 2, 3 and 5, bring the total from 240 to
  // 245. A failed assertion here keeps the test body from running.
  void SetUp() override {
    std::vector<CatalogEntry> stations = NumberedStations(240);
    stations[0].Indices = {10001, 20001, 30001};  // three indices
    stations[1].Indices = {10002, 40000};         // 40000 listed twice
    stations[4].Indices = {10005, 40000};
    // 131072 is 2^17, so the low 17 bits of this index are 12345.
    stations[2].Indices = {10003, 131072 + 12345};  // above 17 bits
    stations[6].Name = "A NAME OF MORE THAN TWENTY-FIVE CHARACTERS";
    stations[7].Name = "";
    stations[8].Elevation = -22.5f;
    stations[9].DigitCode = 3210;
    stations[9].Text = "A SHORT TEXT TOO LONG";
    // Two group names alike in their first 25 characters are still two groups.
    stations[230].Group = std::string(25, 'G') + "1";
    stations[231].Group = std::string(25, 'G') + "2";
    LoadOutcome outcome = LoadCatalogText(Catalogue(stations), catalog_);
    ASSERT_EQ(outcome.code, 0);
  }
  StationCatalog catalog_;
};

TEST_F(StationLookup, FindStationComparesLow17BitsInFileOrder) {
  EXPECT_EQ(catalog_.StationCount(), 240);
  EXPECT_EQ(catalog_.IndexCount(), 245);
  for (int32_t index : {10001, 20001, 30001})
    EXPECT_EQ(catalog_.FindStation(index), 1);
  EXPECT_EQ(catalog_.FindStation(40000), 2);  // the lower station number wins
  EXPECT_EQ(catalog_.FindStation(10005), 5);
  // The catalogue side is cut to 17 bits and the sought value is not: station 3 answers to 12345,
  // but not to the full 143417 nor to -118727, although both have the same low bits. The result 0
  // means no station.
  EXPECT_EQ(catalog_.FindStation(131072 + 12345), 0);
  EXPECT_EQ(catalog_.FindStation(12345), 3);
  EXPECT_EQ(catalog_.FindStation(10240), 240);
  EXPECT_EQ(catalog_.FindStation(0), 0);
  EXPECT_EQ(catalog_.FindStation(-1), 0);
  EXPECT_EQ(catalog_.FindStation(-131072 + 12345), 0);
  EXPECT_EQ(catalog_.FindStation(99999), 0);
}

TEST_F(StationLookup, StationIndexOfGivesThePrimaryIndex) {
  EXPECT_EQ(catalog_.StationIndexOf(1), 10001);
  EXPECT_EQ(catalog_.StationIndexOf(5), 10005);
  EXPECT_EQ(catalog_.StationIndexOf(240), 10240);
  EXPECT_EQ(catalog_.StationIndexOf(0), 0);
  EXPECT_EQ(catalog_.StationIndexOf(241), 0);
  EXPECT_EQ(catalog_.StationIndexOf(255), 0);
}

TEST_F(StationLookup, NamesElevationsAndDescriptions) {
  EXPECT_EQ(catalog_.StationName(1), "STATION 1");
  EXPECT_EQ(catalog_.StationName(7), "A NAME OF MORE THAN TWENT");
  EXPECT_EQ(catalog_.StationName(8), "");
  EXPECT_EQ(catalog_.StationName(0), "");
  EXPECT_EQ(catalog_.StationName(241), "");
  EXPECT_EQ(catalog_.StationElevation(9), -22.5f);
  EXPECT_EQ(catalog_.StationElevation(240), 360.0f);
  EXPECT_EQ(catalog_.StationElevation(0), 0.0f);
  EXPECT_EQ(catalog_.StationElevation(241), 0.0f);

  const StationDescription* line = catalog_.Description(catalog_.DescriptionOf(10));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->StationNumber, 10);
  EXPECT_EQ(line->DigitCode, 0b11'10'01'00);
  // The text is cut to its first 10 characters; with the default text of the other stations it
  // makes two in the list.
  EXPECT_EQ(catalog_.ShortText(line->TextNumber), "A SHORT TE");
  EXPECT_EQ(catalog_.ListCount(), 2);
  EXPECT_EQ(catalog_.Description(0), nullptr);
  EXPECT_EQ(catalog_.Description(241), nullptr);
}

TEST_F(StationLookup, GroupsTakeConsecutiveLines) {
  ASSERT_EQ(catalog_.GroupCount(), 4);
  const StationGroup* russia = catalog_.Group(1);
  EXPECT_EQ(russia->Name, "Россия"_cp);
  EXPECT_EQ(russia->FirstLine, 1);
  EXPECT_EQ(russia->LineCount, 200);
  const StationGroup* brazil = catalog_.Group(2);
  EXPECT_EQ(brazil->Name, "Бразилия"_cp);
  EXPECT_EQ(brazil->FirstLine, 201);
  EXPECT_EQ(brazil->LineCount, 38);  // lines of stations 201..230 and 233..240
  EXPECT_EQ(catalog_.Group(3)->Name, std::string(25, 'G'));
  EXPECT_EQ(catalog_.Group(3)->FirstLine, 239);
  EXPECT_EQ(catalog_.Group(3)->LineCount, 1);
  EXPECT_EQ(catalog_.Group(4)->Name, std::string(25, 'G'));
  EXPECT_EQ(catalog_.Group(4)->LineCount, 1);
  EXPECT_EQ(catalog_.Group(0), nullptr);
  EXPECT_EQ(catalog_.Group(5), nullptr);
  // The writer puts the lines of a group together: station 233 follows station 230.
  EXPECT_EQ(catalog_.DescriptionOf(230), 230);
  EXPECT_EQ(catalog_.DescriptionOf(233), 231);
  EXPECT_EQ(catalog_.DescriptionOf(231), 239);
  EXPECT_EQ(catalog_.Description(239)->GroupNumber, 3);
}

TEST(StationCatalog, EmptyBeforeLoading) {
  StationCatalog catalog;
  EXPECT_EQ(catalog.StationCount(), 0);
  EXPECT_EQ(catalog.FindStation(0), 0);
  EXPECT_EQ(catalog.StationIndexOf(1), 0);
  EXPECT_EQ(catalog.StationName(1), "");
}

// A station needs at least one index; a bar in the name would be taken for the separator before
// the group, and a line end in the group would split the description line. The list is built anew
// each time so that a single bad entry causes each throw.
TEST(WriteStationCatalog, RefusesWhatNoLineCanHold) {
  auto stations = NumberedStations(231);
  stations[3].Indices.clear();
  EXPECT_THROW(WriteStationCatalog(stations), std::invalid_argument);
  stations = NumberedStations(231);
  stations[3].Name = "A|B";
  EXPECT_THROW(WriteStationCatalog(stations), std::invalid_argument);
  stations = NumberedStations(231);
  stations[3].Group = "A\r\nB";
  EXPECT_THROW(WriteStationCatalog(stations), std::invalid_argument);
}

}  // namespace
}  // namespace zontal
