// One bank-book action run headless in a process of its own, so that the
// memory benchmark (bench/book_memory_bench.cpp) reads the peak resident
// memory of that action alone from the system's accounting of the child:
//   book_footprint table DIR      the monthly table of month 5
//   book_footprint closing DIR    the monthly table of month 5, then its closing
//   book_footprint general DIR    the general closing over ttg.dat, confirmed
//   book_footprint bulletin DIR   the monthly bulletin of month 5 on /dev/null
// Exit status 0 when the action ran to its end, 1 otherwise.
#include <cstdio>
#include <exception>
#include <string_view>

#include "console/console.h"
#include "shell/application.h"
#include "tests/support/scripted_terminal.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view action = argv[1];
  try {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, argv[2], "/dev/null");
    tresovia::Application app(con);
    if (action == "table" || action == "closing") {
      terminal.type(" ");
      terminal.typeLine("5");
      terminal.type(" ");
      app.showEntryTableHeader();
      app.showMonthTable();
      if (action == "closing") {
        terminal.type(" ");
        app.closeMonth();
      }
    } else if (action == "general") {
      terminal.type(" ");
      terminal.typeLine("o");
      terminal.type(" ");
      app.generalClosing();
    } else if (action == "bulletin") {
      terminal.typeLine("1");
      terminal.typeLine("5");
      terminal.type(" ");
      app.chooseBulletin();
    } else {
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "book_footprint: %s\n", e.what());
    return 1;
  }
  return 0;
}
