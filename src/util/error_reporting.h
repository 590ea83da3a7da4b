// The error-reporting module: the error file on standard error, fatal errors, the exit-step
// chain, and keeping the keyboard's break keys from ending the program.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ports/text_output.h"

namespace zontal {

inline constexpr int FatalExitCode = 333;  // the shell sees 77

// Ends the program with `code`. Thrown by FatalError and by the other fatal ends; main catches
// it, runs the exit steps and returns the code, so destructors (the terminal's among them) run.
struct ProgramExit {
  int code;
};

// Clean-up steps run last-in first-out however the program ends.
class ExitChain {
 public:
  ExitChain() = default;
  ExitChain(const ExitChain&) = delete;
  ExitChain& operator=(const ExitChain&) = delete;
  ~ExitChain() { Run(); }

  void Push(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // Runs and removes every step, the last pushed first.
  void Run();

 private:
  std::vector<std::function<void()>> steps_;
};

// A text output on one of the standard handles 0, 1, 2 or 4 (the printer); null when the handle
// is refused or not open. Handle 2 is unbuffered.
std::unique_ptr<FdTextOutput> OpenStdHandle(uint16_t handle);

// How the error file treats what goes to a file or a pipe. The interactive program's passes it
// on as given (code page 866, a fatal message without a line end); a tool's puts it into the
// locale's codeset wherever it goes and ends a fatal message's line, naming what it concerns.
enum class ErrorStyle : uint8_t { Program, Tool };

class ErrorReporter {
 public:
  ErrorReporter() = default;
  ErrorReporter(const ErrorReporter&) = delete;
  ErrorReporter& operator=(const ErrorReporter&) = delete;
  ~ErrorReporter();

  // Opens the error file, makes SIGINT and SIGQUIT harmless and puts Done on `chain`. When the
  // error file cannot be opened: bell and message on standard output, ProgramExit(333).
  void Init(ExitChain& chain, ErrorStyle style = ErrorStyle::Program);
  // Puts the signal handling back and closes the error file.
  void Done();

  // Null while the module is inactive. On a terminal (with ErrorStyle::Tool anywhere) it writes
  // in the locale's codeset; to a file or a pipe code page 866 as it is given.
  TextOutput* ErrorFile() {
    if (recoded_) return recoded_.get();
    return error_file_.get();
  }
  // Writes `message` to the error file (or "* " and the message to standard output when it is
  // not open) and ends the program with exit code 333. To a file or a pipe the message goes
  // unchanged without a line end; on a terminal it is converted and its line ended. With
  // ErrorStyle::Tool it is converted and its line ended anywhere, `subject` (the file it
  // concerns, code page 866) after it.
  [[noreturn]] void FatalError(std::string_view message, std::string_view subject = {});

 private:
  std::unique_ptr<FdTextOutput> error_file_;
  std::unique_ptr<TextOutput> recoded_;  // set while the error file is a terminal, or a tool's
  ErrorStyle style_ = ErrorStyle::Program;
  bool active_ = false;
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace zontal
