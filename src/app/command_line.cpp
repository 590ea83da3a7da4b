#include "app/command_line.h"

#include <unistd.h>

#include <string_view>

#include "util/cp866.h"
#include "util/locale_text.h"

#ifndef ZONTAL_VERSION
#define ZONTAL_VERSION "?"
#endif

namespace zontal {

namespace {

constexpr int UsageExit = 2;

// A function of its own: clang 14 crashes on a local string initialised from a _cp text.
std::string Usage() {
  return std::string(
      "Вызов: zontal [--today=ГГГГ-ММ-ДД]\n"
      "       zontal --help | --version\n"
      "Полноэкранная обработка телеграмм TEMP (КН-04, части TTAA, TTBB, TTCC, TTDD): находит\n"
      "телеграммы в файле, раскодирует и проверяет их, сообщает каждую ошибку с группой,\n"
      "строкой и колонкой, даёт исправить телеграмму и пишет по файлу результатов на станцию\n"
      "и срок. Запускается в каталоге, где лежат STATION.CAT и каталог телеграмм TLG.\n"
      "  --today=ГГГГ-ММ-ДД  считать сегодняшним этот день (дата первого срока выборки)\n"
      "  --help              эта справка\n"
      "  --version           название и версия\n"
      "Руководство: man zontal\n"_cp);
}

bool Put(int fd, const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine c;
  for (int i = 1; i < argc && c.action == CommandLine::Action::Run; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      c.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      c.action = CommandLine::Action::Version;
    } else if (arg.starts_with("--today=") || (arg == "--today" && i + 1 < argc)) {
      const std::string_view text = arg == "--today" ? std::string_view(argv[++i]) : arg.substr(8);
      c.today = ParseIsoDate(text);
      if (*c.today == NoDate) {
        c.action = CommandLine::Action::Usage;
        c.error = std::string("неверная дата: "_cp) + Utf8ToCp866(text, '?') +
                  std::string(" (ГГГГ-ММ-ДД, с "_cp) + IsoDateSpan(" по "_cp) + ")";
      }
    } else {
      c.action = CommandLine::Action::Usage;
      c.error = std::string("неизвестный параметр "_cp) + Utf8ToCp866(arg, '?');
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
      Put(2, Cp866ToCodeset("zontal: " + command.error + "\n" + Usage(), codeset));
      return UsageExit;
    case CommandLine::Action::Run:
      break;
  }
  return 0;
}

}  // namespace zontal
