/*
 * Opens a file for reading, records its kind and size once, then serves reads by offset that leave
 * no position to track. The caller checks isRegularFile() after open, since a FIFO or device opens
 * successfully too.
 */
#include "console/storage/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/storage/durable_file.h"
#include "console/storage/system_calls.h"

namespace console {

int ReadOnlyFile::open(const std::filesystem::path& path) {
  close();
  // O_NONBLOCK: a FIFO opens at once, to be refused, rather than wait for a writer.
  const int descriptor =
      durable::openRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (descriptor < 0) return errno;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Kept before the close, which may overwrite errno.
    const int error = errno;
    systemCalls().close(descriptor);
    return error;
  }
  // Set only once both calls have succeeded, so a failed open leaves the object closed, with size
  // 0.
  descriptor_ = descriptor;
  regular_ = S_ISREG(status.st_mode);
  size_ = status.st_size;
  return 0;
}

ssize_t ReadOnlyFile::readAt(char* into, std::size_t size, off_t offset) const {
  for (;;) {
    const ssize_t got = systemCalls().readAt(descriptor_, into, size, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

void ReadOnlyFile::close() noexcept {
  if (descriptor_ >= 0) systemCalls().close(descriptor_);
  descriptor_ = -1;
  regular_ = false;
  size_ = 0;
}

}  // namespace console
