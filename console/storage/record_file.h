// One open data file: text lines of numbers and texts, written and read back
// in one shared syntax. The table that numbers the open files is in
// console/storage/record_files.h.
//
// A number is written in its plain form (sign position, digits, one blank);
// items of a line may be padded to the next 14-column zone; bank-book entries
// are whole lines of quoted, comma-separated values. Every line written ends
// with CR LF. Texts are code-page-437 byte strings and are never converted.
//
// Only regular files are read or replaced; a symbolic link to one is followed
// and stays a link. No data is ever half written: an Output save builds the
// complete new contents in a hidden temporary file ".NAME.xxxxxxxx.tmp"
// beside the file (with the file's permissions from its creation on) and
// renames it over the file when it is closed (console/storage/file_replacement.h);
// an Append save writes its new bytes in place, covered by an append record
// that lets the next start truncate them away (console/storage/file_append.h). A
// save that reports a failure leaves the file byte for byte as it was and
// removes its temporary file; a kill leaves the old contents (once the next
// start has run) and, at worst, the temporary file (removeStaleTemporaryFiles).
// Every failure throws a RunTimeError whose place is the file's name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/file_replacement.h"
#include "console/storage/streamed_file.h"

namespace console {

enum class FileMode {
  Input,   // the file must exist; it is read front to back, a piece at a time
  Output,  // the file is created, or replaced whole when it is closed
  // The new lines go after the existing data (before its first byte 26, if
  // any, so they are read back; the bytes from that byte on stay after
  // them), written in place at close (console/storage/file_append.h): only the new
  // bytes are written. A missing file, or one with a long tail after its
  // byte 26, is created or replaced whole instead.
  Append,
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
  // An open file is abandoned, never committed: its file keeps its old
  // contents.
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

  // Writes CR LF; the column becomes 0. The bytes reach the temporary file
  // in large pieces; a failed write discards it (the old contents stay),
  // closes the file and throws DiskFull or the matching error.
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

  // Output and Append: the temporary file is written out, flushed to disk
  // and renamed over the file; the folder is then flushed too. On return the
  // new contents are in place. A failure of any step up to the rename
  // throws, removes the temporary file and leaves the file as it was; once
  // the rename is done nothing fails (a failing folder flush is ignored: the
  // new contents are already what every reader gets). Closing a closed file
  // does nothing.
  void close();

  // After a failure elsewhere: closes the file without committing anything;
  // the temporary file is removed and the file keeps its old contents.
  // Never throws.
  void abandon() noexcept;

  // For a save of several files as one (console/storage/save_unit.h): the first step
  // of close alone. Every byte reaches the temporary file, which is flushed
  // to disk and closed; nothing is renamed, the file is closed, and the
  // returned temporary file is the caller's to rename over its target or to
  // remove. Needs an open Output or Append file (BadFileNumber, BadFileMode
  // for Input, leaving it as it is). A failure throws as close does and
  // leaves the file abandoned.
  HandedOverReplacement closeUnpublished();

  // For a save unit that rewrites a small file in place: the whole new
  // contents of an Output file, when every byte of them is still held here
  // (none reached the temporary file) and they are at most `largest` bytes;
  // the temporary file is then removed, unflushed, and the file is closed.
  // nullopt, changing nothing, otherwise. Needs an open Output or Append
  // file (BadFileNumber, BadFileMode for Input).
  std::optional<std::string> takeSmallContents(std::size_t largest);

  // True for an Append file whose new lines go in place (the file exists):
  // a save unit takes them with takeAppend instead of closeUnpublished.
  bool appendsInPlace() const { return open_ && append_.has_value(); }

  // For a save unit: the measured file and the new bytes, for the unit to
  // write in place with its other files; the file is closed and nothing is
  // written. Needs appendsInPlace() (BadFileMode otherwise).
  AppendedFile takeAppend();

  bool isOpen() const { return open_; }
  FileMode mode() const { return mode_; }
  // The name the file was opened under, as the program gave it.
  const std::string& name() const { return name_; }
  // Characters written since the last line end (0 at the start of a line).
  std::size_t column() const { return column_; }

 private:
  friend class RecordFiles;
  void open(const std::filesystem::path& directory, std::string_view name, FileMode mode);

  void requireOpen() const;
  void requireWritable() const;
  void requireReadable() const;
  void put(std::string_view bytes);
  void lineEnded();
  void writePending();
  void skipBlanks();
  void skipSeparator();

  std::string name_;
  FileMode mode_ = FileMode::Input;
  bool open_ = false;

  // Input: the data, read through one fixed buffer (peeking may refill it,
  // hence mutable), and the number field being read.
  mutable StreamedFile input_;
  std::string field_;

  // Output and Append: the new contents on their way to the disk, the bytes
  // not yet handed to them, and the column.
  FileReplacement replacement_;
  std::optional<AppendedFile> append_;  // Append in place: the file as measured
  std::filesystem::path directory_;
  std::string pending_;
  bool handedToTemporary_ = false;  // some bytes already went to the temporary file
  std::size_t column_ = 0;
};

// True when RecordFile::writeTextItem can write `text` on a line of its own so
// that one readItem(Text) gives it back exactly: it holds no byte 26 and, when
// it needs the quotes, no double quote. Callers refuse other texts at input.
bool readsBackOnItsOwnLine(std::string_view text);

// True when `text`, written as a quoted field by RecordFile::writeQuoted,
// reads back exactly: it holds neither a double quote nor a byte 26.
bool readsBackAsQuotedField(std::string_view text);

}  // namespace console

// Most callers of a data file also use the table that numbers them; it needs
// RecordFile complete, so it comes after it.
#include "console/storage/record_files.h"  // IWYU pragma: export
