// zontal-catalog [-o FILE] STATIONS.TSV: writes STATION.CAT (code page 866, CR LF) from a
// UTF-8 station table. Exit code 0 when written, 2 for bad arguments or a bad table (nothing
// is written then), 1 when the output cannot be written.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "catalog/catalog_format.h"
#include "catalog/station_table.h"
#include "util/cp866.h"
#include "util/file_batch.h"
#include "util/locale_text.h"
#include "util/messages.h"

namespace {

using namespace zontal;

constexpr int BadInput = 2;
constexpr int WriteFailed = 1;

// `text` is in the locale's codeset already.
void Say(const std::string& text) {
  std::cerr << "zontal-catalog: " << text << "\n";
}

std::string Usage() {
  return UserMessage(
      "usage: zontal-catalog [-o FILE] STATIONS.TSV\n"
      "       zontal-catalog --help | --version\n"
      "Writes the station catalogue STATION.CAT (code page 866, CR LF lines) from a UTF-8\n"
      "station table (columns separated by tabs); without -o into the current directory.\n"
      "  -o FILE    where to write the catalogue\n"
      "  --help     this help\n"
      "  --version  name and version\n"
      "The manual: man zontal-catalog\n");
}

// The path as given, a message (in the locale's codeset) and the system's reason.
std::string Fault(const std::string& path, const std::string& message, int error) {
  return path + message + ToUser(SystemErrorText(error));
}

}  // namespace

int main(int argc, char** argv) {
  // An exceeded file-size limit is a write error of the output, not the end.
  signal(SIGXFSZ, SIG_IGN);
  InitMessages();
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
  std::string catalogue;
  try {
    catalogue =
        WriteStationCatalog(ReadStationTable(ReadTableFile(input, TableSource::Stream), input));
  } catch (const TableError& fault) {
    Say(fault.what());
    return BadInput;
  }
  // Written whole to an unnamed file beside the output and put in its place, so that a
  // failure (or a kill) leaves no half-written catalogue and no temporary file.
  FileBatch batch;
  int error = batch.Add({output, catalogue, FilePolicy::Replace});
  if (error == 0) error = batch.Commit().at(0);
  if (error != 0) {
    Say(Fault(output, UserMessage(": cannot write: "), error));
    return WriteFailed;
  }
  return 0;
}
