// The one reading of a month file's entries, for every reader of the books
// (the monthly table, the bulletin, the export, the import): one entry at a
// time, so memory stays that of one entry whatever the size of the file, and
// one place for its errors.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "book/book_entry.h"
#include "console/storage/record_files.h"

namespace tresovia {

// The place an error names for entry `index` (from 0) of `month`: "cbM.dat,
// écriture N" with N from 1, so that the user finds the line in the file.
std::string monthEntryPlace(int month, std::size_t index);

// The entries of the month file of `month` (1 to 12), read in the order of
// their lines under file `number` of `files`.
class MonthEntryReader {
 public:
  // Opens the file for reading: throws what RecordFiles::open throws for
  // Input, naming the file.
  MonthEntryReader(console::RecordFiles& files, int number, int month);
  MonthEntryReader(const MonthEntryReader&) = delete;
  MonthEntryReader& operator=(const MonthEntryReader&) = delete;
  // A file not read to its end is closed without a word.
  ~MonthEntryReader();

  // Reads the next entry into `entry` (its texts keep their room, so a long
  // month costs no allocation an entry) and returns true; at the end of the
  // data closes the file and returns false. InputPastEnd, the place then
  // monthEntryPlace(month, index), when the entry has fewer than six fields;
  // the file is closed first.
  bool next(BookEntry& entry);

  // The index, from 0, of the entry the last next() read.
  std::size_t index() const { return index_ - 1; }

 private:
  void abandonFile() noexcept;

  console::RecordFile* file_;  // null once closed: its number may serve another file
  int month_;
  std::size_t index_ = 0;
};

// Hands each entry of `month` to `visit` with its index, as MonthEntryReader
// reads them; whatever `visit` throws is thrown again, the file closed first.
void forEachMonthEntry(console::RecordFiles& files, int number, int month,
                       const std::function<void(const BookEntry&, std::size_t)>& visit);

}  // namespace tresovia
