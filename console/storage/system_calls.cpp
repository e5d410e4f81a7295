#include "console/storage/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace console {

namespace {

// open() takes its permissions as a variadic argument; the table's entry
// takes them always.
int openFile(const char* path, int flags, mode_t permissions) {
  return ::open(path, flags, permissions);
}

}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls{::fchmod, ::write, ::pwrite, ::fsync, ::fdatasync, ::close,
                           ::rename, ::fsync, openFile, ::flock, ::read};
  return calls;
}

}  // namespace console
