#include "tests/support/pty_console.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace testing_support {

PtyConsole::PtyConsole(const char* term) { openConsole(term); }

PtyConsole::~PtyConsole() {
  closeConsole();
  closeEnds();
}

bool PtyConsole::openConsole(const char* term) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  fcntl(master, F_SETFL, O_NONBLOCK);
  terminal = console::TtyTerminal::openTty(slave, slave, term);
  con = std::make_unique<console::Console>(*terminal);
  return true;
}

void PtyConsole::closeConsole() {
  con.reset();
  if (terminal) terminal->close();
  terminal.reset();
}

void PtyConsole::closeEnds() {
  // Each end is closed once: a test may have closed the terminal's end
  // already, to hang up, and marked it so.
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  master = -1;
  slave = -1;
}

std::string PtyConsole::drain() {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

}  // namespace testing_support
