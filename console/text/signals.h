// The signals that end a run: each is only noted when it arrives, and the
// program acts on it at its next check (a wait for a key, a pause, a long run
// of screen output, a printed line, an interrupted system call), where the
// terminal can still be restored and the data files left whole. The noting
// handler is installed by console/terminal/ending_signals.h; here is only
// the note itself, which every layer may read without a system call.
#pragma once

#include <csignal>

namespace console {

namespace detail {
extern volatile std::sig_atomic_t pendingSignalNumber;
}  // namespace detail

// The signal noted and not yet acted on, 0 when there is none. Cheap enough
// for every change of the screen.
inline int pendingSignal() { return detail::pendingSignalNumber; }

// Acts on a noted signal, forgetting it: throws BreakRequested for SIGINT and
// TerminationRequested(n) for any other signal n. Nothing when none is noted.
void actOnPendingSignal();

// Notes `sig` as the handler does; tests use it to make a signal arrive at a
// chosen moment of a headless run. 0 forgets the noted signal.
void notePendingSignal(int sig);

}  // namespace console
