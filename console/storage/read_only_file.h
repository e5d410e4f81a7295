// A file a program only reads and that is no data file (a bank statement
// named on the command line), opened without blocking so that a FIFO is
// never waited on, and read at any offset. Its calls go through the table of
// console/storage/system_calls.h, so the fault seam reaches them; a read
// interrupted by a signal is made again. Errors are the system's numbers,
// for the caller to say in its own words.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace console {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { close(); }

  // Opens `path` (links followed, never as the program's terminal), dropping
  // what this held: 0, or the error number of the opening or of the look at
  // what was opened.
  int open(const std::filesystem::path& path);

  // What was opened: a regular file, and its size as the system states it.
  bool isRegularFile() const { return regular_; }
  off_t size() const { return size_; }

  // Reads at most `size` bytes at `offset`: the count, 0 at the end, -1 with
  // errno set.
  ssize_t readAt(char* into, std::size_t size, off_t offset) const;

  // The descriptor, for a name that reaches this very file (/proc/self/fd/N).
  int descriptor() const { return descriptor_; }

  // Releases the file. Never throws.
  void close() noexcept;

 private:
  int descriptor_ = -1;
  bool regular_ = false;
  off_t size_ = 0;
};

}  // namespace console
