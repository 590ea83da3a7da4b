/*
 * Turns a station table into the entries of a catalogue in two separate steps: one function reads
 * the file's bytes within a size limit, the other parses text already in memory. The parser takes
 * the text line by line, checks each station line completely and only then adds it to the result.
 * Station indices and group marks are remembered across lines, since an index may occur once in
 * the whole table and a group has one mark. The first fault found ends the work with a TableError,
 * so a caller gets a whole table or none.
 */
#include "catalog/station_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

#include "util/cp866.h"
#include "util/messages.h"
#include "util/strings.h"

namespace zontal {

namespace {

// The columns up to the group are required and may not be blank; mark, text and code may be blank
// or left off the end of a line.
constexpr size_t MinColumns = 6;
constexpr size_t MaxColumns = 9;
// The columns by their names in the messages.
std::string ColumnName(size_t column) {
  switch (column) {
    case 0:
      return Message("index");
    case 1:
      return Message("latitude");
    case 2:
      return Message("longitude");
    case 3:
      return Message("elevation");
    case 4:
      return Message("name");
    case 5:
      return Message("group");
    case 6:
      return Message("mark");
    case 7:
      return Message("text");
    default:
      return Message("code");
  }
}

std::string Quoted(std::string_view utf8) {
  return "\"" + std::string(utf8) + "\"";
}

// Strips spaces only. The result is a view into the caller's text and lives no longer than it.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one. A stray comma among
// the indices therefore reaches ReadIndices as an empty piece and is refused there.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Serves one text: Read moves the stations out, while the indices and group marks already seen
// stay behind.
class TableReader {
 public:
  TableReader(const std::string& file_name, TableUse use) : file_name_(file_name), use_(use) {}

