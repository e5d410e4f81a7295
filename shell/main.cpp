// tresovia: the bookkeeping program, on the terminal it is started in, with
// its data files in the current directory, which it holds for the whole run:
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

#include "console/console.h"
#include "console/data_folder_start.h"
#include "shell/program.h"

int main() {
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
