// A bank statement file, opened for reading (console/storage/read_only_file.h)
// and read line by line.
//
// The file is opened without being read first: anything but a regular file
// (a FIFO, a device, a folder, directly or through a link) and a file of
// more than kLargestStatement bytes are refused before a byte is read. Its
// encoding is found from its bytes: UTF-8 when it is valid UTF-8 throughout,
// Windows-1252 when it holds no character of several UTF-8 bytes; a file
// with the UTF-8 byte order mark or such characters and also a byte no UTF-8
// text holds is refused at that byte's line. A line ends at LF, CR LF or a
// lone CR, mixed in one file too. Lines are handed over in UTF-8, without the
// byte order mark and without their line end, numbered from 1; the file can be read again from its
// start, so a statement is checked whole before anything of it is used and is never held in memory
// whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/storage/read_only_file.h"

namespace bookimport {

// The largest statement read: far beyond a year of any account's movements.
inline constexpr std::int64_t kLargestStatement = std::int64_t{64} << 20;

enum class TextEncoding { Utf8, Windows1252 };

class StatementFile {
 public:
  // Opens `path`. Throws StatementError (line 0) with the French reason when
  // it is missing, may not be read, is not a regular file or is too large.
  explicit StatementFile(const std::filesystem::path& path);
  StatementFile(const StatementFile&) = delete;
  StatementFile& operator=(const StatementFile&) = delete;

  TextEncoding encoding() const { return encoding_; }
  // A name under which a library that opens files by name reaches this very
  // file (/proc/self/fd/N), whatever has since been renamed over its path.
  std::string openedName() const;
  // The first `count` bytes of the file, as they are. A failing read throws
  // StatementError (line 0).
  std::string firstBytes(std::size_t count) const;

  // Goes back to the first line.
  void rewind();
  // The next line into `line`; false at the end of the file. A read failure
  // throws StatementError.
  bool nextLine(std::string& line);
  // The next bytes of the file from where the reading stands, in UTF-8 (the
  // byte order mark left aside), whatever their lines: false at the end.
  // For a reader that follows the lines itself; not to be mixed with
  // nextLine until the next rewind.
  bool nextBlock(std::string& block);
  // The number of the line last handed over.
  int lineNumber() const { return lineNumber_; }

 private:
  bool fill();
  TextEncoding detectEncoding();

  console::ReadOnlyFile file_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::string buffer_;
  std::size_t position_ = 0;
  std::int64_t offset_ = 0;
  bool ended_ = false;
  int lineNumber_ = 0;
};

// `text` in Windows-1252 as UTF-8; the five codes that code page leaves
// unassigned become U+FFFD.
std::string windows1252ToUtf8(std::string_view text);

}  // namespace bookimport
