/*
 * Keeps the one noted signal, a later one replacing it, until a check turns it into an exception.
 */
#include "console/text/signals.h"

#include <csignal>

#include "console/text/run_time_error.h"

namespace console {

namespace detail {
volatile std::sig_atomic_t pendingSignalNumber = 0;
}  // namespace detail

void actOnPendingSignal() {
  const int sig = detail::pendingSignalNumber;
  if (sig == 0) return;
  // Forgotten before the throw, so that a later check does not throw for it again.
  detail::pendingSignalNumber = 0;
  if (sig == SIGINT) throw BreakRequested();
  throw TerminationRequested(sig);
}

void notePendingSignal(int sig) { detail::pendingSignalNumber = sig; }

}  // namespace console
