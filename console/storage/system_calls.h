// The system calls the data-file layer makes to write, flush, rename, open,
// lock, read and remove its files and the programs' finished outputs, gathered in one table so that
// they all pass one place: the table starts with the system's own calls, and whatever replaces an
// entry must keep its contract (the result and errno of the call it stands for). The programs never
// change it. Not thread-safe, like the rest of the file layer.
#pragma once

#include <sys/types.h>

namespace console {

struct SystemCalls {
  int (*changeMode)(int descriptor, mode_t permissions);  // fchmod() of a new file or backup folder
  ssize_t (*write)(int descriptor, const void* bytes, size_t size);
  ssize_t (*writeAt)(int descriptor, const void* bytes, size_t size, off_t offset);  // pwrite()
  int (*flushFile)(int descriptor);  // fsync() of a file
  int (*flushData)(int descriptor);  // fdatasync() of a file appended to
  int (*close)(int descriptor);      // close() of a file written to
  int (*rename)(const char* from, const char* to);
  int (*flushFolder)(int descriptor);  // fsync() of the folder after a rename
  int (*open)(const char* path, int flags, mode_t permissions);  // a data file or a temporary
  int (*lock)(int descriptor, int operation);                    // flock() of the data folder
  ssize_t (*read)(int descriptor, void* into, size_t size);
  ssize_t (*readAt)(int descriptor, void* into, size_t size, off_t offset);  // pread()
  // rename() that refuses (EEXIST) to take a name already there: a finished
  // output put under a fresh name.
  int (*renameNoReplace)(const char* from, const char* to);
  int (*remove)(const char* path);  // unlink() of a temporary
};

// The table the data-file layer calls through.
SystemCalls& systemCalls();

}  // namespace console
