// The handler that notes the signals ending a run (console/text/signals.h),
// installed once the terminal is taken, so that a blocked wait wakes up and
// the program acts on the signal where the screen can still be restored.
#pragma once

namespace console {

// Installs the noting handler, without SA_RESTART so that a blocked wait
// wakes up, for SIGINT and for every signal whose default action ends the
// process, except SIGKILL and SIGSTOP (which cannot be caught) and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS: the
// terminal device restores the screen and lets them end the run): SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ, SIGSTKFLT, SIGIO, SIGPWR and the real-time signals. SIGPIPE is
// ignored: a broken pipe then shows as the write error it is.
// Also opens the self-pipe below and notes SIGWINCH (a change of the
// terminal's size) there, restarting what it interrupts.
void installEndingSignals();

// The read end of the self-pipe: the handler writes a byte there for every
// signal it notes and for every SIGWINCH, so that a wait polling it beside
// the terminal wakes for them with no timeout, even for a signal that came
// just before the wait. -1 before installEndingSignals (or when no pipe
// could be made: the waits then wake for signals as poll's interruption).
int signalWakeDescriptor();

// The SIGWINCH handler, for whoever takes that signal (the terminal device
// does, so that ncurses installs none of its own): it writes a wake-up to the
// self-pipe, once the pipe is open, so that a resize signalled while the
// program is not yet waiting still wakes the next wait.
void noteResize(int);

// Empties the self-pipe; true when it held a wake-up. Never blocks.
bool drainSignalWakes();

}  // namespace console
