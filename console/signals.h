// The signals that end a run: each is only noted when it arrives, and the
// program acts on it at its next check (a wait for a key, a pause, a long run
// of screen output, a printed line, an interrupted system call), where the
// terminal can still be restored and the data files left whole.
#pragma once

#include <csignal>

namespace console {

namespace detail {
extern volatile std::sig_atomic_t pendingSignalNumber;
}  // namespace detail

// Installs the noting handler, without SA_RESTART so that a blocked wait
// wakes up, for SIGINT and for every signal whose default action ends the
// process, except SIGKILL and SIGSTOP (which cannot be caught) and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS: the
// terminal device restores the screen and lets them end the run): SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ, SIGSTKFLT, SIGIO, SIGPWR and the real-time signals. SIGPIPE is
// ignored: a broken pipe then shows as the write error it is.
void installEndingSignals();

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
