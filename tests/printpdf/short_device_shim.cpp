// Loaded with LD_PRELOAD into a program under test: the descriptor named by
// SHORT_DEVICE_FD takes SHORT_DEVICE_BYTES bytes in all, then refuses every
// further byte with ENOSPC, as a device that fills up does. Every other
// write goes to the system.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

long fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : -1;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const WriteCall real = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  static const long device = fromEnvironment("SHORT_DEVICE_FD");
  static long left = fromEnvironment("SHORT_DEVICE_BYTES");
  if (fd != device || count == 0) return real(fd, bytes, count);
  if (left <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const size_t taken = count < static_cast<size_t>(left) ? count : static_cast<size_t>(left);
  const ssize_t written = real(fd, bytes, taken);
  if (written > 0) left -= written;
  return written;
}
