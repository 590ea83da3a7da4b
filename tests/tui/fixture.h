// A headless application for the framework's tests: a test screen, a script of events and a
// clock that moves only when told.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tui/application.h"
#include "tui/dialog.h"
#include "tui/menu.h"
#include "tui/window.h"
#include "util/cp866.h"

namespace zontal::tui {

class TuiTest : public ::testing::Test {
 protected:
  HeadlessScreen screen{{80, 25}};
  ScriptedEvents events;
  uint64_t now = 1000;
  std::unique_ptr<Application> app =
      std::make_unique<Application>(screen, events, [this] { return now; });

  // Screen row `y` as UTF-8 after a fresh update.
  std::string Row(int y) {
    app->Update();
    return screen.Line(y);
  }
  std::string Text() {
    app->Update();
    return screen.Text();
  }
  // Runs the event loop over the script; it must end with a quit.
  void RunScript() {
    events.Key(kbAltX);
    app->Run();
  }
  static std::string U(std::string_view cp866) { return Cp866ToUtf8(cp866, true); }
};

}  // namespace zontal::tui
