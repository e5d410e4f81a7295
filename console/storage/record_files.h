// The table of the program's open data files, each under the number the
// program gives it. Needs a folder that every name is taken relative to;
// opening, closing and abandoning go to the RecordFile of the number. Every
// failure throws a RunTimeError: BadFileNumber for a wrong number, otherwise
// what RecordFile throws.
#pragma once

#include <filesystem>
#include <map>
#include <string_view>

#include "console/storage/record_file.h"

namespace console {

// The program's open data files, each under the number the program gives it
// (it uses 1 and 2; any number from 1 to 255 is accepted).
class RecordFiles {
 public:
  // Every name given to open is taken relative to `directory`.
  explicit RecordFiles(std::filesystem::path directory = ".");
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;
  // Open files are abandoned, as abandonAll does.
  ~RecordFiles() = default;

  // Opens `name` under `number` in `mode` and returns the file, which stays
  // at the same address for the life of this table. Throws BadFileNumber for
  // a number outside 1 to 255 or already open, or an empty name; for Input,
  // FileNotFound or PathNotFound when the file or its directory is missing;
  // for Output and Append, PathNotFound for a missing directory. Input and
  // Append give OutOfMemory when the file holds more than kLargestDataFile
  // bytes (Input reads it a piece at a time, whatever its size). FileAccessError, at once and
  // leaving it as it is, when the name (or what a link names) is anything but a regular file: a
  // folder, a FIFO, a device, a socket. Read-only places, one rule whoever runs the program, root
  // included: a save (Output or Append) gives AccessDenied when the file, or the folder the save
  // creates its temporary file in, has no single write permission bit, when the running user may
  // not write it, or on a read-only file system. TooManyFiles, DiskFull or FileAccessError for the
  // other refusals of the system.
  RecordFile& open(int number, std::string_view name, FileMode mode);

  // The open file of `number`; BadFileNumber when it is not open.
  RecordFile& file(int number);

  // Closes the file of `number` as RecordFile::close does; nothing for a
  // number that is not open.
  void close(int number);

  // Closes every open file normally, committing what was written. When a
  // close fails the others are still closed, and the first failure is thrown.
  void closeAll();

  // After a fatal error: abandons every open file (RecordFile::abandon).
  void abandonAll() noexcept;

  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::map<int, RecordFile> files_;
};

}  // namespace console
