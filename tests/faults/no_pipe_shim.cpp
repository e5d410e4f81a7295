// Loaded with LD_PRELOAD into a program under test: every pipe2() fails with
// EMFILE, as in a process that has used up its descriptors. pipe() is left
// to the system: the sanitizers' runtime calls it to check that memory can
// be read, and the programs make their pipes with pipe2().
#include <errno.h>
#include <unistd.h>

extern "C" int pipe2(int[2], int) {
  errno = EMFILE;
  return -1;
}
