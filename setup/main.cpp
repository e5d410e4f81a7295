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

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "console/command_line.h"
#include "console/console.h"
#include "console/storage/data_folder_start.h"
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
    std::fprintf(stderr, "tresovia_init : erreur interne : %s\n", e.what());
    return 70;
  }
  terminal.close();
  return status;
}

int runWithoutTerminal() {
  console::Terminal headless;
  console::Console con(headless);
  return setup::runWithPlainLines(con, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // First of all: `tresovia_init ~/compta` must not reset the current folder,
  // and a request for help must not take its lock nor touch its files.
  const console::CommandLineRequest request = console::readCommandLine("tresovia_init", argc, argv);
  if (std::optional<int> answered = console::answerWithoutRunning(
          request, "tresovia_init", setup::usageText(), std::cout, std::cerr)) {
    return *answered;
  }
  // Before the terminal is set up, so a refusal leaves the terminal as it
  // was and its one line stays readable after the program.
  int refusalStatus = 0;
  std::optional<console::DataFolderLock> lock =
      console::startInDataFolder(".", "tresovia_init", std::cerr, refusalStatus);
  if (!lock) return refusalStatus;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::unique_ptr<console::Terminal> terminal;
    try {
      terminal = console::Terminal::openStandardTerminal();
    } catch (const console::NoTerminal&) {
      // A terminal that cannot be used (unknown type) still gets its files.
      return runWithoutTerminal();
    }
    return runOnTerminal(*terminal);
  }
  return runWithoutTerminal();
}
