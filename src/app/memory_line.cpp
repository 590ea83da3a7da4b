/*
 * Turns the system's memory figures into the protocol's memory line. The text of /proc/meminfo is
 * tried first and sysinfo() second; both paths fill the same byte counts, which MemoryLine then
 * prints.
 */
#include "app/memory_line.h"

#include <sys/sysinfo.h>

#include <fstream>
#include <iterator>

namespace zontal {

namespace {

// The value in kB of the field `name` ("MemFree:"), false when it is missing.
bool Field(std::string_view text, std::string_view name, uint64_t& kb) {
  size_t at = text.find(name);
  // A hit counts only at the start of the text or right after a newline, so a longer field name
  // that ends in `name` is passed over.
  while (at != std::string_view::npos && at != 0 && text[at - 1] != '\n')
    at = text.find(name, at + 1);
  if (at == std::string_view::npos) return false;
  size_t p = at + name.size();
  while (p < text.size() && text[p] == ' ')
    ++p;
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return false;
  kb = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    if (kb > (UINT64_MAX >> 10) / 10) return false;
    kb = kb * 10 + static_cast<uint64_t>(text[p] - '0');
  }
  return true;
}

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryFigures& figures) {
  uint64_t available = 0, free = 0;
  // Both values go into locals first, so a failure leaves `figures` untouched for the fallback in
  // SystemMemory.
  if (!Field(text, "MemAvailable:", available) || !Field(text, "MemFree:", free)) return false;
  figures.Available = available << 10;
  figures.Free = free << 10;
  // 32768 kB shifted by 10 is 33554432 bytes, exactly MemoryReserve, and is not yet low.
  figures.Low = figures.Available < MemoryReserve;
  return true;
}

MemoryFigures SystemMemory() {
  MemoryFigures figures;
  std::ifstream in("/proc/meminfo");
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (ParseMemInfo(text, figures)) return figures;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // Widened before the multiplication, which could otherwise wrap where unsigned long has 32
    // bits.
    figures.Free = static_cast<uint64_t>(info.freeram) * info.mem_unit;
    figures.Available = figures.Free + static_cast<uint64_t>(info.bufferram) * info.mem_unit;
    figures.Low = figures.Available < MemoryReserve;
  }
  return figures;
}

std::string MemoryLine(const MemoryFigures& figures) {
  // Decimal figures as FormatInt writes them, in 64 bits: gigabytes do not fit 32.
  return std::to_string(figures.Available) + "/ " + std::to_string(figures.Free) + "/" +
         (figures.Low ? "TRUE" : "FALSE");
}

}  // namespace zontal
