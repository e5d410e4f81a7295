// A fault injector loaded with LD_PRELOAD into a program under test.
//
// It counts the file system calls that change the data folder: opens with a
// write flag, writes, flushes, closes of descriptors opened for writing,
// renames, truncations, removals, directory creations, links and flushes of a
// directory opened inside the folder. Calls on any other path or descriptor
// (the test framework's own files, the report files) pass untouched and are
// not counted.
//
// Settings, read once from the environment:
//   FAULT_DIR     absolute path of the data folder (no counting without it)
//   FAULT_KIND    open, write, fsync, close, rename, truncate, unlink, mkdir,
//                 link, dirsync, or any (the default)
//   FAULT_AT      N: the fault strikes the N-th counted call of that kind;
//                 0 or unset only counts
//   FAULT_ACTION  kill (SIGKILL before the call), ENOSPC or EIO (the call is
//                 not made and fails with that error)
//   FAULT_REPORT  file that receives, when the program ends normally, one
//                 line "kind count" per kind
//   FAULT_TRACE   file that receives one line "number kind path" per counted
//                 call, as it happens (so it survives a kill)
//   FAULT_KILL_AFTER_US  n: SIGKILL n microseconds after the first counted
//                 call, wherever the program then is (a kill at a random
//                 moment of the save, between calls or inside one)
//
//   FAULT_RECORD  file that receives every counted call with what it
//                 changes, for the crash-state explorer (crash_states.h):
//                 one line per call, "open FD FLAGS L:PATH", "opendir FD
//                 L:PATH", "write FD OFFSET COUNT" followed by the COUNT
//                 bytes and a line end, "fsync FD", "close FD", "truncate FD
//                 LENGTH", "rename L:FROM L:TO", "unlink L:PATH", "rmdir
//                 L:PATH", "mkdir L:PATH"; paths absolute, L their length
//   FAULT_FLOCK_ERROR  ENOLCK, EACCES or EIO: every flock() fails so
//
// The report also gives "span_us", the microseconds from the first counted
// call to the end of the program, and "save_us", from the first counted call
// to the last one, so a caller can choose such moments.
//
// A close that fails still releases its descriptor, as close(2) always does
// on Linux; a fault that left it open would be one no system produces.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum Kind {
  KIND_OPEN,
  KIND_WRITE,
  KIND_FSYNC,
  KIND_CLOSE,
  KIND_RENAME,
  KIND_TRUNCATE,
  KIND_UNLINK,
  KIND_MKDIR,
  KIND_LINK,
  KIND_DIRSYNC,
  KIND_COUNT,
  KIND_ANY = KIND_COUNT
};

static const char* const kKindNames[KIND_COUNT] = {
    "open", "write", "fsync", "close", "rename", "truncate", "unlink", "mkdir", "link", "dirsync"};

// What the shim knows of a descriptor.
enum Tracked { UNTRACKED = 0, WRITE_FILE = 1, FOLDER_DIRECTORY = 2 };
#define MAX_TRACKED_FD 4096

static struct {
  int ready;
  char folder[4096];
  size_t folderLength;
  int kind;
  long at;
  int action;  // 0 kill, else the errno to fail with
  char report[4096];
  char trace[4096];
  char record[4096];
  int flockError;
  long total;
  long byKind[KIND_COUNT];
  long killAfterMicros;  // -1: no timed kill
  struct timespec firstCall;
  struct timespec lastCall;
  unsigned char fds[MAX_TRACKED_FD];
} shim;

#define REAL(name) ((__typeof__(&name))realFunction(#name))

// The next definition of `name` after this library: the C library's, or a
// sanitizer's that leads to it.
static void (*realFunction(const char* name))(void) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) abort();
  void (*function)(void) = NULL;
  memcpy(&function, &found, sizeof function);
  return function;
}

