// Makes one system call of the data-file layer fail, as a failing disk would:
// a flush, a close or a rename failing after every byte was written is
// otherwise out of a test's reach. Arming it puts its own calls in the table
// of console/storage/system_calls.h; they let every call through to the
// system until the armed one. Test-only: no program links it. Not
// thread-safe, like the rest of the file layer.
#pragma once

namespace console {

// The system calls of the data-file layer that can be made to fail.
enum class FileCall {
  Chmod,        // fchmod() of a new temporary file, or of a backup folder
  Write,        // write() of the bytes of a file (or pwrite() of an append)
  FileFlush,    // fsync() of a file (or fdatasync() of an append)
  Close,        // close() of a file written to (the descriptor is released all the same)
  Rename,       // rename() of the finished temporary file over the target (or to a fresh name)
  FolderFlush,  // fsync() of the folder after the rename
  Open,         // open() of a data file to read, of the temporary file of a save, or of a backup
                // folder to set its mode
  Lock,         // flock() of the data folder, or of a finished output's temporary
  Read,         // read() of a file read whole, of a data file copied into a backup, of a scratch
                // file copied out, or pread() of a statement
  Remove,       // unlink() of a temporary file
};

// The error number that, armed, ends the process with SIGKILL at that call
// instead of failing it: a kill at that very moment of a save.
inline constexpr int kKillAtCall = -9;

// Arms the failure: the `occurrence`-th call of `call` from now on (1 = the
// next one) fails with the error number `error` instead of doing its work (a
// close releases its descriptor all the same). Replaces a failure armed
// before. Needs occurrence >= 1 and error != 0 (kKillAtCall kills instead).
void injectFileFailure(FileCall call, int occurrence, int error);

// Disarms it; every call reaches the system again.
void clearFileFailure();

// Counts one `call`: the error number that the armed failure gives it (and
// the failure is disarmed), or 0 when the call is to go to the system. The
// calls of the table ask it before each call; a test asks it to see that an
// armed failure was used up.
int injectedFileFailure(FileCall call);

}  // namespace console
