// A resize signal may come before the window holds its new size: after a
// wake-up by the signal, the waiting terminal looks at the size again
// shortly, and a size stored a little later, with no signal of its own, is
// still followed without a key.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/terminal/tty_terminal.h"
#include "tests/support/pty_console.h"

namespace {

using namespace std::chrono;

// The state letter and the count of voluntary switches (each a blocking
// wait) of the thread `tid` of this process.
struct ThreadState {
  char state = '?';
  long waits = -1;
};

ThreadState stateOf(pid_t tid) {
  ThreadState found;
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0 && line.size() > 7) found.state = line[7];
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      found.waits = std::stol(line.substr(line.find(':') + 1));
  }
  return found;
}

// The timeout argument, as the kernel shows it in hexadecimal, of the first
// wait in poll(2) with a timeout other than 0 that the thread `tid` of this
// process is seen in, within five seconds; "" when none was seen.
// Other timeouts than `passed` are looked for: "0xffffffff" is the wait
// without one.
std::string firstBlockingPollTimeout(pid_t tid, const std::string& passed = "") {
  constexpr const char* kPollCall = "7 ";  // poll's number on x86-64
  const auto deadline = steady_clock::now() + seconds(5);
  while (steady_clock::now() < deadline) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string number, fds, count, timeout;
    if (!(file >> number >> fds >> count >> timeout)) continue;
    if (number + " " == kPollCall && timeout != "0x0" && timeout != passed) return timeout;
    std::this_thread::yield();
  }
  return "";
}

class ResizeSettle : public testing_support::PtyConsoleTest {
 protected:
  void SetUp() override {
    setSize(80, 25);
    PtyConsoleTest::SetUp();
  }
  void setSize(unsigned short columns, unsigned short rows) {
    size.ws_col = columns;
    size.ws_row = rows;
  }
  // Stores a new size in the pseudo-terminal; no signal goes with it (no
  // process has it as its controlling terminal).
  void resize(unsigned short columns, unsigned short rows) {
    setSize(columns, rows);
    ioctl(master, TIOCSWINSZ, &size);
  }
  // Drains until `text` has been sent, or two seconds pass; whether it was.
  bool waitForOutput(const std::string& text) {
    std::string seen;
    const auto deadline = steady_clock::now() + seconds(2);
    while (seen.find(text) == std::string::npos && steady_clock::now() < deadline) {
      seen += drain();
      std::this_thread::yield();
    }
    return seen.find(text) != std::string::npos;
  }

  struct winsize size {};
};

TEST_F(ResizeSettle, ASizeStoredAfterTheSignalIsFollowedWithoutAKey) {
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  const pid_t waiter = ::getpid();  // the test's thread, which waits for the key
  bool blockedAfterTheSignal = false;
  bool smallShown = false;
  bool gridBack = false;
  std::thread user([&] {
    const auto deadline = steady_clock::now() + seconds(5);
    auto blocked = [&] { return stateOf(waiter).state == 'S'; };
    while (!blocked() && steady_clock::now() < deadline) std::this_thread::yield();
    // The signal, the size not yet changed: the waiter wakes, finds the old
    // size, and waits again.
    const long waitsBefore = stateOf(waiter).waits;
    ::kill(::getpid(), SIGWINCH);
    auto waitedAgain = [&] { return stateOf(waiter).waits > waitsBefore && blocked(); };
    while (!waitedAgain() && steady_clock::now() < deadline) std::this_thread::yield();
    blockedAfterTheSignal = waitedAgain();
    resize(60, 20);
    smallShown = waitForOutput("trop petit");
    resize(80, 25);
    gridBack = waitForOutput("ECRAN");
    ASSERT_EQ(write(master, "x", 1), 1);
  });
  const std::string key = con->keyboard.waitKey();
  user.join();
  // The wake-up is taken once: the wait blocks again rather than spin on it.
  EXPECT_TRUE(blockedAfterTheSignal) << "the wait never blocked again after the signal";
  EXPECT_TRUE(smallShown) << "the size stored after the signal was not looked at";
  EXPECT_TRUE(gridBack);
  EXPECT_EQ(key, "x");
}

// With no wake-up by a signal there is nothing to settle: the first wait for
// a key blocks until a key comes, with no timeout, rather than look at the
// window's size again 50 ms later.
TEST_F(ResizeSettle, WithoutASignalTheWaitForAKeyHasNoTimeout) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the poll call is read from /proc by its x86-64 number";
#endif
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  const pid_t waiter = ::getpid();  // the test's thread, which waits for the key
  std::string timeout;
  std::thread user([&] {
    timeout = firstBlockingPollTimeout(waiter);
    ASSERT_EQ(write(master, "x", 1), 1);
  });
  const std::string key = con->keyboard.waitKey();
  user.join();
  EXPECT_EQ(timeout, "0xffffffff") << "the first wait for a key was not one without a timeout";
  EXPECT_EQ(key, "x");
}

// A wake-up by the resize signal makes the next waits look at the size again
// after 50 ms each, until it has settled.
TEST_F(ResizeSettle, AfterTheSignalTheWaitLooksAgainAfterFiftyMilliseconds) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the poll call is read from /proc by its x86-64 number";
#endif
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  const pid_t waiter = ::getpid();
  std::string blocking;
  std::string settling;
  std::thread user([&] {
    blocking = firstBlockingPollTimeout(waiter);
    ::kill(::getpid(), SIGWINCH);
    settling = firstBlockingPollTimeout(waiter, "0xffffffff");
    ASSERT_EQ(write(master, "x", 1), 1);
  });
  const std::string key = con->keyboard.waitKey();
  user.join();
  EXPECT_EQ(blocking, "0xffffffff");
  EXPECT_EQ(settling, "0x32");  // 50
  EXPECT_EQ(key, "x");
}

}  // namespace
