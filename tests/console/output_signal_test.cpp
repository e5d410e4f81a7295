// A signal that ends the run, noted while the program writes to the screen
// without waiting, ends the run at the very next change of the screen: a
// long run of output never goes on past it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "console/console.h"
#include "console/terminal/tty_terminal.h"
#include "console/text/signals.h"

namespace {

class OutputSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    terminal = console::TtyTerminal::openTty(slave, slave, "xterm-256color");
    con = std::make_unique<console::Console>(*terminal);
  }
  void TearDown() override {
    console::notePendingSignal(0);
    con.reset();
    if (terminal) terminal->close();
    terminal.reset();
    close(master);
    close(slave);
  }
  int master = -1;
  int slave = -1;
  std::unique_ptr<console::TtyTerminal> terminal;
  std::unique_ptr<console::Console> con;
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
