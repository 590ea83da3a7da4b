// The interactive program from start to end: brings the modules up in their fixed order, works
// in TLG with the application on the terminal, and comes back to the start directory.
#pragma once

#include <functional>
#include <memory>

#include "tui/event.h"
#include "util/error_reporting.h"

namespace zontal {

// Puts an event source of its own in front of the terminal's (a test build's fault keys).
using EventFilter = std::function<std::unique_ptr<tui::EventSource>(tui::EventSource& terminal,
                                                                    ErrorReporter& errors)>;

// Runs the program with its command line; returns its exit code. Without `filter` the
// application reads the terminal's events as they come.
int RunProgram(int argc, char** argv, const EventFilter& filter = {});

}  // namespace zontal
