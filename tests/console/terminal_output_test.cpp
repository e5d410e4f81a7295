// The real terminal path on a pseudo-terminal while the program writes a long
// run of output without waiting: the screen is still shown, at a bounded
// rate, and Ctrl+C is still heard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "console/console.h"
#include "console/terminal/tty_terminal.h"
#include "tests/support/vt_screen.h"

namespace {

double threadCpuMs() {
  struct timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class LongOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    terminal = console::TtyTerminal::openTty(slave, slave, "xterm-256color");
    con = std::make_unique<console::Console>(*terminal);
    // The terminal side reads everything at once, as a terminal would, so
    // that the program never blocks on a full pseudo-terminal.
    reader = std::thread([this] {
      char buffer[8192];
      while (!stop) {
        struct pollfd in {
          master, POLLIN, 0
        };
        if (::poll(&in, 1, 20) <= 0) continue;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    });
  }
  void TearDown() override {
    con.reset();
    if (terminal) terminal->close();
    terminal.reset();
    stop = true;
    if (reader.joinable()) reader.join();
    close(master);
    close(slave);
  }
  // Writes numbered lines through the scrolling text window, with no wait,
  // for `cpuMs` of this thread's running time; returns the lines written.
  int writeLinesFor(double cpuMs) {
    con->screen.resetTextWindow();
    double start = threadCpuMs();
    int line = 0;
    while (threadCpuMs() - start < cpuMs) {
      con->screen.write("ligne " + std::to_string(++line) + std::string(60, '.'));
      con->screen.newLine();
    }
    return line;
  }

  int master = -1;
  int slave = -1;
  std::unique_ptr<console::TtyTerminal> terminal;
  std::unique_ptr<console::Console> con;
  std::thread reader;
  std::atomic<bool> stop{false};
  vt::VtScreen shown;
};

TEST_F(LongOutput, IsShownWhileItRunsAtABoundedRate) {
  const double cpuMs = 400;
  double start = threadCpuMs();
  int lines = writeLinesFor(cpuMs);
  double spent = threadCpuMs() - start;
  std::int64_t frames = terminal->framesShown();
  // A frame once the oldest change not yet shown is 20 ms of running time old:
  // never more often, and the output is seen while it runs.
  EXPECT_LE(frames, static_cast<std::int64_t>(spent / 20) + 1) << lines << " lines";
  EXPECT_GE(frames, 3) << lines << " lines in " << spent << " ms";
}

TEST_F(LongOutput, CtrlCIsHeardWithoutAWait) {
  ASSERT_EQ(write(master, "\x03", 1), 1);
  // Long enough for several frames, each of which looks at the keyboard.
  EXPECT_THROW(writeLinesFor(2000), console::BreakRequested);
}

}  // namespace
