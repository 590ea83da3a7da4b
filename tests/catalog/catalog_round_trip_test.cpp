// What zontal-catalog writes, the loader reads back unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalog/station_catalog.h"
#include "catalog_fixture.h"
#include "util/cp866.h"

namespace zontal {
namespace {

using catalog_test::LoadCatalogFile;

// One data row of the tab-separated table, converted to what the loaded catalogue should return;
// indices[0] is the primary index, the rest are further indices of the same station.
struct TableLine {
  std::vector<int32_t> indices;
  float latitude, longitude, elevation;
  std::string name, group;  // code page 866
};

// Splits with getline, so empty fields between separators are kept while one after a final
// separator is dropped: "a\t\tb" gives three fields and "a\t" gives one.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, separator))
    fields.push_back(field);
  return fields;
}

std::vector<TableLine> ReadTable(const std::string& path) {
  std::ifstream in(path);
  std::vector<TableLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Fields(line, '\t');
    TableLine t;
    for (const std::string& index : Fields(f.at(0), ','))
      t.indices.push_back(std::stoi(index));
    t.latitude = std::stof(f.at(1));
    t.longitude = std::stof(f.at(2));
    t.elevation = std::stof(f.at(3));
    // The cut follows the conversion because code page 866 has one byte per character; in UTF-8
    // the same cut would count bytes and could split a Cyrillic letter. The group name is left
    // whole, so a table's groups must fit what the catalogue keeps.
    t.name = Utf8ToCp866(f.at(4)).substr(0, CatalogNameLength);
    t.group = Utf8ToCp866(f.at(5));
    lines.push_back(t);
  }
  return lines;
}

// Runs the tool on `table` and loads what it wrote.
void WriteAndLoad(const std::string& table, StationCatalog& catalog) {
  std::string output = "round-trip-" + std::to_string(::getpid()) + ".cat";
  std::string command =
      std::string(ZONTAL_BINARY_DIR) + "/zontal-catalog -o " + output + " " + table;
  // A failed ASSERT returns from this helper only, so the calling test still goes on to its
  // comparisons.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  catalog_test::LoadOutcome outcome = LoadCatalogFile(output, catalog);
  std::remove(output.c_str());
  ASSERT_EQ(outcome.code, 0);
}

void ExpectSameStations(const std::vector<TableLine>& table, const StationCatalog& catalog) {
  ASSERT_EQ(catalog.StationCount(), static_cast<int>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) {
    // Row 0 of the table is station 1. The byte holds numbers up to 255, enough for the tables of
    // 231 and 240 rows used here.
    auto number = static_cast<uint8_t>(i + 1);
    const TableLine& t = table[i];
    SCOPED_TRACE(t.indices[0]);
    EXPECT_EQ(catalog.StationIndexOf(number), t.indices[0]);
    for (int32_t index : t.indices)
      EXPECT_EQ(catalog.FindStation(index), number);
    EXPECT_EQ(catalog.StationName(number), t.name);
    // Exact float comparison holds only if the tool writes reals with enough digits to read back
    // to the same value.
    EXPECT_EQ(catalog.StationElevation(number), t.elevation);
    EXPECT_EQ(catalog.Site(number)->First, t.latitude);
    EXPECT_EQ(catalog.Site(number)->Second, t.longitude);
    const StationDescription* line = catalog.Description(catalog.DescriptionOf(number));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(catalog.Group(line->GroupNumber), nullptr);
    EXPECT_EQ(catalog.Group(line->GroupNumber)->Name, t.group);
  }
}

TEST(CatalogRoundTrip, StationsTable) {
  std::string table = std::string(ZONTAL_SOURCE_DIR) + "/data/stations.tsv";
  StationCatalog catalog;
  WriteAndLoad(table, catalog);
  ExpectSameStations(ReadTable(table), catalog);
  EXPECT_EQ(catalog.StationCount(), 240);
  EXPECT_EQ(catalog.GroupCount(), 33);
  EXPECT_EQ(catalog.StationName(catalog.FindStation(27612)), "MOSKVA (DOLGOPRUDNYJ)");
  EXPECT_EQ(catalog.StationElevation(catalog.FindStation(35700)), -22.0f);
}

TEST(CatalogRoundTrip, IndicesMarksTextsAndCodes) {
  std::string table = "round-trip-" + std::to_string(::getpid()) + ".tsv";
  {
    std::ofstream out(table);
    out << "# index\tlatitude\tlongitude\televation_m\tname\tgroup\tmark\ttext\tcode\r\n";
    out << "27612,27611,27613\t55.93\t37.5183\t187.0\tMOSKVA\tРоссия\t1\tКН-04\t3210\r\n";
    for (int n = 2; n <= 230; ++n) {
      out << 30000 + n << "\t-1.5e1\t+2\t" << n << "\t"
          << "STATION " << n << "\t" << (n % 2 ? "Россия\t1" : "Казахстан\t0") << "\n";
    }
    out << "83746\t-22.8167\t-43.25\t6\tGALEAO\tБразилия\t\t\t0003\n";
  }
  StationCatalog catalog;
  WriteAndLoad(table, catalog);
  std::vector<TableLine> lines = ReadTable(table);
  std::remove(table.c_str());
  ExpectSameStations(lines, catalog);
  EXPECT_EQ(catalog.IndexCount(), 233);
  EXPECT_EQ(catalog.GroupCount(), 3);
  // Groups in order of first appearance, their lines together.
  EXPECT_EQ(catalog.Group(1)->Name, "Россия"_cp);
  EXPECT_EQ(catalog.Group(1)->Mark, 1);
  EXPECT_EQ(catalog.Group(1)->LineCount, 115);
  EXPECT_EQ(catalog.Group(2)->Name, "Казахстан"_cp);
  EXPECT_EQ(catalog.Group(2)->Mark, 0);
  EXPECT_EQ(catalog.Group(3)->FirstLine, 231);
  ASSERT_EQ(catalog.ListCount(), 2);
  EXPECT_EQ(catalog.ShortText(1), "КН-04"_cp);
  // The rows without a text share the default one, which takes number 2 because station 1 used its
  // own text first.
  EXPECT_EQ(catalog.ShortText(2), DefaultShortText);
  const StationDescription* moskva = catalog.Description(catalog.DescriptionOf(1));
  EXPECT_EQ(moskva->TextNumber, 1);
  // Two bits per digit with the first digit highest: 3210 becomes 11 10 01 00, or 228.
  EXPECT_EQ(moskva->DigitCode, 0b11'10'01'00);
  const StationDescription* galeao = catalog.Description(catalog.DescriptionOf(231));
  EXPECT_EQ(galeao->TextNumber, 2);
  EXPECT_EQ(galeao->DigitCode, 3);
}

}  // namespace
}  // namespace zontal