static void setUp(void) {
  if (shim.ready) return;
  shim.ready = 1;
  shim.kind = KIND_ANY;
  const char* folder = getenv("FAULT_DIR");
  if (folder && folder[0] == '/' && strlen(folder) < sizeof shim.folder) {
    strcpy(shim.folder, folder);
    shim.folderLength = strlen(shim.folder);
    while (shim.folderLength > 1 && shim.folder[shim.folderLength - 1] == '/')
      shim.folder[--shim.folderLength] = '\0';
  }
  const char* kind = getenv("FAULT_KIND");
  if (kind) {
    for (int k = 0; k < KIND_COUNT; ++k)
      if (strcmp(kind, kKindNames[k]) == 0) shim.kind = k;
  }
  const char* at = getenv("FAULT_AT");
  shim.at = at ? strtol(at, NULL, 10) : 0;
  const char* action = getenv("FAULT_ACTION");
  if (action && strcmp(action, "ENOSPC") == 0) shim.action = ENOSPC;
  if (action && strcmp(action, "EIO") == 0) shim.action = EIO;
  const char* killAfter = getenv("FAULT_KILL_AFTER_US");
  shim.killAfterMicros = killAfter ? strtol(killAfter, NULL, 10) : -1;
  const char* report = getenv("FAULT_REPORT");
  if (report && strlen(report) < sizeof shim.report) strcpy(shim.report, report);
  const char* trace = getenv("FAULT_TRACE");
  if (trace && strlen(trace) < sizeof shim.trace) strcpy(shim.trace, trace);
  const char* record = getenv("FAULT_RECORD");
  if (record && strlen(record) < sizeof shim.record) strcpy(shim.record, record);
  const char* flockError = getenv("FAULT_FLOCK_ERROR");
  if (flockError && strcmp(flockError, "ENOLCK") == 0) shim.flockError = ENOLCK;
  if (flockError && strcmp(flockError, "EACCES") == 0) shim.flockError = EACCES;
  if (flockError && strcmp(flockError, "EIO") == 0) shim.flockError = EIO;
}

// Removes "." components and doubled slashes from `path` in place.
static void tidy(char* path) {
  char* out = path;
  const char* in = path;
  while (*in) {
    if (in[0] == '/' && (in[1] == '/' || (in[1] == '.' && (in[2] == '/' || in[2] == '\0')))) {
      in += in[1] == '/' ? 1 : 2;
      continue;
    }
    *out++ = *in++;
  }
  *out = '\0';
  size_t length = strlen(path);
  while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
}

static char* dirPaths[MAX_TRACKED_FD];

static void absolutePath(int dirfd, const char* path, char* full, size_t size) {
  if (path[0] == '/') {
    snprintf(full, size, "%s", path);
  } else if (dirfd != AT_FDCWD && dirfd >= 0 && dirfd < MAX_TRACKED_FD && dirPaths[dirfd]) {
    snprintf(full, size, "%s/%s", dirPaths[dirfd], path);
  } else {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    snprintf(full, size, "%s/%s", cwd, path);
  }
  tidy(full);
}

// True when `path`, taken relative to `dirfd`, names the folder or a place inside it.
static int insideFolder(int dirfd, const char* path) {
  setUp();
  if (shim.folderLength == 0 || path == NULL) return 0;
  if (path[0] != '/' && dirfd != AT_FDCWD) {
    return dirfd >= 0 && dirfd < MAX_TRACKED_FD && shim.fds[dirfd] == FOLDER_DIRECTORY;
  }
  char full[8192];
  absolutePath(AT_FDCWD, path, full, sizeof full);
  if (strncmp(full, shim.folder, shim.folderLength) != 0) return 0;
  return full[shim.folderLength] == '\0' || full[shim.folderLength] == '/';
}

static int trackedAs(int fd) {
  setUp();
  return fd >= 0 && fd < MAX_TRACKED_FD ? shim.fds[fd] : UNTRACKED;
}

static void track(int fd, int how) {
  if (fd >= 0 && fd < MAX_TRACKED_FD) shim.fds[fd] = (unsigned char)how;
}

