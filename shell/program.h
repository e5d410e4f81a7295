// A whole run of the main program on a console, from start-up to the end.
#pragma once

#include "console/console.h"

namespace tresovia {

// Prepares the screen and the colours, shows the title screen, runs the main
// loop and clears the screen to light grey on black. A run-time error at
// start-up (the colour file) or a break ends the run through its report; one
// inside a menu action is reported and the run goes on (shell/application.h).
// Returns the exit status: 0 after an exit item, 1 after a report that ends
// the run, 128 + n after signal n (SIGTERM, SIGHUP).
// KeysExhausted (a terminal with no key left to give) goes through, for the
// caller to see.
int runProgram(console::Console& con);

}  // namespace tresovia
