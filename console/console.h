// The console: every outside effect of a program goes through these objects.
#pragma once

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/speaker.h"
#include "console/terminal.h"

namespace console {

struct Console {
  // The console of a run on `terminal` (headless or real), which must outlive it.
  explicit Console(Terminal& t) : terminal(t), screen(t), keyboard(t), speaker(t), clock(t) {
    terminal.attachScreen(&screen);
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { terminal.attachScreen(nullptr); }

  Terminal& terminal;
  Screen screen;
  Keyboard keyboard;
  Speaker speaker;
  Clock clock;
};

}  // namespace console
