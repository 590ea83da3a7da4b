/*
 * Builds regular station lists for tests and runs a catalogue load with file descriptor 2 pointed
 * at a temporary file, so that the exit code and the exact error bytes come back as plain data.
 * LoadCatalogText writes its text to a file and hands over to LoadCatalogFile, which turns a
 * ProgramExit into a code instead of letting it leave the helper.
 */
#include "catalog_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "util/cp866.h"
#include "util/error_reporting.h"

namespace zontal::catalog_test {

std::vector<CatalogEntry> NumberedStations(int count) {
  std::vector<CatalogEntry> stations;
  for (int n = 1; n <= count; ++n) {
    CatalogEntry station;
    station.Indices = {10000 + n};
    station.Latitude = 50;
    station.Longitude = 40;
    station.Elevation = static_cast<float>(n) * 1.5f;
    station.Name = "STATION " + std::to_string(n);
    station.Group = std::string(n <= 200 ? "Россия"_cp : "Бразилия"_cp);
    stations.push_back(station);
  }
  return stations;
}

LoadOutcome LoadCatalogFile(const std::string& name, StationCatalog& catalog) {
  LoadOutcome outcome;
  std::fflush(stderr);
  int saved = ::dup(2);
  std::FILE* capture = std::tmpfile();
  ::dup2(::fileno(capture), 2);
  {
    ErrorReporter errors;
    ExitChain chain;
    errors.Init(chain);
    try {
      catalog.Load(name, errors);
    } catch (const ProgramExit& end) {
      outcome.code = end.code;
    }
    chain.Run();
  }
  ::dup2(saved, 2);
  ::close(saved);
  // The duplicated descriptor shares its file offset with this stream, and that offset stands
  // after the last byte written, so reading has to start again from the beginning.
  std::rewind(capture);
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0) {
    outcome.error_output.append(buffer, n);
  }
  std::fclose(capture);
  return outcome;
}

LoadOutcome LoadCatalogText(const std::string& text, StationCatalog& catalog) {
  // Test cases run as processes of their own, in parallel.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "catalog-" + std::to_string(::getpid()) + "-" + test->name() + ".cat";
  // A parameterised test has slashes in its name, which would point into directories.
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  std::ofstream(name, std::ios::binary) << text;
  LoadOutcome outcome = LoadCatalogFile(name, catalog);
  std::remove(name.c_str());
  return outcome;
}

}  // namespace zontal::catalog_test
