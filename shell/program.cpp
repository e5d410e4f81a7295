/*
 * Runs the application inside one try block and turns each way it can end into an exit status.
 * Run-time errors, lack of memory and breaks go through endWithReport, while a termination request
 * skips the report. These paths all abandon the open files before returning.
 */
#include "shell/program.h"

#include <new>

#include "console/fatal_error.h"
#include "console/text/exit_status.h"
#include "shell/application.h"

namespace tresovia {

namespace {

// A null error means a break. A second break during the report just cuts it short and the status
// stays kExitAfterReport, but a termination request replaces it with the signal's status.
int endWithReport(console::Console& con, const console::RunTimeError* error) {
  // The report waits for a key, during which the user may break or the
  // system may end the program too.
  try {
    if (error != nullptr) {
      console::reportFatalError(con, *error, console::AfterReport::EndOfRun);
    } else {
      console::reportBreak(con);
    }
  } catch (const console::BreakRequested&) {
  } catch (const console::TerminationRequested& e) {
    con.files.abandonAll();
    return console::exitStatusForSignal(e.signalNumber);
  }
  con.files.abandonAll();
  return console::kExitAfterReport;
}

}  // namespace

int runProgram(console::Console& con) {
  try {
    con.screen.selectTextMode(std::nullopt, 25);
    con.screen.resetTextWindow();
    Application app(con);
    app.loadCurrentScheme();
    app.titleScreen();
    app.run();
    // The colours are set before clear, which fills with them, and present sends the result out
    // while the terminal is still open.
    con.screen.setColours(7, 0);
    con.screen.clear();
    con.terminal.present();
    return 0;
  } catch (const console::RunTimeError& e) {
    return endWithReport(con, &e);
  } catch (const std::bad_alloc&) {
    // Given an error code so that it can take the same report as other run-time errors.
    console::RunTimeError outOfMemory(console::ErrorCode::OutOfMemory, "");
    return endWithReport(con, &outOfMemory);
  } catch (const console::BreakRequested&) {
    return endWithReport(con, nullptr);
  } catch (const console::TerminationRequested& e) {
    con.files.abandonAll();
    // SIGTERM, signal 15, gives 143.
    return console::exitStatusForSignal(e.signalNumber);
  }
}

}  // namespace tresovia
