// The console: every outside effect of a program goes through these objects.
#pragma once

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/record_file.h"
#include "console/screen.h"
#include "console/speaker.h"
#include "console/terminal.h"

namespace console {

struct Console {
  // The console of a run on `t` (headless or real), which must outlive it,
  // with its data files in `dataDirectory`.
  explicit Console(Terminal& t, std::filesystem::path dataDirectory = ".")
      : terminal(t), screen(t), keyboard(t), speaker(t), clock(t), files(std::move(dataDirectory)) {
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
  RecordFiles files;
};

}  // namespace console
