// Loaded with LD_PRELOAD into a program under test: every lseek() to a place
// counted from the start (SEEK_SET) on the descriptor named by
// REREAD_REFUSED_FD fails with EIO, as a medium that gave its bytes once and
// then fails may; lseek() to find the current place, and every other
// descriptor, go to the system. With REREAD_REFUSED_AS_DEVICE set, fstat()
// of that descriptor says a character device (a tape, a serial line), which
// tells its current place yet cannot be trusted to give its bytes twice.
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SeekCall = off_t (*)(int, off_t, int);
using StatusCall = int (*)(int, struct stat*);

int refusedDescriptor() {
  const char* named = std::getenv("REREAD_REFUSED_FD");
  return named != nullptr ? std::atoi(named) : -1;
}

bool refusedIsADevice() { return std::getenv("REREAD_REFUSED_AS_DEVICE") != nullptr; }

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

extern "C" int fstat(int fd, struct stat* status) {
  static const StatusCall real = reinterpret_cast<StatusCall>(::dlsym(RTLD_NEXT, "fstat"));
  static const int refused = refusedDescriptor();
  static const bool device = refusedIsADevice();
  const int result = real(fd, status);
  if (result == 0 && fd == refused && device)
    status->st_mode = (status->st_mode & ~static_cast<mode_t>(S_IFMT)) | S_IFCHR;
  return result;
}
