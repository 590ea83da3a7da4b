/*
 * Loads the station catalogue into tables and answers lookups in them. Load empties the catalogue,
 * reads the whole file and runs Loader, which takes the sections in file order: counts, stations
 * with their indices, descriptions, short texts. The stations must come before the descriptions,
 * because a description finds its station through the sorted index table. Stations, lines and
 * groups are numbered from 1 and 0 stands for none, while the arrays start at 0, hence the many
 * subtractions of 1. A format error empties the catalogue again before it is reported.
 */
#include "catalog/station_catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/cp866.h"
#include "util/strings.h"

namespace zontal {

namespace {

constexpr size_t FileNameLength = 79;
// Far beyond any real catalogue (some 15 KB); a larger file is not one.
constexpr size_t MaxFileSize = 1 << 20;

enum class FileRead { Ok, CannotOpen, Unreadable };

// Only a regular file is a catalogue: a pipe would block the open (hence O_NONBLOCK) and the
// reads, a device need not end.
FileRead ReadWholeFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileRead::CannotOpen;
  struct stat info {};
  // The check is made on the open descriptor, not on the path, so it applies to the very file that
  // is read below.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileRead::CannotOpen;
  }
  FileRead result = FileRead::Ok;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has delivered nothing and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    // The sign is tested first, since -1 cast to size_t would be a huge number. The size is tested
    // before the append, so the text never grows beyond MaxFileSize.
    if (n < 0 || text.size() + static_cast<size_t>(n) > MaxFileSize) {
      result = FileRead::Unreadable;
      break;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return result;
}

// Reads the catalogue text as numbers and lines. A token is a run of characters above code 32;
// any run of codes 0 to 32, line ends included, separates tokens. Lines end with LF, usually
// after CR.
class CatalogText {
 public:
  explicit CatalogText(std::string_view text) : text_(text) {}

  // False for a token that is not a whole number; at the end of the text a missing number
  // reads as 0.
  bool ReadInt(int32_t& value) {
    std::string_view token = NextToken();
    if (token.empty()) {
      value = 0;
      return true;
    }
    return ParseInt32(token, value);
  }
  bool ReadReal(float& value) {
    std::string_view token = NextToken();
    if (token.empty()) {
      value = 0;
      return true;
    }
    return ParseCatalogReal(token, value);
  }
  // The rest of the current line without its line end; the position stays before the line end.
  std::string_view RestOfLine() {
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view rest = text_.substr(pos_, end - pos_);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    pos_ += rest.size();
    return rest;
  }
  // Moves past the next line end, or to the end of the text.
  void SkipLine() {
    size_t end = text_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
  }

 private:
  // The cast matters where char is signed: code page 866 letters from 128 up would be negative and
  // count as separators.
  static bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }
  // Stops on the separator after the token without consuming it. That is why RestOfLine, called
  // after the last number of a line, begins with a separating character. The result is empty only
  // at the end of the text.
  std::string_view NextToken() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_]))
      ++pos_;
    size_t start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_]))
      ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

class StationCatalog::Loader {
 public:
  Loader(StationCatalog& catalog, std::string_view text, ErrorReporter& errors)
      : c_(catalog), in_(text), errors_(errors) {}

  void Run() {
    ReadHeader();
    ReadStations();
    ReadDescriptions();
    for (int i = 0; i < c_.list_count_; ++i) {
      c_.short_texts_[i] = std::string(in_.RestOfLine().substr(0, ShortTextLength));
      in_.SkipLine();
    }
  }

 private:
  // Callers depend on this not returning: they go on to use the value they have just tested as an
  // array position or a count.
  [[noreturn]] void FormatError() {
    c_ = StationCatalog{};
    errors_.FatalError("Ошибка формата STATION.CAT"_cp);
  }

  int HeaderCount(int minimum) {
    int32_t value = 0;
    // The upper limit of 255 is also what lets positions and counts be stored in uint8_t further
    // on without loss.
    if (!in_.ReadInt(value) || value < minimum || value > CatalogTableSize) FormatError();
    return value;
  }

  void ReadHeader() {
    c_.index_count_ = HeaderCount(MinCatalogStations);
    c_.station_count_ = HeaderCount(MinCatalogStations);
    c_.group_count_ = HeaderCount(1);
    c_.list_count_ = HeaderCount(1);
    if (!in_.ReadInt(c_.checksum_)) FormatError();
    in_.SkipLine();
  }

