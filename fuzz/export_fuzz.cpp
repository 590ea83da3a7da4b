// Arbitrary bytes as a result file for zontal-export. The reader either names a line and a
// reason or gives records that hold together: their text, written by the result writer, reads
// back as the same records, and every format exports them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decode/decoder.h"
#include "export/export.h"
#include "export/result_reader.h"
#include "ports/text_output.h"

namespace {

using namespace zontal;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameRecord(const SoundingRecord& a, const SoundingRecord& b) {
  if (a.LevelCount != b.LevelCount || a.ShearCount != b.ShearCount ||
      a.InstrumentGroup.View() != b.InstrumentGroup.View() ||
      a.LaunchTimeGroup.View() != b.LaunchTimeGroup.View() ||
      a.CloudGroup.View() != b.CloudGroup.View()) {
    return false;
  }
  for (int k = 1; k <= a.LevelCount; ++k) {
    const SoundingLevel &x = a.Level(k), &y = b.Level(k);
    if (x.Pressure != y.Pressure || x.Temperature != y.Temperature ||
        x.DewDepression != y.DewDepression || x.Height != y.Height || x.WindDir != y.WindDir ||
        x.WindSpeed != y.WindSpeed || x.Flags != y.Flags) {
      return false;
    }
  }
  for (int k = 1; k <= a.ShearCount; ++k) {
    const WindShear &x = a.Shear(k), &y = b.Shear(k);
    if (x.Pressure != y.Pressure || x.ShearBelow != y.ShearBelow || x.ShearAbove != y.ShearAbove) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BufrEncoder bufr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ResultGroup> groups;
  try {
    groups = ReadResultText(text);
  } catch (const ResultTextError& e) {
    Check(e.Line >= 1);
    return 0;
  }
  Check(!groups.empty());
  const ExportStation station{27612, "MOSKVA", 55.93, 37.5183, 187};
  for (const ResultGroup& g : groups) {
    const SoundingRecord& r = g.Record;
    for (int k = 2; k <= r.LevelCount; ++k)
      Check(r.Level(k).Pressure < r.Level(k - 1).Pressure);
    MemoryTextOutput out("\r\n");
    out.WriteLine("01/01/01-00");
    WriteSounding(out, r);
    const std::vector<ResultGroup> again = ReadResultText(out.Text());
    Check(again.size() == 1 && SameRecord(again[0].Record, r));
    const ExportedSounding sounding{station, g.Term, r};
    Check(!ExportCsv(sounding).empty());
    Check(!ExportJson(sounding).empty());
    // BUFR only for small records: expanding the template for a new shape takes milliseconds.
    if (r.LevelCount <= 8) Check(!bufr.Encode(sounding, {}).empty());
  }
  return 0;
}
