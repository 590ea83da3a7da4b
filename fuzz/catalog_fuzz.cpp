// Arbitrary bytes as STATION.CAT. The load either ends the program as a catalogue fault does
// (ProgramExit with 333 or 103, the catalogue left empty) or gives a catalogue whose tables
// hold together.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalog/station_catalog.h"
#include "util/error_reporting.h"

namespace {

using namespace zontal;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The file the loader reads: a memory file, rewritten for every input.
struct CatalogFile {
  CatalogFile() {
    // Without an active error module the fatal messages go to standard output: drop them.
    int null = ::open("/dev/null", O_WRONLY);
    Check(null >= 0 && ::dup2(null, 1) == 1);
    ::close(null);
    fd = ::memfd_create("STATION.CAT", 0);
    Check(fd >= 0);
    name = "/proc/self/fd/" + std::to_string(fd);
  }
  void Fill(const uint8_t* data, size_t size) const {
    Check(::ftruncate(fd, 0) == 0);
    Check(::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  }
  int fd = -1;
  std::string name;
};

void CheckLoaded(const StationCatalog& c) {
  const int stations = c.StationCount();
  Check(stations >= MinCatalogStations && stations <= CatalogTableSize);
  Check(c.IndexCount() >= stations && c.IndexCount() <= CatalogTableSize);
  Check(c.GroupCount() >= 1 && c.ListCount() >= 1);
  for (int s = 1; s <= stations; ++s) {
    const auto number = static_cast<uint8_t>(s);
    // The primary index finds this station, or a lower one that lists the same index.
    const uint8_t found = c.FindStation(c.StationIndexOf(number));
    Check(found >= 1 && found <= s);
    const int line = c.DescriptionOf(number);
    Check(line >= 1 && line <= stations);
    Check(c.Description(line)->StationNumber == s);
  }
  int lines = 0;
  for (int g = 1; g <= c.GroupCount(); ++g) {
    const StationGroup* group = c.Group(g);
    Check(group->LineCount >= 1 && group->FirstLine == lines + 1 && group->Mark <= 1);
    Check(group->Name.size() <= CatalogNameLength);
    lines += group->LineCount;
  }
  Check(lines == stations);
  for (int line = 1; line <= stations; ++line) {
    const StationDescription* d = c.Description(line);
    const StationGroup* group = c.Group(d->GroupNumber);
    Check(group != nullptr && line >= group->FirstLine &&
          line < group->FirstLine + group->LineCount);
    Check(d->TextNumber >= 1 && d->TextNumber <= c.ListCount());
    Check(d->Name.size() <= CatalogNameLength);
  }
  for (int t = 1; t <= c.ListCount(); ++t)
    Check(c.ShortText(t).size() <= ShortTextLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CatalogFile file;
  file.Fill(data, size);
  StationCatalog catalog;
  ErrorReporter errors;
  try {
    catalog.Load(file.name, errors);
  } catch (const ProgramExit& end) {
    Check(end.code == FatalExitCode || end.code == DescriptionExitCode);
    Check(catalog.StationCount() == 0);
    return 0;
  }
  CheckLoaded(catalog);
  return 0;
}
