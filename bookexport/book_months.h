// The bank book as its twelve month files hold it, read for export one entry
// at a time: every entry of cb1.dat to cb12.dat (datafiles/data_file_names.h),
// month by month, each month's in capture order; and the account names of
// compte.dat. One entry is held at a time, so what the reading costs does
// not grow with the books.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

#include "book/book_entry.h"
#include "console/text/run_time_error.h"

namespace bookexport {

// One entry as the reading hands it over: its month (1 to 12), its index
// (from 0) in that month's file, and its six texts.
struct EntryAt {
  int month = 0;
  std::size_t index = 0;
  const tresovia::BookEntry& entry;
};

// What is done with the book as it is read.
class BookVisitor {
 public:
  virtual ~BookVisitor() = default;
  // Each entry in turn; what it throws ends the reading.
  virtual void entry(const EntryAt& at) = 0;
  // Once the last entry of `month` has been handed over (an empty month too).
  virtual void monthRead(int month) = 0;
};

// Reads the twelve month files of `folder` in turn, each through the bank
// book's own entry reading (book/month_entries.h), handing every entry to
// `visitor`, only ever for reading: nothing in the folder is created, changed or renamed. Every
// file must be there, even an empty one. Throws the RunTimeError of the first file that cannot be
// read, its place the file's name: FileNotFound or PathNotFound when it is missing, FileAccessError
// for anything but a regular file, AccessDenied when it may not be read, OutOfMemory when it is
// larger than a data file can be (console/storage/durable_file.h); InputPastEnd, the
// place then "cbM.dat, écriture N", when its N-th entry has fewer than six
// fields. What `visitor` was handed before stays handed.
void readBookMonths(const std::filesystem::path& folder, BookVisitor& visitor);

// The names of accounts 1 to 5 (names[k - 1]), read from compte.dat of
// `folder` as the bank book reads them, one text field each. A missing
// file, or one holding fewer than five names, leaves the others empty: the
// names only label the export. Throws as readBookMonths does for a file
// there that cannot be read, its place "compte.dat".
std::array<std::string, 5> readAccountNames(const std::filesystem::path& folder);

// The place an error names for entry `index` (from 0) of `month`, "cbM.dat,
// écriture N" with N from 1, so that the user finds the line in the file.
std::string entryPlace(int month, std::size_t index);

}  // namespace bookexport
