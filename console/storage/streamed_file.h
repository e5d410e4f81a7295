// A data file read front to back through one fixed buffer, refilled as it is
// used up, so that reading a file takes the same memory whatever its size.
//
// Needs a regular file (links followed), opened as console/storage/durable_file.h
// opens a file to read. The data end at the end of the file or at its first
// byte 26, whatever follows. A file larger than kLargestDataFile is refused
// at opening, and one that grows past it while it is read is refused there:
// the bound is a rule about data files, not about memory. Every failure
// throws a RunTimeError whose place is the name given to open, and closes
// the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class StreamedFile {
 public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile() { close(); }

  // Opens `target`, dropping what this held. Throws as
  // durable::openRegularFileToRead does, OutOfMemory when the file is
  // larger than kLargestDataFile, and AccessDenied naming the link when a
  // link of its chain is another user's (console/storage/trusted_link.h).
  void open(const std::filesystem::path& target, const std::string& place);

  // The next byte of the data (0 to 255) without taking it; -1 at the end of
  // the data. May read the next piece of the file (failures throw).
  int peek() {
    if (position_ < filled_) return static_cast<unsigned char>(buffer_[position_]);
    return refill() ? static_cast<unsigned char>(buffer_[position_]) : -1;
  }

  // Takes the byte peek gave. Needs peek() != -1 just before.
  void take() { ++position_; }

  // Appends to `out` every byte from here up to the first byte of `stops`
  // (or the end of the data) and takes them; the stop byte itself is not
  // taken. Returns that byte, or -1 at the end of the data.
  int takeUntil(std::string_view stops, std::string& out);

  // Releases the file and the buffer. Never throws.
  void close() noexcept;

  bool isOpen() const { return descriptor_ >= 0; }

 private:
  bool refill();
  [[noreturn]] void fail(int error);

  std::string place_;
  int descriptor_ = -1;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t readSoFar_ = 0;
  bool ended_ = false;  // the end of the file or a byte 26 was met
};

}  // namespace console
