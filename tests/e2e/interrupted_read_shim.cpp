// Loaded with LD_PRELOAD into a program under test: the first read() of
// each file whose name ends with INTERRUPTED_READ_SUFFIX fails with EINTR,
// as a read interrupted by a signal before any byte came does; every later
// read of it, and every other read, goes to the system.
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);

// The file open on `fd`, by device and inode, when its name ends with the
// suffix; {0, 0} otherwise.
std::pair<dev_t, ino_t> namedFile(int fd) {
  const char* suffix = std::getenv("INTERRUPTED_READ_SUFFIX");
  if (suffix == nullptr || suffix[0] == '\0') return {0, 0};
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char name[PATH_MAX];
  const ssize_t size = ::readlink(link, name, sizeof name - 1);
  if (size <= 0) return {0, 0};
  name[size] = '\0';
  const std::size_t length = std::strlen(suffix);
  if (static_cast<std::size_t>(size) < length ||
      std::strcmp(name + size - static_cast<ssize_t>(length), suffix) != 0)
    return {0, 0};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return {0, 0};
  return {status.st_dev, status.st_ino};
}

}  // namespace

extern "C" ssize_t read(int fd, void* into, size_t count) {
  static const ReadCall real = reinterpret_cast<ReadCall>(::dlsym(RTLD_NEXT, "read"));
  static std::set<std::pair<dev_t, ino_t>>* interrupted = new std::set<std::pair<dev_t, ino_t>>;
  const std::pair<dev_t, ino_t> file = namedFile(fd);
  if (file.second != 0 && interrupted->insert(file).second) {
    errno = EINTR;
    return -1;
  }
  return real(fd, into, count);
}
