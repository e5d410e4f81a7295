// Loaded with LD_PRELOAD into a program under test: every write() of at
// least one byte on the descriptor named by ZERO_WRITE_FD takes nothing and
// returns 0, as a device that accepts no more bytes but reports no error
// may. Every other write goes to the system.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

int refusingDescriptor() {
  const char* named = std::getenv("ZERO_WRITE_FD");
  return named != nullptr ? std::atoi(named) : -1;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const WriteCall real = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  static const int refusing = refusingDescriptor();
  if (fd == refusing && count > 0) return 0;
  return real(fd, bytes, count);
}
