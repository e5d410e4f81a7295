// A signal that ends the run, noted while the program writes to the screen
// without waiting, ends the run at the very next change of the screen: a
// long run of output never goes on past it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "console/console.h"
#include "console/terminal/tty_terminal.h"
#include "console/text/signals.h"
#include "tests/support/pty_console.h"

namespace {

class OutputSignal : public testing_support::PtyConsoleTest {
 protected:
  // The signal noted by a test is forgotten before the console ends; what the
  // terminal was sent last is left unread.
  void TearDown() override {
    console::notePendingSignal(0);
    closeConsole();
    closeEnds();
  }
};

TEST_F(OutputSignal, EndsTheRunAtTheNextChangeOfTheScreen) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    con->screen.write("avant");
    console::notePendingSignal(sig);
    try {
      con->screen.write("x");
      ADD_FAILURE() << "the change after signal " << sig << " went on";
    } catch (const console::TerminationRequested& e) {
      EXPECT_EQ(e.signalNumber, sig);
    }
    EXPECT_EQ(console::pendingSignal(), 0);
  }
  console::notePendingSignal(SIGINT);
  EXPECT_THROW(con->screen.write("x"), console::BreakRequested);
}

}  // namespace
