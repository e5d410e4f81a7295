// tresovia: the bookkeeping program, on the terminal it is started in, with
// its data files in the current directory, which it holds for the whole run.
// It takes no argument but --help (-h) and --version, answered on standard
// output with status 0; any other is refused in one line on standard error
// with status 2. Either way nothing else is done: no file is touched and the
// terminal is left alone. Run, the program holds its folder:
// when another TRESOVIA program holds it, it says so in one line on standard
// error, changes nothing and ends with status 3. It first finishes or undoes
// a save that a kill interrupted (status 4 and one line when that cannot be
// done).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "console/command_line.h"
#include "console/console.h"
#include "console/storage/data_folder_start.h"
#include "shell/program.h"
#include "shell/usage.h"

int main(int argc, char* argv[]) {
  // First of all: a request for help, or a mistyped argument, must not take
  // the folder's lock, finish an interrupted save or set up the terminal.
  const console::CommandLineRequest request = console::readCommandLine("tresovia", argc, argv);
  if (std::optional<int> answered = console::answerWithoutRunning(
          request, "tresovia", tresovia::usageText(), std::cout, std::cerr)) {
    return *answered;
  }
  // Before the terminal is set up, so a refusal leaves the terminal as it
  // was and its one line stays readable after the program.
  int refusalStatus = 0;
  std::optional<console::DataFolderLock> lock =
      console::startInDataFolder(".", "tresovia", std::cerr, refusalStatus);
  if (!lock) return refusalStatus;
  std::unique_ptr<console::Terminal> terminal;
  try {
    terminal = console::Terminal::openStandardTerminal();
  } catch (const console::NoTerminal& e) {
    std::fprintf(stderr, "tresovia : %s\n", e.what());
    return 2;
  }
  int status = 0;
  try {
    console::Console con(*terminal, ".", std::getenv("TRESOVIA_PRINTER"));
    status = tresovia::runProgram(con);
  } catch (const std::exception& e) {
    terminal->close();
    std::fprintf(stderr, "tresovia : erreur interne : %s\n", e.what());
    return 70;
  }
  terminal->close();
  return status;
}
