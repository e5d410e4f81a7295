/*
 * Runs a program on a pseudo-terminal of its own and plays its user: sends keys, reads what it
 * prints and waits for a state. Output is taken in by readSome alone, which appends it to output_
 * and feeds it to screen_, so the screen moves on only while a caller reads or waits. The waits
 * share one pattern: test the condition, then read until the deadline on the steady clock. Once
 * waitForExit has collected the child, ended_ stops later signals to its process number.
 */
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace vt {

namespace {

std::int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                       const std::string& term, int rows, int columns)
    : screen_(rows, columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // Everything the child needs is prepared before the fork.
  std::vector<char*> args;
  // These pointers lead into argv's own strings, which stay alive until the child has called
  // execv.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::string dirText = dir.string();
  // The modes of a fresh pseudo-terminal, given to this one, kept to be
  // compared with what the program leaves.
  int freshMaster = -1;
  int freshSlave = -1;
  if (openpty(&freshMaster, &freshSlave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(freshSlave, &initialModes_);
  close(freshSlave);
  close(freshMaster);
  // Taken before the fork, so the time measured includes starting the program.
  startMicros_ = steadyMicros();
  pid_ = forkpty(&master_, nullptr, &initialModes_, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The child leaves by _exit, so it neither runs the test's exit handlers nor flushes a copy of
    // its buffers. Status 126 means the folder could not be entered, 127 that the program could
    // not be started.
    if (chdir(dirText.c_str()) != 0) _exit(126);
    if (term.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", term.c_str(), 1);
    }
    // Programs may prefer these variables to the terminal's real size, so values inherited from
    // the test would hide the size set here.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    // execv does not search PATH, so argv[0] must be a path, and a relative one is taken from
    // `dir`.
    execv(args[0], args.data());
    _exit(127);
  }
  // readSome reads until nothing is left; with a blocking descriptor its last read would wait for
  // more output.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  // A child still running is killed and then waited for, so that it leaves no zombie behind.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
}

struct termios PtyProgram::modes() const {
  struct termios now {};
  // On Linux, asking the master side gives the modes of the terminal that the program has set.
  if (tcgetattr(master_, &now) != 0) throw std::runtime_error("tcgetattr failed");
  return now;
}

void PtyProgram::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) {
      struct pollfd out {
        master_, POLLOUT, 0
      };
      // A full input queue is given a second to drain before each new try. Bytes already taken
      // were removed from the front, so none is sent twice.
      if (::poll(&out, 1, 1000) <= 0) throw std::runtime_error("the terminal takes no keys");
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t PtyProgram::readSome(int timeoutMs) {
  struct pollfd in {
    master_, POLLIN, 0
  };
  // A return of 0 means that the time ran out or that there was nothing to read, as after the
  // program has gone.
  if (::poll(&in, 1, timeoutMs) <= 0) return 0;
  std::size_t total = 0;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;  // nothing more now, or the program has gone (EIO)
    std::string_view got(buffer, static_cast<std::size_t>(n));
    output_.append(got);
    screen_.feed(got);
    total += static_cast<std::size_t>(n);
  }
  return total;
}

void PtyProgram::resize(int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
  // The kernel signals only a real change of size; this also reaches the program when the size
  // stays the same.
  if (!ended_) kill(pid_, SIGWINCH);
}

bool PtyProgram::waitUntil(const std::function<bool(const VtScreen&)>& holds, int timeoutMs) {
  std::int64_t deadline = steadyMicros() + timeoutMs * 1000LL;
  // Tested before the deadline, so a condition that already holds succeeds even with a timeout of
  // 0, and the last bytes read are still judged.
  while (!holds(screen_)) {
    std::int64_t left = deadline - steadyMicros();
    if (left <= 0) return false;
    // The 1 rounds up: with 300 microseconds left, a plain division would give 0 and the loop
    // would spin.
    readSome(static_cast<int>(left / 1000) + 1);
  }
  return true;
}

bool PtyProgram::waitForText(std::string_view text, int timeoutMs) {
  return waitUntil([text](const VtScreen& screen) { return screen.shows(text); }, timeoutMs);
}

bool PtyProgram::waitForFramesEnded(int count, int timeoutMs) {
  std::int64_t deadline = steadyMicros() + timeoutMs * 1000LL;
  // `count` is compared with the screen's own total, not with frames ended since this call.
  while (screen_.framesEnded() < count) {
    std::int64_t left = deadline - steadyMicros();
    if (left <= 0) return false;
    readSome(static_cast<int>(left / 1000) + 1);
  }
  return true;
}

int PtyProgram::waitForExit(int timeoutMs) {
  std::int64_t deadline = steadyMicros() + timeoutMs * 1000LL;
  while (!ended_) {
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      break;
    }
    std::int64_t left = deadline - steadyMicros();
    if (left <= 0) return -1;
    // Output still to read keeps the program from blocking on a full terminal.
    if (readSome(static_cast<int>(std::min<std::int64_t>(left / 1000 + 1, 20))) == 0) {
      struct pollfd none {};
      ::poll(&none, 0, 5);
    }
  }
  // Collects what the program printed just before it ended. The value returned is the raw status
  // of waitpid, to be taken apart with WIFEXITED and the like; -1 means it did not end in time.
  readSome(0);
  return status_;
}

std::int64_t PtyProgram::microsSinceStart() const { return steadyMicros() - startMicros_; }

}  // namespace vt
