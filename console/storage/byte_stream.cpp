/*
 * Reads, writes and repositions raw descriptors, repeating interrupted opens, reads and writes so
 * that callers see a result or a real error. To read a stream twice, a caller checks
 * canBeReadAgain, notes streamPosition and later passes it to rewindStream; bytes from a pipe can
 * go through openUnnamedScratch instead.
 */
#include "console/storage/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/storage/durable_file.h"
#include "console/storage/system_calls.h"

namespace console {

int openStreamToRead(const std::filesystem::path& path) {
  for (;;) {
    const int descriptor = systemCalls().open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
  }
}

void closeStream(int descriptor) noexcept {
  if (descriptor >= 0) systemCalls().close(descriptor);
}

ssize_t readFromStream(int descriptor, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = systemCalls().read(descriptor, into, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int writeToStream(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = systemCalls().write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    // A pipe may take only part: of 10 bytes with 4 written, the last 6 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool canBeReadAgain(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
         ::lseek(descriptor, 0, SEEK_CUR) >= 0;
}

off_t streamPosition(int descriptor) { return ::lseek(descriptor, 0, SEEK_CUR); }

bool rewindStream(int descriptor, off_t offset) {
  return ::lseek(descriptor, offset, SEEK_SET) == offset;
}

int openUnnamedScratch() {
  const char* variable = std::getenv("TMPDIR");
  const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  int descriptor = durable::openRetrying(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these three errors lead to the named fallback; others, such as EACCES or ENOSPC, reach
  // the caller with errno intact.
  if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return descriptor;
  // A file system without unnamed files: a name removed at once.
  std::string pattern = folder + "/tresovia-XXXXXX";
  // mkostemp writes the chosen name over the X's, so the removal must come after it and use the
  // same buffer.
  descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) systemCalls().remove(pattern.c_str());
  return descriptor;
}

}  // namespace console
