// Writing the month files cb1.dat to cb12.dat: one entry appended in place
// (the capture), or many entries added to a month rewritten whole through
// its temporary file (an import, whose new lines would not all fit in the
// memory an append in place holds until its save).
#pragma once

#include <cstddef>
#include <string>

#include "book/book_entry.h"
#include "console/storage/record_files.h"

namespace tresovia {

// Opens the month file of `month` (1 to 12) under `number` for appending and
// writes `entry` as its one new line; the caller closes the file, or closes
// it into a save unit so that it changes with the unit's other files.
console::RecordFile& appendedMonthFile(console::RecordFiles& files, int month,
                                       const BookEntry& entry, int number = 1);

// A month file rewritten whole with new entries after its old data. Opening
// writes the old data (up to its first byte 26); the entries then go out in
// pieces as they are added, so memory does not grow with them; finish puts
// back the old bytes from the byte 26 on, which end the data, and hands over
// the file for the caller to close, alone or into a save unit. Until then
// the month file on disk keeps its old contents.
class MonthRewrite {
 public:
  // Throws what RecordFiles::open and a whole read of the old file throw.
  MonthRewrite(console::RecordFiles& files, int month, int number);

  void add(const BookEntry& entry) { writeEntryLine(*file_, entry); }
  // The size of the month file as it was before the rewrite, in bytes.
  std::size_t oldSize() const { return oldSize_; }
  console::RecordFile& finish();

 private:
  console::RecordFile* file_;
  std::string afterData_;  // the old bytes from the first byte 26 on
  std::size_t oldSize_ = 0;
};

}  // namespace tresovia
