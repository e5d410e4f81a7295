// The run-time errors of the program and the signals that end a run.
//
// No operation of the program recovers from a failure on its own: each one
// throws a RunTimeError, which travels up to the menu action it arose in (or,
// at start-up, to the top of the run), where the error report shows its
// French message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace console {

enum class ErrorCode {
  FileNotFound,
  InputPastEnd,
  DiskFull,
  AccessDenied,
  PathNotFound,
  TooManyFiles,
  FileAccessError,
  BadFileMode,
  BadFileNumber,
  DeviceUnavailable,
  DeviceTimeout,
  OutOfPaper,
  DeviceIOError,
  SubscriptOutOfRange,
  Overflow,
  DivisionByZero,
  IllegalFunctionCall,
  OutOfMemory,
};

// The French message of `code`, in UTF-8 (as every text literal of the sources).
std::string_view errorMessage(ErrorCode code);

// The fixed number of `code`, shown by the set-up utility's one-line report.
int errorNumber(ErrorCode code);

// What a refusal of the system (an errno value) means in the program's own
// terms: DiskFull for ENOSPC, AccessDenied for EACCES, and so on;
// FileAccessError for any error without a closer meaning.
ErrorCode codeForSystemError(int error);

// A failure of an operation. `place` says in French, in UTF-8 like every
// text of the sources, where it arose (for a file error at least the file
// name, for the printer its setting); it may be empty.
struct RunTimeError : std::runtime_error {
  RunTimeError(ErrorCode code, std::string place);
  ErrorCode code;
  std::string place;
};

// Runs `step` and returns what it returns. A RunTimeError it throws is thrown
// again with the same code and `place` instead of its own: for a step that
// knows nothing of where its input came from. `place` is a text, or a
// callable giving it, asked for only on a failure.
template <typename Step, typename Place>
decltype(auto) placingErrorsAt(Place&& place, Step&& step) {
  try {
    return step();
  } catch (const RunTimeError& e) {
    if constexpr (std::is_invocable_v<Place>) {
      throw RunTimeError(e.code, std::string(place()));
    } else {
      throw RunTimeError(e.code, std::string(place));
    }
  }
}

// Ctrl+C (standing for Ctrl+Break) or SIGINT: ends the run with the break report.
struct BreakRequested : std::runtime_error {
  BreakRequested() : std::runtime_error("break") {}
};

// SIGTERM or SIGHUP: ends the run at once, terminal restored and files closed.
struct TerminationRequested : std::runtime_error {
  explicit TerminationRequested(int sig) : std::runtime_error("terminated"), signalNumber(sig) {}
  int signalNumber;
};

// A wait for a key on a terminal that has no key left to give and never
// will: one with no keyboard, or whose keys were all given.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the program waits for a key that was never queued") {}
};

}  // namespace console
