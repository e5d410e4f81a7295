// The run-time error report: how a failure is told to the user.
#pragma once

#include "console/console.h"
#include "console/text/exit_status.h"
#include "console/text/run_time_error.h"

namespace console {

// Shows the report of `error` at the cursor (a line break, the French message
// and where it arose, an empty row, "Appuyez sur une touche pour retourner au
// système"), lets 0.3 s pass (a key typed in the moment of the failure is
// not taken for the answer), discards the keys typed until then, waits for
// one key, breaks the line and closes every file: complete appended lines
// stay, and a file being rewritten keeps its old contents. The caller then goes on: inside a menu
// action the run comes back to the main screen; at start-up it ends.
void reportFatalError(Console& con, const RunTimeError& error);

// The break report: "*Rupture*" at the cursor, then as reportFatalError from
// its empty row on.
void reportBreak(Console& con);

}  // namespace console
