/*
 * Puts a counting wrapper in front of each entry of the system-call table, so that a chosen call
 * can be made to fail. Arming fills one process-wide slot and, the first time, swaps the wrappers
 * into the table. Each wrapper asks injectedFileFailure first, then either returns -1 with errno
 * set or forwards to the saved original. The slot empties itself when it fires, so one arming
 * spoils one call and later calls pass through.
 */
#include "tests/support/file_fault_seam.h"

#include <signal.h>

#include <cerrno>

#include "console/storage/system_calls.h"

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

// The system's own calls, as the table held them before ours took their place.
const SystemCalls& systemsOwn() {
  static const SystemCalls calls = systemCalls();
  return calls;
}

// Sets errno to the armed error of `call` and says whether there is one.
bool failsNow(FileCall call) {
  const int error = injectedFileFailure(call);
  // errno is touched only on a failure, so a call that is let through reports the system's own
  // value.
  if (error != 0) errno = error;
  return error != 0;
}

int countedChangeMode(int descriptor, mode_t permissions) {
  return failsNow(FileCall::Chmod) ? -1 : systemsOwn().changeMode(descriptor, permissions);
}

ssize_t countedWrite(int descriptor, const void* bytes, size_t size) {
  return failsNow(FileCall::Write) ? -1 : systemsOwn().write(descriptor, bytes, size);
}

// Shares the Write count with countedWrite: armed for occurrence 2, a write followed by a
// positioned write fails at the second.
ssize_t countedWriteAt(int descriptor, const void* bytes, size_t size, off_t offset) {
  return failsNow(FileCall::Write) ? -1 : systemsOwn().writeAt(descriptor, bytes, size, offset);
}

int countedFlushFile(int descriptor) {
  return failsNow(FileCall::FileFlush) ? -1 : systemsOwn().flushFile(descriptor);
}

int countedFlushData(int descriptor) {
  return failsNow(FileCall::FileFlush) ? -1 : systemsOwn().flushData(descriptor);
}

int countedClose(int descriptor) {
  // Asked before the real close, so an armed kill strikes while the descriptor is still open. The
  // close then runs even when a failure is due, and errno is set after it because close may itself
  // change errno.
  const int error = injectedFileFailure(FileCall::Close);
  const int result = systemsOwn().close(descriptor);
  if (error == 0) return result;
  errno = error;
  return -1;
}

int countedRename(const char* from, const char* to) {
  return failsNow(FileCall::Rename) ? -1 : systemsOwn().rename(from, to);
}

int countedFlushFolder(int descriptor) {
  return failsNow(FileCall::FolderFlush) ? -1 : systemsOwn().flushFolder(descriptor);
}

int countedOpen(const char* path, int flags, mode_t permissions) {
  return failsNow(FileCall::Open) ? -1 : systemsOwn().open(path, flags, permissions);
}

int countedLock(int descriptor, int operation) {
  return failsNow(FileCall::Lock) ? -1 : systemsOwn().lock(descriptor, operation);
}

ssize_t countedRead(int descriptor, void* into, size_t size) {
  return failsNow(FileCall::Read) ? -1 : systemsOwn().read(descriptor, into, size);
}

ssize_t countedReadAt(int descriptor, void* into, size_t size, off_t offset) {
  return failsNow(FileCall::Read) ? -1 : systemsOwn().readAt(descriptor, into, size, offset);
}

int countedRenameNoReplace(const char* from, const char* to) {
  return failsNow(FileCall::Rename) ? -1 : systemsOwn().renameNoReplace(from, to);
}

int countedRemove(const char* path) {
  return failsNow(FileCall::Remove) ? -1 : systemsOwn().remove(path);
}

// Puts the counting calls in the table, once (they let every call through
// while nothing is armed).
void putCountingCallsInPlace() {
  static const bool inPlace = [] {
    // Called for its side effect: the first call copies the table. Were that copy taken after the
    // assignment below, it would hold the wrappers and each would call itself without end.
    systemsOwn();
    // Filled by position, so the order must match the members of SystemCalls. Several wrappers
    // have the same signature, and two of those swapped would still compile.
    systemCalls() = SystemCalls{countedChangeMode,
                                countedWrite,
                                countedWriteAt,
                                countedFlushFile,
                                countedFlushData,
                                countedClose,
                                countedRename,
                                countedFlushFolder,
                                countedOpen,
                                countedLock,
                                countedRead,
                                countedReadAt,
                                countedRenameNoReplace,
                                countedRemove};
    return true;
  }();
  (void)inPlace;
}

}  // namespace

void injectFileFailure(FileCall call, int occurrence, int error) {
  putCountingCallsInPlace();
  armedFailure() = ArmedFailure{true, call, occurrence, error};
}

// Empties the slot only; the wrappers stay in the table.
void clearFileFailure() { armedFailure() = ArmedFailure{}; }

int injectedFileFailure(FileCall call) {
  ArmedFailure& failure = armedFailure();
  if (!failure.armed || failure.call != call) return 0;
  // With occurrence 3, the first two matching calls lower the count to 2 and 1 and pass; the third
  // brings it to 0 and fails. Calls of another kind returned above and do not count.
  if (--failure.remaining > 0) return 0;
  int error = failure.error;
  // `failure` refers to the shared slot, so the error is copied out before this reset wipes it.
  failure = ArmedFailure{};
  if (error == kKillAtCall) ::raise(SIGKILL);
  return error;
}

}  // namespace console
