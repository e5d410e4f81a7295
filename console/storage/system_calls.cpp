#include "console/storage/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace console {

namespace {

// open() takes its permissions as a variadic argument; the table's entry
// takes them always.
int openFile(const char* path, int flags, mode_t permissions) {
  return ::open(path, flags, permissions);
}

// Where the file system cannot refuse a name in the rename itself (EINVAL),
// a hard link takes the name exclusively and the temporary name goes: the
// same end state, with a moment of two names that the clean-up leaves alone.
int renameKeepingAnyTarget(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls{::fchmod,
                           ::write,
                           ::pwrite,
                           ::fsync,
                           ::fdatasync,
                           ::close,
                           ::rename,
                           ::fsync,
                           openFile,
                           ::flock,
                           ::read,
                           ::pread,
                           renameKeepingAnyTarget,
                           ::unlink};
  return calls;
}

}  // namespace console
