// The run-time error report: how a failure is told to the user.
#pragma once

#include "console/console.h"
#include "console/text/exit_status.h"
#include "console/text/run_time_error.h"

namespace console {

// Where the report's key takes the user, which its last line says: back to
// the main screen after a failed menu action, out of the program when the
// run ends with the report (at start-up, after a break).
enum class AfterReport { BackToMenu, EndOfRun };

// Shows the report of `error` at the cursor (a line break, the French message
// and where it arose, an empty row, "Appuyez sur une touche pour retourner au
// menu principal" or, for EndOfRun, "... au système"), lets 0.3 s pass (a key
// typed in the moment of the failure is not taken for the answer), discards
// the keys typed until then, waits for one key, breaks the line and closes
// every file: complete appended lines stay, and a file being rewritten keeps
// its old contents. The caller then goes where the last line said.
void reportFatalError(Console& con, const RunTimeError& error, AfterReport after);

// The break report: "*Rupture*" at the cursor, then as reportFatalError from
// its empty row on, the run ending.
void reportBreak(Console& con);

}  // namespace console
