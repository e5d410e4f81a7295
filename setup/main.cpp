// tresovia_init: creates every data file of the bookkeeping program, with its
// initial contents, in the current directory.
//
// It takes no argument but --help (-h) and --version, answered on standard
// output with status 0; any other is refused in one line on standard error
// with status 2, before any file is replaced.
//
// On a terminal the progress is shown on the screen; when standard input or
// output is not a terminal (a script, a pipe) the same files are created and
// the progress goes to standard output as plain lines, a failure to standard
// error, without the pauses.
//
// The program holds its data folder for the whole run: when another TRESOVIA
// program holds it, it says so in one line on standard error, changes
// nothing and ends with status 3. It first finishes or undoes a save that
// a kill interrupted (status 4 and one line when that cannot be done).
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "console/console.h"
#include "console/program_start.h"
#include "console/terminal/off_screen_terminal.h"
#include "console/terminal/tty_terminal.h"
#include "setup/data_files_setup.h"
#include "setup/usage.h"

namespace {

int runOnTerminal(console::Terminal& terminal) {
  int status = 0;
  try {
    console::Console con(terminal);
    status = setup::runOnScreen(con);
  } catch (const std::exception& e) {
    terminal.close();
    return console::endWithInternalError("tresovia_init", e, std::cerr);
  }
  terminal.close();
  return status;
}

int runWithoutTerminal() {
  console::OffScreenTerminal offScreen;
  console::Console con(offScreen);
  return setup::runWithPlainLines(con, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  const console::ProgramStart start =
      console::startProgram({"tresovia_init", setup::usageText()}, argc, argv,
                            console::FolderAtStart::Repaired, std::cout, std::cerr);
  if (start.endStatus) return *start.endStatus;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::unique_ptr<console::TtyTerminal> terminal;
    try {
      terminal = console::TtyTerminal::openStandardTerminal();
    } catch (const console::NoTerminal&) {
      // A terminal that cannot be used (unknown type) still gets its files.
      return runWithoutTerminal();
    }
    return runOnTerminal(*terminal);
  }
  return runWithoutTerminal();
}
