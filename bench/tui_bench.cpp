// The framework's speed: flushing the screen (only changed cells are written), appending to a
// terminal view (constant cost per line), and a long operation's coalesced updates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tui/application.h"
#include "tui/terminal.h"
#include "tui/terminal_view.h"
#include "tui/window.h"

namespace zontal::tui {
namespace {

// A real curses terminal writing to /dev/null.
struct NullTerminal {
  NullTerminal() {
    out = std::fopen("/dev/null", "w");
    in = std::fopen("/dev/null", "r");
    terminal = std::make_unique<CursesTerminal>(out, in, "xterm-256color");
  }
  ~NullTerminal() {
    terminal.reset();
    std::fclose(out);
    std::fclose(in);
  }
  FILE* out;
  FILE* in;
  std::unique_ptr<CursesTerminal> terminal;
};

// Flushes a frame in which `changed` cells differ from the last one.
void BM_Flush(benchmark::State& state) {
  NullTerminal t;
  Point size = t.terminal->Size();
  ScreenBuffer frame(size);
  int cells = size.x * size.y;
  int changed = static_cast<int>(state.range(0));
  if (changed < 0 || changed > cells) changed = cells;
  t.terminal->Flush(frame, {0, 0}, CursorShape::Hidden);
  char c = 'a';
  size_t written = 0;
  for (auto _ : state) {
    c = c == 'a' ? 'b' : 'a';
    for (int i = 0; i < changed; ++i)
      frame.Set(i % size.x, i / size.x, Cell{c, 0x1E});
    t.terminal->Flush(frame, {0, 0}, CursorShape::Hidden);
    written += t.terminal->LastChanged();
  }
  state.counters["cells_written"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
  state.counters["screen_cells"] = cells;
}
BENCHMARK(BM_Flush)->Arg(0)->Arg(1)->Arg(80)->Arg(-1);

// Appends lines to a terminal view holding `range(0)` bytes; with `range(1)` its scroll range
// follows the longest line held (the protocol's), lines all of one length being its worst
// case: each line dropped is the longest, so the longest is counted again at every write.
void BM_TerminalAppend(benchmark::State& state) {
  TerminalView view({0, 0, 78, 10}, nullptr, nullptr, static_cast<size_t>(state.range(0)), 80,
                    state.range(1) != 0 ? LineWidthRule::AtLeast : LineWidthRule::Fixed);
  const std::string line = "34122 TTAA 5612/ 99012 00098 ///// ///// 92750 //// /////";
  for (auto _ : state)
    view.WriteLine(line);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerminalAppend)->ArgsProduct({{8192, 16384, 1 << 20}, {0, 1}});

// 100,000 lines written to the devices during one command: how many screen updates happen.
void BM_LongOperation(benchmark::State& state) {
  NullTerminal t;
  ScriptedEvents events;
  Application app(*t.terminal, events);
  Point d = app.GetDesktop().Size();
  auto* w = app.GetDesktop().Insert(std::make_unique<Window>(Rect(0, 0, d.x, d.y), "W", 1));
  ScrollBar* h = w->StandardScrollBar(false, true);
  ScrollBar* v = w->StandardScrollBar(true, true);
  auto* view = w->Insert(std::make_unique<TerminalView>(w->Extent().Shrunk(1, 1), h, v, 8192, 80));
  int updates = 0;
  for (auto _ : state) {
    int before = app.Updates();
    for (int i = 0; i < 100000; ++i)
      view->WriteLine("line " + std::to_string(i));
    updates += app.Updates() - before;
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["updates"] =
      benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LongOperation)->Unit(benchmark::kMillisecond);

// A whole update of a desktop with three text windows full of lines: every view draws into the
// cell buffer, then the screen writes what changed.
void BM_Redraw(benchmark::State& state) {
  NullTerminal t;
  ScriptedEvents events;
  Application app(*t.terminal, events);
  Point d = app.GetDesktop().Size();
  for (int n = 1; n <= 3; ++n) {
    auto* w = app.GetDesktop().Insert(
        std::make_unique<Window>(Rect(0, (n - 1) * d.y / 3, d.x, n * d.y / 3), "W", n));
    auto* view = w->Insert(
        std::make_unique<TerminalView>(w->Extent().Shrunk(1, 1), nullptr, nullptr, 8192, 80));
    for (int i = 0; i < 100; ++i)
      view->WriteLine("34122 TTAA 5612/ 99012 00098 ///// ///// 92750 //// ///// " +
                      std::to_string(i));
  }
  for (auto _ : state)
    app.Update();
}
BENCHMARK(BM_Redraw);

}  // namespace
}  // namespace zontal::tui
