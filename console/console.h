// The console: every outside effect of a program goes through these objects.
#pragma once

#include "console/printer/printer.h"
#include "console/storage/record_file.h"
#include "console/terminal/clock.h"
#include "console/terminal/keyboard.h"
#include "console/terminal/screen.h"
#include "console/terminal/speaker.h"
#include "console/terminal/terminal.h"
#include "console/text/run_time_error.h"

namespace console {

struct Console {
  // The console of a run on terminal `t` (console/terminal/terminal.h), which
  // must outlive it, with its data files in `dataDirectory`. The printer's
  // destination is the one `printerSetting` chooses (see
  // console/printer/printer.h): null, for a run that was given none, is the
  // default file in the data directory. The console reads no environment;
  // the program that prints hands it the user's setting.
  explicit Console(Terminal& t, std::filesystem::path dataDirectory = ".",
                   const char* printerSetting = nullptr)
      : terminal(t),
        screen(t),
        keyboard(t),
        speaker(t),
        clock(t),
        files(std::move(dataDirectory)),
        printer(files.directory(), printerSetting) {
    terminal.attachScreen(&screen);
    printer.showWaitsOn(screen, terminal);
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
  Printer printer;
};

}  // namespace console
