/*
 * Turns the program's arguments into an action with an optional date, and answers the actions that
 * need no run. ParseCommandLine only fills a CommandLine and prints nothing; AnswerCommandLine
 * then writes the text and returns the exit status. Text is held in code page 866 until it is
 * written, when it is converted to the locale's codeset.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <string_view>

#include "util/cp866.h"
#include "util/locale_text.h"
#include "util/messages.h"

#ifndef ZONTAL_VERSION
// Must be a string literal, because it is joined to its neighbours at compile time.
#define ZONTAL_VERSION "?"
#endif

namespace zontal {

namespace {

constexpr int UsageExit = 2;

std::string Usage() {
  return Message(
      "Usage: zontal [--today=YYYY-MM-DD]\n"
      "       zontal --help | --version\n"
      "Full-screen processing of TEMP telegrams (KN-04, parts TTAA, TTBB, TTCC, TTDD): finds\n"
      "the telegrams in a file, decodes and checks them, reports every fault with its group,\n"
      "line and column, lets the operator correct a telegram and writes one result file per\n"
      "station and term. Start it in the directory that holds STATION.CAT and the telegram\n"
      "directory TLG.\n"
      "  --today=YYYY-MM-DD  take this day as today (the date of the run's first term)\n"
      "  --help              this help\n"
      "  --version           name and version\n"
      "The manual: man zontal\n");
}

bool Put(int fd, const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    // write may take only part of the text, so the rest is offered again until none is left.
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine c;
  // The first argument that changes the action ends the parsing: "--help --bogus" gives Help, and
  // --bogus is never looked at.
  for (int i = 1; i < argc && c.action == CommandLine::Action::Run; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      c.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      c.action = CommandLine::Action::Version;
    } else if (arg.starts_with("--today=") || (arg == "--today" && i + 1 < argc)) {
      // "--today" takes the next argument and steps i past it; as the last argument it has no
      // value and ends up as an unknown option.
      const std::string_view text = arg == "--today" ? std::string_view(argv[++i]) : arg.substr(8);
      c.today = ParseIsoDate(text);
      if (*c.today == NoDate) {
        c.action = CommandLine::Action::Usage;
        c.error = Message("bad date: ") + Utf8ToCp866(text, '?') + Message(" (YYYY-MM-DD, from ") +
                  IsoDateSpan(Message(" to ")) + ")";
      }
    } else {
      c.action = CommandLine::Action::Usage;
      c.error = Message("unknown option ") + Utf8ToCp866(arg, '?');
    }
  }
  return c;
}

int AnswerCommandLine(const CommandLine& command) {
  const std::string codeset = LocaleCodeset();
  switch (command.action) {
    case CommandLine::Action::Help:
      return Put(1, Cp866ToCodeset(Usage(), codeset)) ? 0 : 1;
    case CommandLine::Action::Version:
      return Put(1, "zontal (ZONTAL) " ZONTAL_VERSION "\n") ? 0 : 1;
    case CommandLine::Action::Usage:
      // The result of this write is ignored: the status is 2 either way.
      Put(2, Cp866ToCodeset("zontal: " + command.error + "\n" + Usage(), codeset));
      return UsageExit;
    case CommandLine::Action::Run:
      break;
  }
  return 0;
}

}  // namespace zontal
