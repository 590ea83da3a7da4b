// The program's own command codes, beside the framework's (tui/commands.h).
#pragma once

#include <cstdint>

#include "tui/commands.h"

namespace zontal {

// Handlers recognise a command by its number, so a new code must differ from the others here and
// from those in tui/commands.h. The type matches the uint16_t that a dialog's Valid() takes.
inline constexpr uint16_t cmOpenTelegram = 31;
inline constexpr uint16_t cmMemory = 32;
// From here the codes run without a gap to 113.
inline constexpr uint16_t cmSelection = 100;
inline constexpr uint16_t cmEditTelegram = 101;
inline constexpr uint16_t cmDecodeTelegram = 102;
inline constexpr uint16_t cmResultsOutput = 103;
inline constexpr uint16_t cmAutoEdit = 104;
inline constexpr uint16_t cmPauses = 105;
inline constexpr uint16_t cmDbrDirectory = 106;
inline constexpr uint16_t cm31313 = 107;
inline constexpr uint16_t cmScreenMode = 108;
inline constexpr uint16_t cmAbout = 109;
inline constexpr uint16_t cmBulletins = 110;
inline constexpr uint16_t cmHydrostatic = 111;
inline constexpr uint16_t cmExport = 112;
inline constexpr uint16_t cmDiagram = 113;

}  // namespace zontal
