#include "console/terminal/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/text/signals.h"

namespace console {

namespace {

// The self-pipe: a byte written for every signal noted, and for every change
// of the terminal's size, so that a wait blocked on the terminal and on this
// pipe wakes for them without any timeout, even for a signal that came just
// before the wait began.
int wakeRead = -1;
int wakeWrite = -1;

void wake() {
  const int saved = errno;
  if (wakeWrite >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost.
    [[maybe_unused]] ssize_t written = ::write(wakeWrite, &byte, 1);
  }
  errno = saved;
}

void noteSignal(int sig) {
  detail::pendingSignalNumber = sig;
  wake();
}

void openWakePipe() {
  if (wakeRead >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

// Every signal whose default action ends the process and that may be caught,
// the crash signals left out: a crash cannot go on to a next check.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

}  // namespace

void noteResize(int) { wake(); }

void installEndingSignals() {
  openWakePipe();
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked wait must wake up
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction resize {};
  resize.sa_handler = noteResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

int signalWakeDescriptor() { return wakeRead; }

bool drainSignalWakes() {
  if (wakeRead < 0) return false;
  bool drained = false;
  char bytes[64];
  while (::read(wakeRead, bytes, sizeof bytes) > 0) drained = true;
  return drained;
}

}  // namespace console
