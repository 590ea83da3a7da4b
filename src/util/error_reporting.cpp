/*
 * Sets up error output and break-key handling, and ends the program on fatal errors by throwing
 * ProgramExit, so that destructors still run. Init registers Done on the exit chain, and Done
 * restores what Init changed.
 */
#include "util/error_reporting.h"

#include <fcntl.h>
#include <unistd.h>

#include "util/cp866.h"
#include "util/locale_text.h"

namespace zontal {

void ExitChain::Run() {
  while (!steps_.empty()) {
    // Removed before it runs, so a step that throws is not run again, and a step may push further
    // ones.
    auto step = std::move(steps_.back());
    steps_.pop_back();
    step();
  }
}

std::unique_ptr<FdTextOutput> OpenStdHandle(uint16_t handle) {
  if (handle != 0 && handle != 1 && handle != 2 && handle != 4) return nullptr;
  if (::fcntl(handle, F_GETFD) < 0) return nullptr;
  return std::make_unique<FdTextOutput>(handle, "\n", /*unbuffered=*/handle == 2);
}

ErrorReporter::~ErrorReporter() {
  Done();
}

void ErrorReporter::Init(ExitChain& chain) {
  error_file_ = OpenStdHandle(2);
  if (!error_file_) {
    // Standard output is the screen: its text in the locale's codeset.
    std::string text =
        "\a" + Cp866ToCodeset("Не могу открыть файл для ошибок"_cp, LocaleCodeset()) + "\n";
    ssize_t ignored = ::write(1, text.data(), text.size());
    (void)ignored;
    throw ProgramExit{FatalExitCode};
  }
  if (::isatty(2) == 1) {
    on_terminal_ = std::make_unique<RecodedOutput>(*error_file_, LocaleCodeset());
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int_);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
  active_ = true;
  // The step captures this, so the reporter must still exist when the chain runs.
  chain.Push([this] { Done(); });
}

void ErrorReporter::Done() {
  // Both the chain and the destructor call Done; the second call does nothing.
  if (!active_) return;
  active_ = false;
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  // Released first because it was built over *error_file_.
  on_terminal_.reset();
  error_file_.reset();
}

void ErrorReporter::FatalError(std::string_view message) {
  if (on_terminal_) {
    // Not glued to the shell's prompt.
    on_terminal_->WriteLine(message);
    error_file_->Flush();
  } else if (error_file_) {
    error_file_->Write(message);
    error_file_->Flush();
  } else {
    // Reached before Init succeeds or after Done.
    std::string text = "* " + std::string(message);
    ssize_t ignored = ::write(1, text.data(), text.size());
    (void)ignored;
  }
  throw ProgramExit{FatalExitCode};
}

}  // namespace zontal
