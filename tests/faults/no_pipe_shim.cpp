// Loaded with LD_PRELOAD into a program under test: every pipe() and pipe2()
// fails with EMFILE, as in a process that has used up its descriptors.
// Nothing else changes.
#include <errno.h>
#include <unistd.h>

extern "C" int pipe(int[2]) {
  errno = EMFILE;
  return -1;
}

extern "C" int pipe2(int[2], int) {
  errno = EMFILE;
  return -1;
}
