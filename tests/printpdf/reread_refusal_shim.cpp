// Loaded with LD_PRELOAD into a program under test: every lseek() to a place
// counted from the start (SEEK_SET) on the descriptor named by
// REREAD_REFUSED_FD fails with EIO, as a medium that gave its bytes once and
// then fails may; lseek() to find the current place, and every other
// descriptor, go to the system.
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SeekCall = off_t (*)(int, off_t, int);

int refusedDescriptor() {
  const char* named = std::getenv("REREAD_REFUSED_FD");
  return named != nullptr ? std::atoi(named) : -1;
}

}  // namespace

extern "C" off_t lseek(int fd, off_t offset, int whence) {
  static const SeekCall real = reinterpret_cast<SeekCall>(::dlsym(RTLD_NEXT, "lseek"));
  static const int refused = refusedDescriptor();
  if (fd == refused && whence == SEEK_SET) {
    errno = EIO;
    return -1;
  }
  return real(fd, offset, whence);
}