  std::vector<CatalogEntry> Read(std::string_view text) {
    for (std::string_view line : TextLines(text)) {
      // Skipped lines count too, so the messages give the line's number in the file.
      ++line_;
      // A "#" starts a comment only as the very first character; after a space the line is read as
      // a station.
      if (TrimBlanks(line).empty() || line.front() == '#') continue;
      ReadStation(line);
    }
    // Only the lower limit needs the whole table; the upper one is checked as stations are added.
    if (use_ == TableUse::Catalogue && stations_.size() < static_cast<size_t>(MinCatalogStations)) {
      Fail(Utf8Message("only ") + std::to_string(stations_.size()) +
           Utf8Message(" stations; a catalogue holds 231 to 255"));
    }
    return std::move(stations_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message_utf8) const {
    throw TableError(file_name_ + ":" + std::to_string(line_) + ": " + message_utf8);
  }
  // Column names come in code page 866 while the whole message is UTF-8, hence the conversion.
  [[noreturn]] void FailColumn(size_t column, const std::string& what_utf8) const {
    Fail(Utf8Message("column ") + Quoted(Cp866ToUtf8(ColumnName(column))) + ": " + what_utf8);
  }

  void ReadStation(std::string_view line) {
    if (!IsValidUtf8(line)) Fail(Utf8Message("the line is not UTF-8"));
    std::vector<std::string_view> columns = Split(line, '\t');
    // Columns count from 0, so the number found is also the number of the first one missing: a
    // line with 4 columns reports column 4, the name.
    if (columns.size() < MinColumns) FailColumn(columns.size(), Utf8Message("no such column"));
    if (columns.size() > MaxColumns) {
      Fail(Utf8Message("more than ") + std::to_string(MaxColumns) + Utf8Message(" columns"));
    }
    for (size_t i = 0; i < MinColumns; ++i) {
      if (TrimBlanks(columns[i]).empty()) FailColumn(i, Utf8Message("empty"));
    }
    if (stations_.size() == static_cast<size_t>(CatalogTableSize)) {
      Fail(Utf8Message("a station beyond 255, more than the catalogue holds"));
    }
    CatalogEntry station;
    ReadIndices(columns[0], station);
    station.Latitude = ReadReal(columns[1], 1, -90, 90);
    station.Longitude = ReadReal(columns[2], 2, -180, 180);
    station.Elevation = ReadReal(columns[3], 3, -32768, 32767);
    station.Name = ReadText(columns[4], 4);
    // Checked for both uses, on the converted text, before the name is cut.
    if (station.Name.find('|') != std::string::npos)
      FailColumn(4, Utf8Message("a \"|\" in the name"));
    // The catalogue keeps 25 characters of a name; the export takes the table's name whole.
    if (use_ == TableUse::Catalogue && station.Name.size() > CatalogNameLength) {
      // One byte is one character after the conversion, so the cut cannot split a letter.
      station.Name.resize(CatalogNameLength);
    }
    station.Group = ReadText(columns[5], 5);
    if (station.Group.size() > CatalogNameLength)
      FailColumn(5, Utf8Message("longer than 25 characters"));
    std::string_view mark = columns.size() > 6 ? TrimBlanks(columns[6]) : "";
    if (mark == "1") {
      station.Mark = 1;
    } else if (!mark.empty() && mark != "0") {
      FailColumn(6, Utf8Message("neither 0 nor 1"));
    }
    CheckGroupMark(station);
    // Not trimmed first: a column holding only spaces is kept as the text.
    if (columns.size() > 7 && !columns[7].empty()) {
      station.Text = ReadText(columns[7], 7);
      if (station.Text.size() > ShortTextLength)
        FailColumn(7, Utf8Message("longer than 10 characters"));
    }
    std::string_view code = columns.size() > 8 ? TrimBlanks(columns[8]) : "";
    if (!code.empty()) {
      // One to four figures pass, a shorter code counting as one with leading zeros: "12" and
      // "0012" both give 12. The largest value is 3333, so it fits 16 bits.
      if (code.size() > 4 || code.find_first_not_of("0123") != std::string_view::npos) {
        FailColumn(8, Utf8Message("not four figures from 0 to 3"));
      }
      station.DigitCode = static_cast<uint16_t>(std::stoi(std::string(code)));
    }
    stations_.push_back(std::move(station));
  }

  void ReadIndices(std::string_view column, CatalogEntry& station) {
    for (std::string_view part : Split(column, ',')) {
      std::string_view figures = TrimBlanks(part);
      if (figures.size() != 5 || figures.find_first_not_of("0123456789") != std::string::npos) {
        Fail(Utf8Message("index ") + Quoted(figures) + Utf8Message(" is not five figures"));
      }
      int32_t index = std::stoi(std::string(figures));
      // emplace leaves an existing entry alone, so the message names the line where the index
      // first stood, which may be this same line.
      auto [seen, fresh] = index_lines_.emplace(index, line_);
      if (!fresh) {
        Fail(Utf8Message("index ") + std::string(figures) + Utf8Message(" is already in line ") +
             std::to_string(seen->second));
      }
      // Counts the indices of all stations together, as one station may have several.
      if (index_lines_.size() > static_cast<size_t>(CatalogTableSize)) {
        Fail(Utf8Message("an index beyond 255, more than the catalogue holds"));
      }
      station.Indices.push_back(index);
    }
  }

  float ReadReal(std::string_view column, size_t number, float low, float high) const {
    float value = 0;
    if (!ParseCatalogReal(TrimBlanks(column), value) || value < low || value > high) {
      FailColumn(number, Utf8Message("not a number from ") + FormatCatalogReal(low) +
                             Utf8Message(" to ") + FormatCatalogReal(high));
    }
    return value;
  }

  // The column's UTF-8 text in code page 866; control characters and characters that the code
  // page lacks are faults.
  std::string ReadText(std::string_view column, size_t number) const {
    std::string text;
    size_t pos = 0;
    while (pos < column.size()) {
      // NextUtf8 moves pos past the character; ReadStation has already made sure that the line is
      // valid UTF-8.
      char32_t u = NextUtf8(column, pos);
      int c = u < 32 ? -1 : UnicodeToCp866(u);
      if (c < 0) FailColumn(number, Utf8Message("a character that code page 866 lacks"));
      text.push_back(static_cast<char>(c));
    }
    return text;
  }

  void CheckGroupMark(const CatalogEntry& station) {
    auto [known, fresh] = group_marks_.emplace(station.Group, std::pair{station.Mark, line_});
    if (!fresh && known->second.first != station.Mark) {
      FailColumn(6, Utf8Message("not the one of the group in line ") +
                        std::to_string(known->second.second));
    }
  }

  std::string file_name_;
  TableUse use_;
  int line_ = 0;
  std::vector<CatalogEntry> stations_;
  std::map<int32_t, int> index_lines_;
  std::map<std::string, std::pair<uint8_t, int>> group_marks_;
};

}  // namespace

std::string ReadTableFile(const std::string& path, TableSource source) {
  auto fail = [&path](const std::string& reason_utf8) {
    throw TableError(path + Utf8Message(": cannot read: ") + reason_utf8);
  };
  // Why a file of this kind is no table, or nothing.
  auto irregular = [source](const struct stat& info) -> std::string {
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (S_ISREG(info.st_mode) || source == TableSource::Stream) return {};
    return Utf8Message("a pipe or a device, not a file");
  };
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) fail(std::strerror(errno));
  if (const std::string why = irregular(info); !why.empty()) fail(why);
  const auto too_large_message = [&path] {
    return TableError(path + Utf8Message(": larger than 64 MB, not a station table"));
  };
  // Refuses an oversized regular file before reading; a pipe's or device's size says nothing, so
  // the read loop keeps its own count.
  if (S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) > MaxTableBytes)
    throw too_large_message();
  // If a pipe has taken the file's place since the stat, O_NONBLOCK lets the open return at once
  // and the fstat below refuses it. A Stream source is opened blocking, so that reads wait for
  // data.
  const int fd = ::open(
      path.c_str(), O_RDONLY | O_CLOEXEC | (source == TableSource::RegularFile ? O_NONBLOCK : 0));
  if (fd < 0) fail(std::strerror(errno));
  std::string text, why;
  // From here to the close, faults are stored instead of thrown, so that the descriptor is closed
  // first and close cannot overwrite the errno to report.
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0) why = irregular(info);  // replaced since it was looked at
  bool too_large = false;
  char chunk[1 << 16];
  while (error == 0 && why.empty() && !too_large) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    // Tested before appending, so text never exceeds the limit; exactly MaxTableBytes is still
    // accepted.
    too_large = text.size() + static_cast<size_t>(n) > MaxTableBytes;
    if (!too_large) text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (error != 0) fail(std::strerror(error));
  if (!why.empty()) fail(why);
  if (too_large) throw too_large_message();
  // Left in, the mark would hide a "#" opening the first line or spoil its first index.
  text.erase(0, ByteOrderMarkLength(text));
  return text;
}

std::vector<CatalogEntry> ReadStationTable(const std::string& text, const std::string& file_name,
                                           TableUse use) {
  return TableReader(file_name, use).Read(text);
}

}  // namespace zontal
