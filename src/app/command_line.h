// The interactive program's command line: --today=YYYY-MM-DD, --help and --version.
#pragma once

#include <optional>
#include <string>

#include "util/dates.h"

namespace zontal {

struct CommandLine {
  // Run: start the program; Help and Version: print and end with 0; Usage: a wrong argument,
  // the usage on standard error and the end with 2.
  enum class Action { Run, Help, Version, Usage } action = Action::Run;
  std::optional<DayNumber> today;  // TermDate at start-up and DefaultYear, in place of today's
  std::string error;               // what was wrong, code page 866
};

CommandLine ParseCommandLine(int argc, char** argv);

// Prints what an action other than Run asks for, in the locale's codeset; the exit code.
int AnswerCommandLine(const CommandLine& command);

}  // namespace zontal
