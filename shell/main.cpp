// tresovia: the bookkeeping program, on the terminal it is started in, with
// its data files in the current directory.
#include <cstdio>
#include <exception>
#include <memory>

#include "console/console.h"
#include "shell/program.h"

int main() {
  std::unique_ptr<console::Terminal> terminal;
  try {
    terminal = console::Terminal::openStandardTerminal();
  } catch (const console::NoTerminal& e) {
    std::fprintf(stderr, "tresovia : %s\n", e.what());
    return 2;
  }
  int status = 0;
  try {
    console::Console con(*terminal);
    status = tresovia::runProgram(con);
  } catch (const std::exception& e) {
    terminal->close();
    std::fprintf(stderr, "tresovia : erreur interne : %s\n", e.what());
    return 70;
  }
  terminal->close();
  return status;
}