static void writeTrace(int kind, const char* where) {
  if (!shim.trace[0]) return;
  int fd = REAL(open)(shim.trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[8400];
  int length = snprintf(line, sizeof line, "%ld %s %s\n", shim.total, kKindNames[kind], where);
  if (length > 0)
    (void)!REAL(write)(fd, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
  REAL(close)(fd);
}

// Appends `length` bytes to the record file, whole.
static void appendToRecord(const char* bytes, size_t length) {
  if (!shim.record[0]) return;
  int fd = REAL(open)(shim.record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (length > 0) {
    ssize_t written = REAL(write)(fd, bytes, length);
    if (written <= 0) break;
    bytes += written;
    length -= (size_t)written;
  }
  REAL(close)(fd);
}

// The absolute, tidied form of `path` taken relative to `dirfd`.
static void absolutePath(int dirfd, const char* path, char* full, size_t size);

// One line of the record: `format` and its arguments, with "%P" unused:
// paths are passed already as "L:PATH" by recordPath.
static void recordLine(const char* format, ...) {
  if (!shim.record[0]) return;
  char line[20000];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length > 0 && (size_t)length < sizeof line) appendToRecord(line, (size_t)length);
}

// "L:PATH" of `path` relative to `dirfd`, in `out`.
static const char* recordPath(int dirfd, const char* path, char* out, size_t size) {
  char full[8192];
  absolutePath(dirfd, path, full, sizeof full);
  snprintf(out, size, "%zu:%s", strlen(full), full);
  return out;
}

static void recordWrite(int fd, const void* buffer, size_t count, long long offset) {
  if (!shim.record[0]) return;
  recordLine("write %d %lld %zu\n", fd, offset, count);
  appendToRecord((const char*)buffer, count);
  appendToRecord("\n", 1);
}

static void* killLater(void* unused) {
  (void)unused;
  struct timespec delay = {shim.killAfterMicros / 1000000, (shim.killAfterMicros % 1000000) * 1000};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
  kill(getpid(), SIGKILL);
  return NULL;
}

// Counts one call of `kind`; returns 0 when it is to be made, or the errno it
// must fail with. A kill does not return.
static int countCall(int kind, const char* where) {
  if (shim.total == 0) {
    clock_gettime(CLOCK_MONOTONIC, &shim.firstCall);
    if (shim.killAfterMicros >= 0) {
      pthread_t killer;
      if (pthread_create(&killer, NULL, killLater, NULL) == 0) pthread_detach(killer);
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &shim.lastCall);
  ++shim.total;
  long number = ++shim.byKind[kind];
  writeTrace(kind, where ? where : "");
  if (shim.at <= 0) return 0;
  long position = shim.kind == KIND_ANY ? shim.total : (shim.kind == kind ? number : 0);
  if (position != shim.at) return 0;
  if (shim.action == 0) raise(SIGKILL);
  return shim.action;
}

static const char* fdName(int fd) {
  static char name[64];
  snprintf(name, sizeof name, "fd %d", fd);
  return name;
}

static int isWriteFlags(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

// The common part of every open: counts a write opening inside the folder,
// and tracks what the new descriptor is.
static int openCommon(int dirfd, const char* path, int flags, mode_t mode) {
  int inside = insideFolder(dirfd, path);
  int writes = isWriteFlags(flags) && !(flags & O_DIRECTORY);
  if (inside && writes) {
    int error = countCall(KIND_OPEN, path);
    if (error) {
      errno = error;
      return -1;
    }
  }
  int fd = REAL(openat)(dirfd, path, flags, mode);
  if (fd >= 0) {
    int how = UNTRACKED;
    if (inside) {
      struct stat status;
      if ((flags & O_DIRECTORY) || (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)))
        how = FOLDER_DIRECTORY;
      else if (writes)
        how = WRITE_FILE;
    }
    track(fd, how);
    if (fd < MAX_TRACKED_FD) {
      free(dirPaths[fd]);
      dirPaths[fd] = NULL;
    }
    if (how != UNTRACKED) {
      char recorded[8300];
      recordPath(dirfd, path, recorded, sizeof recorded);
      if (how == FOLDER_DIRECTORY) {
        char full[8192];
        absolutePath(dirfd, path, full, sizeof full);
        if (fd < MAX_TRACKED_FD) dirPaths[fd] = strdup(full);
        recordLine("opendir %d %s\n", fd, recorded);
      } else {
        recordLine("open %d %d %s\n", fd, flags, recorded);
      }
    }
  }
  return fd;
}

static mode_t modeArgument(int flags, va_list arguments) {
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) return (mode_t)va_arg(arguments, int);
  return 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  return openCommon(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  return openCommon(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  return openCommon(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  return openCommon(dirfd, path, flags, mode);
}

int __open_2(const char* path, int flags) { return openCommon(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return openCommon(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char* path, int flags) { return openCommon(dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char* path, int flags) {
  return openCommon(dirfd, path, flags, 0);
}

int creat(const char* path, mode_t mode) {
  return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}
int creat64(const char* path, mode_t mode) {
  return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

// A call on a descriptor opened for writing inside the folder: counted, and
// failed when the fault strikes it.
#define ON_WRITE_FD(fd, kind)                   \
  do {                                          \
    if (trackedAs(fd) == WRITE_FILE) {          \
      int error_ = countCall(kind, fdName(fd)); \
      if (error_) {                             \
        errno = error_;                         \
        return -1;                              \
      }                                         \
    }                                           \
  } while (0)

// Records the bytes that a write at `offset` (-1: the current position) put
// in a tracked file.
static void recordWritten(int fd, const void* buffer, ssize_t written, long long offset) {
  if (written <= 0 || trackedAs(fd) != WRITE_FILE || !shim.record[0]) return;
  if (offset < 0) offset = (long long)lseek(fd, 0, SEEK_CUR) - written;
  recordWrite(fd, buffer, (size_t)written, offset);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  ON_WRITE_FD(fd, KIND_WRITE);
  ssize_t written = REAL(write)(fd, buffer, count);
  recordWritten(fd, buffer, written, -1);
  return written;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ON_WRITE_FD(fd, KIND_WRITE);
  ssize_t written = REAL(pwrite)(fd, buffer, count, offset);
  recordWritten(fd, buffer, written, offset);
  return written;
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
  ON_WRITE_FD(fd, KIND_WRITE);
  ssize_t written = REAL(pwrite64)(fd, buffer, count, offset);
  recordWritten(fd, buffer, written, offset);
  return written;
}

ssize_t writev(int fd, const struct iovec* vectors, int count) {
  ON_WRITE_FD(fd, KIND_WRITE);
  if (trackedAs(fd) == WRITE_FILE) recordLine("opaque %d\n", fd);
  return REAL(writev)(fd, vectors, count);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
  ON_WRITE_FD(out, KIND_WRITE);
  if (trackedAs(out) == WRITE_FILE) recordLine("opaque %d\n", out);
  return REAL(sendfile)(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) {
  ON_WRITE_FD(out, KIND_WRITE);
  if (trackedAs(out) == WRITE_FILE) recordLine("opaque %d\n", out);
  return REAL(sendfile64)(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count,
                        unsigned int flags) {
  ON_WRITE_FD(out, KIND_WRITE);
  if (trackedAs(out) == WRITE_FILE) recordLine("opaque %d\n", out);
  return REAL(copy_file_range)(in, inOffset, out, outOffset, count, flags);
}

static int flushCall(int fd, int (*real)(int)) {
  int how = trackedAs(fd);
  if (how != UNTRACKED) {
    int error = countCall(how == FOLDER_DIRECTORY ? KIND_DIRSYNC : KIND_FSYNC, fdName(fd));
    if (error) {
      errno = error;
      return -1;
    }
  }
  int result = real(fd);
  if (how != UNTRACKED && result == 0) recordLine("fsync %d\n", fd);
  return result;
}

int fsync(int fd) { return flushCall(fd, REAL(fsync)); }
int fdatasync(int fd) { return flushCall(fd, REAL(fdatasync)); }

int close(int fd) {
  int how = trackedAs(fd);
  int error = how == WRITE_FILE ? countCall(KIND_CLOSE, fdName(fd)) : 0;
  track(fd, UNTRACKED);
  if (how != UNTRACKED) recordLine("close %d\n", fd);
  int result = REAL(close)(fd);
  if (error) {
    errno = error;
    return -1;
  }
  return result;
}

int ftruncate(int fd, off_t length) {
  ON_WRITE_FD(fd, KIND_TRUNCATE);
  int result = REAL(ftruncate)(fd, length);
  if (result == 0 && trackedAs(fd) == WRITE_FILE)
    recordLine("truncate %d %lld\n", fd, (long long)length);
  return result;
}

int ftruncate64(int fd, off64_t length) {
  ON_WRITE_FD(fd, KIND_TRUNCATE);
  return REAL(ftruncate64)(fd, length);
}

// A call on a path: counted and failed as a descriptor call is.
#define ON_PATH(dirfd, path, kind)        \
  do {                                    \
    if (insideFolder(dirfd, path)) {      \
      int error_ = countCall(kind, path); \
      if (error_) {                       \
        errno = error_;                   \
        return -1;                        \
      }                                   \
    }                                     \
  } while (0)

int truncate(const char* path, off_t length) {
  ON_PATH(AT_FDCWD, path, KIND_TRUNCATE);
  return REAL(truncate)(path, length);
}

// Records a rename, removal or creation of a name inside the folder.
static void recordNames(const char* kind, int dirfd, const char* path, int toDir, const char* to,
                        int result) {
  if (result != 0 || !shim.record[0]) return;
  char first[8300];
  char second[8300];
  recordPath(dirfd, path, first, sizeof first);
  if (to)
    recordLine("%s %s %s\n", kind, first, recordPath(toDir, to, second, sizeof second));
  else
    recordLine("%s %s\n", kind, first);
}

int rename(const char* from, const char* to) {
  int inside = insideFolder(AT_FDCWD, from) || insideFolder(AT_FDCWD, to);
  if (inside) {
    int error = countCall(KIND_RENAME, to);
    if (error) {
      errno = error;
      return -1;
    }
  }
  int result = REAL(rename)(from, to);
  if (inside) recordNames("rename", AT_FDCWD, from, AT_FDCWD, to, result);
  return result;
}

static int renameCommon(int fromDir, const char* from, int toDir, const char* to) {
  if (insideFolder(fromDir, from) || insideFolder(toDir, to)) {
    int error = countCall(KIND_RENAME, to);
    if (error) {
      errno = error;
      return -1;
    }
  }
  return 0;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  int error = renameCommon(fromDir, from, toDir, to);
  if (error) return error;
  int result = REAL(renameat)(fromDir, from, toDir, to);
  if (insideFolder(fromDir, from) || insideFolder(toDir, to))
    recordNames("rename", fromDir, from, toDir, to, result);
  return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  int error = renameCommon(fromDir, from, toDir, to);
  if (error) return error;
  int result = REAL(renameat2)(fromDir, from, toDir, to, flags);
  if (insideFolder(fromDir, from) || insideFolder(toDir, to))
    recordNames("rename", fromDir, from, toDir, to, result);
  return result;
}

int unlink(const char* path) {
  ON_PATH(AT_FDCWD, path, KIND_UNLINK);
  int result = REAL(unlink)(path);
  if (insideFolder(AT_FDCWD, path)) recordNames("unlink", AT_FDCWD, path, 0, NULL, result);
  return result;
}

int unlinkat(int dirfd, const char* path, int flags) {
  ON_PATH(dirfd, path, KIND_UNLINK);
  int result = REAL(unlinkat)(dirfd, path, flags);
  if (insideFolder(dirfd, path))
    recordNames((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", dirfd, path, 0, NULL, result);
  return result;
}

int rmdir(const char* path) {
  ON_PATH(AT_FDCWD, path, KIND_UNLINK);
  int result = REAL(rmdir)(path);
  if (insideFolder(AT_FDCWD, path)) recordNames("rmdir", AT_FDCWD, path, 0, NULL, result);
  return result;
}

int remove(const char* path) {
  ON_PATH(AT_FDCWD, path, KIND_UNLINK);
  struct stat status;
  int folder = lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
  int result = REAL(remove)(path);
  if (insideFolder(AT_FDCWD, path))
    recordNames(folder ? "rmdir" : "unlink", AT_FDCWD, path, 0, NULL, result);
  return result;
}

int mkdir(const char* path, mode_t mode) {
  ON_PATH(AT_FDCWD, path, KIND_MKDIR);
  int result = REAL(mkdir)(path, mode);
  if (insideFolder(AT_FDCWD, path)) recordNames("mkdir", AT_FDCWD, path, 0, NULL, result);
  return result;
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  ON_PATH(dirfd, path, KIND_MKDIR);
  int result = REAL(mkdirat)(dirfd, path, mode);
  if (insideFolder(dirfd, path)) recordNames("mkdir", dirfd, path, 0, NULL, result);
  return result;
}

// flock() fails as FAULT_FLOCK_ERROR says: a file system without locks.
int flock(int fd, int operation) {
  setUp();
  if (shim.flockError) {
    errno = shim.flockError;
    return -1;
  }
  return REAL(flock)(fd, operation);
}

int link(const char* from, const char* to) {
  ON_PATH(AT_FDCWD, to, KIND_LINK);
  return REAL(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  ON_PATH(toDir, to, KIND_LINK);
  return REAL(linkat)(fromDir, from, toDir, to, flags);
}

static long microsBetween(const struct timespec* from, const struct timespec* to) {
  return (to->tv_sec - from->tv_sec) * 1000000 + (to->tv_nsec - from->tv_nsec) / 1000;
}

__attribute__((destructor)) static void writeReport(void) {
  setUp();
  if (!shim.report[0]) return;
  int fd = REAL(open)(shim.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[1024];
  int length = 0;
  for (int k = 0; k < KIND_COUNT; ++k)
    length += snprintf(text + length, sizeof text - (size_t)length, "%s %ld\n", kKindNames[k],
                       shim.byKind[k]);
  long span = 0;
  long save = 0;
  if (shim.total > 0) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    span = microsBetween(&shim.firstCall, &now);
    save = microsBetween(&shim.firstCall, &shim.lastCall);
  }
  length += snprintf(text + length, sizeof text - (size_t)length, "span_us %ld\nsave_us %ld\n",
                     span, save);
  (void)!REAL(write)(fd, text, (size_t)length);
  REAL(close)(fd);
}
