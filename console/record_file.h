// The data files: text lines of numbers and texts, written and read back in one
// shared syntax, and the table of open files that the program numbers.
//
// A number is written in its plain form (sign position, digits, one blank);
// items of a line may be padded to the next 14-column zone; bank-book entries
// are whole lines of quoted, comma-separated values. Every line written ends
// with CR LF. Texts are code-page-437 byte strings and are never converted.
//
// No data is ever half written: a file opened for Output is built in a hidden
// temporary file beside it and takes the place of the old one only when it is
// closed; a file opened for Append grows one whole line at a time. Every
// failure throws a RunTimeError whose place is the file's name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace console {

// The largest file read, in bytes. A year of books fills a few hundred
// kilobytes, so a larger file is no data file of the program, and reading it
// whole (an endless device, a wrong link) would only exhaust memory.
inline constexpr std::size_t kLargestDataFile = std::size_t{64} << 20;

enum class FileMode {
  Input,   // the file must exist; it is read whole at opening
  Output,  // the file is created, or replaced whole when it is closed
  Append,  // writing goes on after the existing contents; a missing file is created
};

// One value of a quoted line: a text, written between double quotes, or a
// number, written in its plain form without the sign blank and trailing blank.
using QuotedValue = std::variant<std::string, double>;

// One open data file. Obtained from RecordFiles::open; stays valid (closed)
// after it is closed, and any use of a closed file throws BadFileNumber.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // An open file is abandoned, never committed: an unfinished Output file
  // leaves the old contents, an Append file keeps its complete lines.
  ~RecordFile();

  // Writes `number` in the plain form: " 6 ", "-12 ", " 1234.5 ".
  // Needs an Output or Append file (BadFileMode for Input); leaves the column
  // advanced by the length written. Disk failures throw as for endLine.
  void writeItem(double number);
  void writeItem(int number);

  // Writes `text` unchanged and unquoted. A text holding a comma reads back as
  // two fields, and leading and trailing blanks are lost on reading.
  void writeItem(std::string_view text);

  // Writes `text` so that one readItem(Text) gives it back exactly, provided
  // the line ends after it (endLine) or a comma follows: unchanged when a plain
  // write already reads back the same, otherwise between double quotes (when
  // it holds a comma or a line end, starts with a double quote, or has leading
  // or trailing blanks). Throws std::invalid_argument for a text that no
  // writing reads back: one that needs the quotes and holds a double quote
  // itself, or one holding a byte 26 (which ends the data of a file). Line
  // input never gives such a text, since a typed double quote either opens a
  // quoted answer (which then holds none) or stands inside an answer that
  // needs no quotes; callers that build texts otherwise must refuse them.
  void writeTextItem(std::string_view text);

  // Writes 14 - (column mod 14) blanks, so the next item starts in the next
  // 14-column zone; always at least one blank.
  void nextZone();

  // Writes CR LF; the column becomes 0. In Append mode the line reaches the
  // file here, in one write; when that write fails the file is cut back to
  // its size before the line, closed, and DiskFull (or the matching error)
  // is thrown. In Output mode a failed write discards the temporary file, so
  // the old contents stay, closes the file and throws.
  void endLine();

  // Writes one whole line: every value separated by single commas without
  // blanks, texts between double quotes (unchanged, so a text holding a
  // double quote does not read back whole), numbers in the plain form without
  // the sign blank and the trailing blank ("3", "-2.5", ".25"); then CR LF as
  // endLine does. `"1","abc",3` for {"1", "abc", 3.0}.
  void writeQuoted(const std::vector<QuotedValue>& values);

  // Reads the next text field into `text`: blanks skipped; a field opening
  // with a double quote runs to the next double quote, line ends included
  // (to the end of the data when none follows); any other field runs to the
  // first comma or CR, lone LF bytes dropped and trailing blanks removed.
  // Then blanks are skipped and one comma, or one CR with its LF, is consumed.
  // Throws InputPastEnd when only blanks remain, and when the file is open
  // for writing.
  void readItem(std::string& text);

  // Reads the next number field: blanks skipped, the field runs to the first
  // blank, comma or CR, and its value is what the number rules read from its
  // start (0 for a field that holds no number, Overflow for a number too
  // large for a double); then the separator is consumed as for a text.
  // Throws InputPastEnd as readItem(Text) does.
  void readItem(double& number);

  // True when no data remains: the end of the file or its first byte 26 has
  // been reached. A file open for writing has nothing to read: true.
  bool atEnd() const;

  // Output: the temporary file is written out, flushed to disk, given the
  // permissions (and, where allowed, the owner) of the file it replaces, and
  // renamed over it; the directory is flushed too. Append: the unfinished
  // line is written, and the file is flushed to disk. On return the data is
  // on disk. A failure throws and leaves, for Output, the old contents, for
  // Append, the file as it was before the last line. Closing a closed file
  // does nothing.
  void close();

  // After a failure elsewhere: closes the file without committing anything.
  // Output discards its temporary file (the old contents stay); Append drops
  // its unfinished line and keeps its complete ones. Never throws.
  void abandon() noexcept;

  bool isOpen() const { return open_; }
  FileMode mode() const { return mode_; }
  // The name the file was opened under, as the program gave it.
  const std::string& name() const { return name_; }
  // Characters written since the last line end (0 at the start of a line).
  std::size_t column() const { return column_; }

 private:
  friend class RecordFiles;
  void open(const std::filesystem::path& directory, std::string_view name, FileMode mode);
  void openInput();
  void openOutput();
  void openAppend();
  void requireOpen() const;
  void requireWritable() const;
  void requireReadable() const;
  void put(std::string_view bytes);
  void lineEnded();
  void writePending();
  void appendPendingLine();
  void commitOutput();
  [[noreturn]] void failWrite(int error);
  void skipBlanks();
  void skipSeparator();

  std::string name_;
  FileMode mode_ = FileMode::Input;
  bool open_ = false;
  std::filesystem::path target_;

  // Input: the whole data, cut at its first byte 26, and the read position.
  std::string data_;
  std::size_t position_ = 0;

  // Output and Append: the open descriptor, the bytes not yet written (for
  // Append, the unfinished line) and the column.
  int descriptor_ = -1;
  std::string pending_;
  std::size_t column_ = 0;

  // Output: the temporary file, and what the replaced file had.
  std::filesystem::path temporary_;
  bool replacesFile_ = false;
  mode_t replacedPermissions_ = 0;
  uid_t replacedOwner_ = 0;
  gid_t replacedGroup_ = 0;

  // Append: the file did not exist and was created by this opening, so its
  // directory entry must reach the disk too.
  bool createdFile_ = false;
};

// True when RecordFile::writeTextItem can write `text` on a line of its own so
// that one readItem(Text) gives it back exactly: it holds no byte 26 and, when
// it needs the quotes, no double quote. Callers refuse other texts at input.
bool readsBackOnItsOwnLine(std::string_view text);

// True when `text`, written as a quoted field by RecordFile::writeQuoted,
// reads back exactly: it holds neither a double quote nor a byte 26.
bool readsBackAsQuotedField(std::string_view text);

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
  // for Output and Append, PathNotFound for a missing directory and
  // AccessDenied for a file that is write-protected (any file without a
  // single write permission bit counts as such, even for root), in a
  // read-only place, or in a directory where no file may be created (Output
  // builds its new contents beside the old file); TooManyFiles, DiskFull or
  // FileAccessError for the other refusals of the system.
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
