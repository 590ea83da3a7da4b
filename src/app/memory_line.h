// The memory line of the protocol: what the system has left for the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zontal {

// Below this much available memory the line says that memory is low.
inline constexpr uint64_t MemoryReserve = uint64_t{32} << 20;

struct MemoryFigures {
  uint64_t Available = 0;  // bytes the system can still give without swapping
  uint64_t Free = 0;       // bytes not used at all
  bool Low = false;        // Available has fallen below MemoryReserve
};

// Reads MemAvailable and MemFree (in kB) from the text of /proc/meminfo; false when either is
// missing.
bool ParseMemInfo(std::string_view text, MemoryFigures& figures);
// The figures of this system now: /proc/meminfo, or sysinfo() where that cannot be read.
MemoryFigures SystemMemory();
using MemorySource = std::function<MemoryFigures()>;

// "<available>/ <free>/TRUE" or ".../FALSE", the numbers in decimal figures.
std::string MemoryLine(const MemoryFigures& figures);

}  // namespace zontal