  void ReadStations() {
    int filled = 0;
    uint32_t sum = 0;  // wraps as the signed 32-bit sum does
    for (int j = 1; j <= c_.station_count_; ++j) {
      auto number = static_cast<uint8_t>(j);
      bool first = true;
      for (;;) {
        int32_t index = 0;
        int32_t mark = 0;
        if (!in_.ReadInt(index) || !in_.ReadInt(mark) || mark < 0 || mark > 1) FormatError();
        // This also ends the loop on a file cut short: missing numbers read as 0, so the closing
        // mark 1 would never come and entries would run past the table.
        if (filled == c_.index_count_) FormatError();
        c_.indices_[filled] = {index, number};
        ++filled;
        // Taken after the increment, so the stored position counts from 1. The first index of a
        // station is its primary one, the one StationIndexOf returns.
        if (first) c_.primary_entry_[j - 1] = static_cast<uint8_t>(filled);
        first = false;
        sum += static_cast<uint32_t>(ChecksumTerm(number, index));
        // Mark 1 closes the station's list of indices; mark 0 announces another pair.
        if (mark == 1) break;
      }
      StationSite& site = c_.sites_[j - 1];
      if (!in_.ReadReal(site.First) || !in_.ReadReal(site.Second) ||
          !in_.ReadReal(site.Elevation)) {
        FormatError();
      }
      in_.SkipLine();
    }
    // Too many indices were caught inside the loop, so this finds too few.
    if (filled != c_.index_count_) FormatError();
    if (static_cast<int32_t>(sum) != c_.checksum_) {
      if (TextOutput* file = errors_.ErrorFile()) file->WriteLine("Ошибка контрольной суммы"_cp);
      FormatError();
    }
    // The index entries by their low 17 bits; equal ones keep the catalogue's order.
    for (int i = 0; i < c_.index_count_; ++i) {
      c_.by_index_[i] = {c_.indices_[i].StationIndex & StationIndexMask,
                         c_.indices_[i].StationNumber};
    }
    // Stability matters because FindStation takes the first of equal entries: if two indices share
    // their low 17 bits, the one earlier in the catalogue wins.
    std::stable_sort(c_.by_index_.begin(), c_.by_index_.begin() + c_.index_count_,
                     [](const StationIndexEntry& a, const StationIndexEntry& b) {
                       return a.StationIndex < b.StationIndex;
                     });
  }

  void ReadDescriptions() {
    int g = 0;
    std::string previous_group;
    for (int j = 1; j <= c_.station_count_; ++j) {
      int32_t index = 0;
      int32_t text = 0;
      int32_t mark = 0;
      int32_t code = 0;
      if (!in_.ReadInt(index) || !in_.ReadInt(text) || !in_.ReadInt(mark) || !in_.ReadInt(code)) {
        FormatError();
      }
      std::string_view rest = in_.RestOfLine();
      in_.SkipLine();
      if (text < 1 || text > c_.list_count_ || mark < 0 || mark > 1) FormatError();
      StationDescription& line = c_.descriptions_[j - 1];
      line.TextNumber = static_cast<uint8_t>(text);

      // The line may name its station by any of the station's indices, not just the primary one.
      // An index above 17 bits is not found and counts as a format error.
      uint8_t s = c_.FindStation(index);
      if (s == 0) FormatError();
      // A second line for one station would leave another without a name.
      if (c_.description_of_[s - 1] != 0) FormatError();
      c_.description_of_[s - 1] = static_cast<uint8_t>(j);
      line.StationNumber = s;

      if (code < 0 || code > 3333) FormatError();
      int packed = 0;
      // Packs four digits of 0 to 3 into two bits each, the thousands highest: 3210 becomes 11 10
      // 01 00, which is 228. The range test above does not catch a code such as 1290, whose digit
      // 9 is rejected here.
      for (int divisor : {1000, 100, 10, 1}) {
        int digit = code / divisor % 10;
        if (digit > 3) FormatError();
        packed = packed << 2 | digit;
      }
      line.DigitCode = static_cast<uint8_t>(packed);

      // The position counts the leading separator: in " Omsk|West" the bar is at 5 and the name
      // has 4 characters. A bar at 0 or 1 gives an empty name.
      size_t bar = rest.find('|');
      // Unlike the other format errors, this one leaves with its own exit code and no message.
      if (bar == std::string_view::npos) {
        c_ = StationCatalog{};
        throw ProgramExit{DescriptionExitCode};
      }
      // One separating character, then the name up to the "|".
      line.Name = bar > 1 ? std::string(rest.substr(1, std::min(bar - 1, CatalogNameLength))) : "";
      std::string_view group = rest.substr(bar + 1);
      if (j == 1 && group.empty()) FormatError();  // it would belong to no group
      // Only neighbouring lines are compared, so a group that reappears after another one counts
      // as a new group. The full text is compared, although only its first 25 characters are
      // stored.
      if (group != previous_group) {
        if (g == c_.group_count_) FormatError();
        ++g;
        c_.groups_[g - 1] = {static_cast<uint8_t>(j), 0, static_cast<uint8_t>(mark),
                             std::string(group.substr(0, CatalogNameLength))};
        if (g > 1) {
          StationGroup& before = c_.groups_[g - 2];
          before.LineCount = static_cast<uint8_t>(j - before.FirstLine);
        }
        previous_group = std::string(group);
      } else if (c_.groups_[g - 1].Mark != mark) {
        FormatError();
      }
      line.GroupNumber = static_cast<uint8_t>(g);
    }
    // No later group closes the last one, so it is done here: 231 stations and a first line of 200
    // give 32 lines. g is at least 1, because the first line must have a group text and so opens
    // group 1.
    StationGroup& last = c_.groups_[g - 1];
    last.LineCount = static_cast<uint8_t>(c_.station_count_ + 1 - last.FirstLine);
    if (g != c_.group_count_) FormatError();
  }

