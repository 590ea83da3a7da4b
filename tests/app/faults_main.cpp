// zontal-faults: the interactive program with test hooks, for the tmux tests. F11 is a fatal
// error and F12 a crash (an illegal instruction) with the screen up; at the very end the
// directory the program ends in is written to the file that ZONTAL_END_DIRECTORY names.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program.h"
#include "tui/keys.h"

namespace {

// Keys pass through to the application, but for F11 and F12.
class FaultKeys final : public zontal::tui::EventSource {
 public:
  FaultKeys(zontal::tui::EventSource& source, zontal::ErrorReporter& errors)
      : source_(source), errors_(errors) {}
  bool NextEvent(zontal::tui::Event& event, bool wait) override {
    if (!source_.NextEvent(event, wait)) return false;
    if (event.what == zontal::tui::evKeyDown && event.key == zontal::tui::kbF(11)) {
      errors_.FatalError("F11");
    }
    if (event.what == zontal::tui::evKeyDown && event.key == zontal::tui::kbF(12)) {
      __builtin_trap();
    }
    return true;
  }

 private:
  zontal::tui::EventSource& source_;
  zontal::ErrorReporter& errors_;
};

struct EndDirectory {
  ~EndDirectory() {
    const char* file = std::getenv("ZONTAL_END_DIRECTORY");
    char here[4096];
    if (file == nullptr || ::getcwd(here, sizeof here) == nullptr) return;
    if (FILE* out = std::fopen(file, "w")) {
      std::fprintf(out, "%s\n", here);
      std::fclose(out);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  EndDirectory end_directory;
  return zontal::RunProgram(argc, argv,
                            [](zontal::tui::EventSource& terminal, zontal::ErrorReporter& errors) {
                              return std::make_unique<FaultKeys>(terminal, errors);
                            });
}
