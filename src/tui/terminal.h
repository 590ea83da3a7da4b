// The real terminal through ncursesw: the screen (only changed cells are written) and the
// event source (keys, mouse, size changes). Its modes are put back however the program ends:
// by its destructor on a normal end or an exception, by a signal handler on a crash. SIGTERM,
// SIGHUP and the other end signals, and the terminal going away, end the event loop
// (EndRequest).
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tui/event.h"
#include "tui/key_decoder.h"
#include "tui/screen.h"

struct screen;

namespace zontal::tui {

class CursesTerminal final : public Screen, public EventSource, private RawInput {
 public:
  // The controlling terminal on standard input and output; or, for benchmarks, `out` and `in`
  // with the terminal type `term`.
  CursesTerminal();
  CursesTerminal(FILE* out, FILE* in, const char* term);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  Point Size() const override;
  void Flush(const ScreenBuffer& frame, Point cursor, CursorShape shape) override;
  // Sends the xterm request for a window of `lines` lines; the terminal answers, if it does,
  // with a size change.
  bool RequestLines(int lines) override;
  bool NextEvent(Event& event, bool wait) override;
  bool HasColors() const { return colors_; }
  bool Unicode() const override { return unicode_; }
  size_t LastChanged() const { return last_changed_; }

 private:
  void Start(FILE* out, FILE* in, const char* term, bool controlling);
  // The signal record filled and the handlers installed; and the reverse.
  void ArmSignals();
  void DisarmSignals();
  // Throws EndRequest once an end signal (SIGTERM, SIGHUP, ...) came or the terminal has gone.
  void CheckEnd() const;
  bool Read(RawKey& key, int timeout_ms) override;
  void RegisterKeys();
  void SendModes(bool on);
  int PairOf(int fg, int bg);
  unsigned AttrsOf(Attr attr, int& pair);

  struct screen* screen_ = nullptr;
  FILE* out_ = nullptr;
  int in_fd_ = -1;
  bool controlling_ = false;
  bool colors_ = false;
  bool bright_ = false;  // 16 foreground colours
  bool unicode_ = true;  // the locale at start was UTF-8
  KeyDecoder decoder_;
  ScreenBuffer shown_;
  bool full_ = true;
  int cursor_shape_ = -1;
  size_t last_changed_ = 0;
  std::vector<int> pairs_;
  int next_pair_ = 1;
  static constexpr int64_t kLookIntervalUs = 1000;
  int64_t last_look_us_ = 0;
  // The signal handlers' own stack, so that they run even when the stack has overflowed.
  std::vector<char> signal_stack_;
  stack_t saved_stack_ = {};
};

}  // namespace zontal::tui
