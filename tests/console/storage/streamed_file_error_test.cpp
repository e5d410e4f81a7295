// A data file whose reading fails: the streamed reading ends with the
// error, closes the file, and never waits for the failure to pass.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console/storage/streamed_file.h"
#include "console/text/run_time_error.h"

namespace console {
namespace {

// What the child reading the file ended with: its exit status, or the
// signal that stopped it.
struct ChildEnd {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// Reads `path` through a StreamedFile in a child process, which an alarm
// stops after two seconds: a reading that tries a failing call again for
// ever ends as SIGALRM rather than hanging the test. Exits 0 for a
// FileAccessError whose place is "cb5.dat" with the file closed, 2 for
// another error, 3 for a reading that ended without one.
ChildEnd readInAChild(const char* path) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(2);
    StreamedFile file;
    try {
      file.open(path, "cb5.dat");
      while (file.peek() != -1) file.take();
    } catch (const RunTimeError& e) {
      ::_exit(e.code == ErrorCode::FileAccessError && e.place == "cb5.dat" && !file.isOpen() ? 0
                                                                                             : 2);
    }
    ::_exit(3);
  }
  ChildEnd end;
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return end;
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// /proc/self/mem is a regular file whose reading at offset 0 fails with an
// input/output error (EIO).
TEST(StreamedFileError, AnInputOutputErrorEndsTheReadingAsAFileError) {
  const ChildEnd end = readInAChild("/proc/self/mem");
  EXPECT_NE(end.signal, SIGALRM) << "the reading tried the failing call again for ever";
  EXPECT_TRUE(end.exited) << "signal " << end.signal;
  EXPECT_EQ(end.status, 0) << "2: another error; 3: read to an end without an error";
}

}  // namespace
}  // namespace console
