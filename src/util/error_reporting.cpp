#include "util/error_reporting.h"

#include <fcntl.h>
#include <unistd.h>

#include "util/cp866.h"

namespace zontal {

void ExitChain::Run() {
  while (!steps_.empty()) {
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

ErrorReporter::~ErrorReporter() { Done(); }

void ErrorReporter::Init(ExitChain& chain) {
  error_file_ = OpenStdHandle(2);
  if (!error_file_) {
    // Standard output is the screen: its text is UTF-8.
    std::string text = "\a" + Cp866ToUtf8("Не могу открыть файл для ошибок"_cp) + "\n";
    ssize_t ignored = ::write(1, text.data(), text.size());
    (void)ignored;
    throw ProgramExit{FatalExitCode};
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int_);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
  active_ = true;
  chain.Push([this] { Done(); });
}

void ErrorReporter::Done() {
  if (!active_) return;
  active_ = false;
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  error_file_.reset();
}

void ErrorReporter::FatalError(std::string_view message) {
  if (error_file_) {
    error_file_->Write(message);
    error_file_->Flush();
  } else {
    std::string text = "* " + std::string(message);
    ssize_t ignored = ::write(1, text.data(), text.size());
    (void)ignored;
  }
  throw ProgramExit{FatalExitCode};
}

}  // namespace zontal
