/*
 * Shares static state between normal code, which prepares it, and a signal handler, which restores
 * the terminal from it. Modes must be saved before a crash for the handler to put them back.
 */
#include "console/terminal/crash_restore.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>

namespace console {

namespace {

// Kept in plain static storage: the handler reads them and may not allocate.
char gRestoreSequence[256];
std::size_t gRestoreLength = 0;
int gRestoreFd = -1;
struct termios gSavedModes;
bool gHaveSavedModes = false;

void restoreAfterCrash(int sig) {
  if (gRestoreFd >= 0) {
    if (gHaveSavedModes) tcsetattr(gRestoreFd, TCSANOW, &gSavedModes);
    ssize_t ignored = ::write(gRestoreFd, gRestoreSequence, gRestoreLength);
    (void)ignored;
  }
  // Resetting the default action first makes the raised signal end the process instead of entering
  // this handler again.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void saveTerminalModes(int fd) {
  if (tcgetattr(fd, &gSavedModes) == 0) gHaveSavedModes = true;
}

void armCrashRestore(int fd, std::string_view sequence) {
  // At most 255 bytes fit; a refused sequence leaves any earlier arming unchanged.
  if (sequence.size() >= sizeof gRestoreSequence) return;
  std::memcpy(gRestoreSequence, sequence.data(), sequence.size());
  gRestoreLength = sequence.size();
  gRestoreFd = fd;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_DFL) std::signal(sig, restoreAfterCrash);
  }
}

// The handlers stay installed, but a negative descriptor makes them skip the restore.
void disarmCrashRestore() { gRestoreFd = -1; }

}  // namespace console
