// Giving the terminal back when the program crashes: the terminal modes saved
// at start and a restore sequence prepared while all is well, written by
// handlers of the crash signals, because a signal handler may only write
// bytes. One terminal per process; not thread-safe. Never throws.
#pragma once

#include <string_view>

namespace console {

// Saves the terminal modes of `fd` for a crash; nothing is saved when `fd` is
// no terminal. A normal end needs them not: endwin gives each terminal back
// the modes ncurses found on it.
void saveTerminalModes(int fd);

// Keeps `sequence` to be written to `fd` (after the saved modes are put back)
// when a crash signal arrives, and handles every crash signal still at its
// default action: the handler restores, then ends the process by the signal.
// Nothing when `sequence` is longer than the room kept for it.
void armCrashRestore(int fd, std::string_view sequence);

// A crash from now on writes nothing (the terminal was restored normally).
void disarmCrashRestore();

}  // namespace console
