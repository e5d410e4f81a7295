/*
 * Keeps one pending failure in a process-wide slot: arming overwrites it, and matching calls count
 * it down until it fires once and empties the slot.
 */
#include "console/storage/file_fault_seam.h"

#include <signal.h>

namespace console {

namespace {

struct ArmedFailure {
  bool armed = false;
  FileCall call = FileCall::Write;
  int remaining = 0;  // calls of `call` still to let through, plus one
  int error = 0;
};

ArmedFailure& armedFailure() {
  static ArmedFailure failure;
  return failure;
}

}  // namespace

void injectFileFailure(FileCall call, int occurrence, int error) {
  armedFailure() = ArmedFailure{true, call, occurrence, error};
}

void clearFileFailure() { armedFailure() = ArmedFailure{}; }

int injectedFileFailure(FileCall call) {
  ArmedFailure& failure = armedFailure();
  if (!failure.armed || failure.call != call) return 0;
  // Armed with 2, the count drops to 1 and this call passes; the next drops it to 0 and fails.
  if (--failure.remaining > 0) return 0;
  int error = failure.error;
  // Clears the slot through the reference, so the error had to be copied first.
  failure = ArmedFailure{};
  if (error == kKillAtCall) ::raise(SIGKILL);
  return error;
}

}  // namespace console
