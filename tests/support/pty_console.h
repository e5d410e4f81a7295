// The program's console on one end of a new pseudo-terminal of 80 columns and
// 25 rows, the size of the program's screen; the test reads the other end,
// the terminal's, without waiting, and types there.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/terminal/tty_terminal.h"

namespace testing_support {

struct PtyConsole {
  PtyConsole() = default;
  // Opens at once (see openConsole); `con` stays null when it could not.
  explicit PtyConsole(const char* term);
  ~PtyConsole();
  PtyConsole(const PtyConsole&) = delete;
  PtyConsole& operator=(const PtyConsole&) = delete;

  // Opens the pseudo-terminal, the console on it as terminal type `term`,
  // the terminal's side reading without waiting; false, with nothing open,
  // when no pseudo-terminal could be had.
  bool openConsole(const char* term);
  // Ends the console and closes its terminal; the pseudo-terminal stays.
  void closeConsole();
  // Closes both ends of the pseudo-terminal that are still open.
  void closeEnds();
  // What the program sent to the terminal since the last call.
  std::string drain();

  int master = -1;
  int slave = -1;
  std::unique_ptr<console::TtyTerminal> terminal;
  std::unique_ptr<console::Console> con;
};

// A test on such a console, as an xterm-256color, opened before each test
// and closed after it, what was sent last read away before the ends close.
class PtyConsoleTest : public ::testing::Test, protected PtyConsole {
 protected:
  void SetUp() override { ASSERT_TRUE(openConsole("xterm-256color")); }
  void TearDown() override {
    closeConsole();
    drain();
    closeEnds();
  }
};

}  // namespace testing_support
