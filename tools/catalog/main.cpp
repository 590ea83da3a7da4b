// zontal-catalog [-o FILE] STATIONS.TSV: writes STATION.CAT (code page 866, CR LF) from a
// UTF-8 station table. Exit code 0 when written, 2 for bad arguments or a bad table (nothing
// is written then), 1 when the output cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "catalog/catalog_format.h"
#include "station_table.h"
#include "util/cp866.h"

namespace {

using namespace zontal;

constexpr int BadInput = 2;
constexpr int WriteFailed = 1;

void Say(const std::string& utf8) {
  std::cerr << "zontal-catalog: " << utf8 << "\n";
}

// A function of its own: clang 14 crashes on a local string initialised from a _cp text.
std::string Usage() {
  return Cp866ToUtf8(
      "вызов: zontal-catalog [-o ФАЙЛ] СТАНЦИИ.TSV\n"
      "       zontal-catalog --help | --version\n"
      "Пишет каталог станций STATION.CAT (кодовая страница 866, строки CR LF) по таблице\n"
      "станций в UTF-8 (столбцы через табуляцию); без -o в текущий каталог.\n"
      "  -o ФАЙЛ    куда писать каталог\n"
      "  --help     эта справка\n"
      "  --version  название и версия\n"
      "Руководство: man zontal-catalog\n"_cp);
}

// Writes `text` to a new file beside `path` and renames it to `path`, so that a failure
// leaves no half-written output behind.
bool WriteWholeFile(const std::string& path, const std::string& text, int& error) {
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  error = 0;
  size_t done = 0;
  while (error == 0 && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fchmod(fd, 0644) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output = "STATION.CAT";
  std::string input;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << Usage();
      return std::cout.flush() ? 0 : WriteFailed;
    }
    if (arg == "--version") {
      std::cout << "zontal-catalog (ZONTAL) " ZONTAL_VERSION "\n";
      return std::cout.flush() ? 0 : WriteFailed;
    }
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (input.empty() && !arg.empty() && arg[0] != '-') {
      input = arg;
    } else {
      input.clear();
      break;
    }
  }
  if (input.empty()) {
    std::cerr << Usage();
    return BadInput;
  }
  std::ifstream file(input, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file.good() && !file.eof()) {
    Say(input + Cp866ToUtf8(": не могу прочесть: "_cp) + std::strerror(errno));
    return BadInput;
  }
  std::string catalogue;
  try {
    catalogue = WriteStationCatalog(ReadStationTable(text.str(), input));
  } catch (const TableError& fault) {
    Say(fault.what());
    return BadInput;
  }
  int error = 0;
  if (!WriteWholeFile(output, catalogue, error)) {
    Say(output + Cp866ToUtf8(": не могу записать: "_cp) + std::strerror(error));
    return WriteFailed;
  }
  return 0;
}