  StationCatalog& c_;
  CatalogText in_;
  ErrorReporter& errors_;
};

void StationCatalog::Load(std::string_view file_name, ErrorReporter& errors) {
  *this = StationCatalog{};
  std::string text;
  // The name is cut while still in code page 866, where a character is one byte; cutting the UTF-8
  // form could split a letter. The two failing cases need no break, as FatalError does not return.
  switch (ReadWholeFile(Cp866ToUtf8(file_name.substr(0, FileNameLength)), text)) {
    case FileRead::CannotOpen:
      errors.FatalError("Не могу открыть каталог"_cp, file_name.substr(0, FileNameLength));
    case FileRead::Unreadable:
      errors.FatalError("Ошибка формата STATION.CAT"_cp);
    case FileRead::Ok:
      break;
  }
  Loader(*this, text, errors).Run();
}

uint8_t StationCatalog::FindStation(int32_t index) const {
  // The argument is not masked, only the table is: a catalogue index of 0x20005 is found as 5,
  // while asking for 0x20005 gives 0.
  if (index < 0 || index > StationIndexMask) return 0;
  // Only the first index_count_ entries are sorted and in use. In an empty catalogue the range is
  // empty and the result is 0.
  const auto end = by_index_.begin() + index_count_;
  const auto entry = std::lower_bound(
      by_index_.begin(), end, index,
      [](const StationIndexEntry& e, int32_t value) { return e.StationIndex < value; });
  return entry != end && entry->StationIndex == index ? entry->StationNumber : 0;
}

int32_t StationCatalog::StationIndexOf(uint8_t number) const {
  if (number < 1 || number > station_count_) return 0;
  int entry = primary_entry_[number - 1];
  if (entry < 1 || entry > index_count_) return 0;
  return indices_[entry - 1].StationIndex & StationIndexMask;
}

int StationCatalog::DescriptionOf(uint8_t number) const {
  if (number < 1 || number > station_count_) return 0;
  return description_of_[number - 1];
}

const StationDescription* StationCatalog::Description(int line) const {
  if (line < 1 || line > station_count_) return nullptr;
  return &descriptions_[line - 1];
}

const StationGroup* StationCatalog::Group(int number) const {
  if (number < 1 || number > group_count_) return nullptr;
  return &groups_[number - 1];
}

const StationSite* StationCatalog::Site(uint8_t number) const {
  if (number < 1 || number > station_count_) return nullptr;
  return &sites_[number - 1];
}

std::string StationCatalog::StationName(uint8_t number) const {
  const StationDescription* line = Description(DescriptionOf(number));
  return line ? line->Name : std::string();
}

float StationCatalog::StationElevation(uint8_t number) const {
  // An unknown station yields 0, the same as a station at elevation 0; callers who must tell them
  // apart use Site.
  const StationSite* site = Site(number);
  return site ? site->Elevation : 0.0f;
}

std::string StationCatalog::ShortText(int number) const {
  if (number < 1 || number > list_count_) return {};
  return short_texts_[number - 1];
}

}  // namespace zontal
