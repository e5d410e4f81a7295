// A seam through which tests make one system call of the data-file layer
// fail, as a failing disk would: a flush, a close or a rename failing after
// every byte was written is otherwise out of a test's reach. Only tests arm
// it; unarmed, which the programs never change, every call reaches the
// system. Not thread-safe, like the rest of the file layer.
#pragma once

namespace console {

// The system calls of the data-file layer that the seam can make fail.
enum class FileCall {
  Chmod,        // fchmod() of a new temporary file
  Write,        // write() of the bytes of a file
  FileFlush,    // fsync() of a file
  Close,        // close() of a file written to (the descriptor is released all the same)
  Rename,       // rename() of the finished temporary file over the target
  FolderFlush,  // fsync() of the folder after the rename
  Open,         // open() of a data file to read, or of the temporary file of a save
  Lock,         // flock() of the data folder
};

// The error number that, armed, ends the process with SIGKILL at that call
// instead of failing it: a kill at that very moment of a save.
inline constexpr int kKillAtCall = -9;

// Arms the seam: the `occurrence`-th call of `call` from now on (1 = the next
// one) fails with the error number `error` instead of doing its work. Replaces
// a failure armed before. Needs occurrence >= 1 and error != 0 (kKillAtCall
// kills instead).
void injectFileFailure(FileCall call, int occurrence, int error);

// Disarms the seam; every call reaches the system again.
void clearFileFailure();

// For the data-file layer, before each `call`: the error number that the
// armed seam gives this call (and the seam is disarmed), or 0 when the call
// is to go to the system.
int injectedFileFailure(FileCall call);

}  // namespace console
