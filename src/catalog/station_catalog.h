// The station catalogue STATION.CAT: the stations whose telegrams the program accepts, read
// once at start-up and unchanged afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_format.h"
#include "util/error_reporting.h"

namespace zontal {

struct StationIndexEntry {
  int32_t StationIndex = 0;  // as read; only the low 17 bits are significant
  uint8_t StationNumber = 0;
};

struct StationSite {
  float First = 0;      // latitude in the files the tool writes; unused by the program
  float Second = 0;     // longitude; unused
  float Elevation = 0;  // metres, the height of the surface level
};

struct StationDescription {
  uint8_t StationNumber = 0;
  uint8_t GroupNumber = 0;
  uint8_t TextNumber = 0;
  uint8_t DigitCode = 0;  // four digits 0..3, two bits each, the thousands digit on top
  std::string Name;       // at most 25 characters, code page 866
};

struct StationGroup {
  uint8_t FirstLine = 0;
  uint8_t LineCount = 0;
  uint8_t Mark = 0;
  std::string Name;  // at most 25 characters, code page 866
};

class StationCatalog {
 public:
  // Loads the whole catalogue or ends the program: "Не могу открыть каталог" when the file
  // cannot be opened, "Ошибка формата STATION.CAT" for a format error (after the line "Ошибка
  // контрольной суммы" on the error file when the checksum is wrong), both through FatalError;
  // a description line without "|" throws ProgramExit{103} with no message. The file name is
  // code page 866, cut to 79 characters.
  void Load(std::string_view file_name, ErrorReporter& errors);

  // The station number of the first index entry whose low 17 bits equal `index`; 0 when none.
  uint8_t FindStation(int32_t index) const;
  // The station's primary index (low 17 bits); 0 for a number outside 1..StationCount.
  int32_t StationIndexOf(uint8_t number) const;
  // Code page 866; empty for a number without a description.
  std::string StationName(uint8_t number) const;
  // 0 for a number outside 1..StationCount.
  float StationElevation(uint8_t number) const;
  int StationCount() const { return station_count_; }

  int IndexCount() const { return index_count_; }
  int GroupCount() const { return group_count_; }
  int ListCount() const { return list_count_; }
  // The description line (1..StationCount) that describes the station; 0 when none.
  int DescriptionOf(uint8_t number) const;
  // Null outside the tables' filled ranges.
  const StationDescription* Description(int line) const;
  const StationGroup* Group(int number) const;
  const StationSite* Site(uint8_t number) const;
  // Empty outside 1..ListCount.
  std::string ShortText(int number) const;

 private:
  class Loader;

  int index_count_ = 0;
  int station_count_ = 0;
  int group_count_ = 0;
  int list_count_ = 0;
  int32_t checksum_ = 0;
  // Element k of the 1-based tables is at [k - 1].
  std::array<StationIndexEntry, CatalogTableSize> indices_{};
  // The first IndexCount entries of indices_ with their indices cut to 17 bits, sorted by
  // index, equal ones in the order of indices_: FindStation's binary search.
  std::array<StationIndexEntry, CatalogTableSize> by_index_{};
  std::array<uint8_t, CatalogTableSize> primary_entry_{};
  std::array<StationSite, CatalogTableSize> sites_{};
  std::array<StationDescription, CatalogTableSize> descriptions_{};
  std::array<uint8_t, CatalogTableSize> description_of_{};
  std::array<StationGroup, CatalogTableSize> groups_{};
  std::array<std::string, CatalogTableSize> short_texts_{};
};

}  // namespace zontal
