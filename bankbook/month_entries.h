// The entries of one month file read one at a time, for readers that go
// through a whole month (the export, a listing): memory stays that of one
// entry whatever the size of the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "bankbook/book_entry.h"
#include "console/storage/record_file.h"

namespace tresovia {

// The place an error names for entry `index` (from 0) of `month`: "cbM.dat,
// écriture N" with N from 1, so that the user finds the line in the file.
std::string monthEntryPlace(int month, std::size_t index);

// Opens the month file of `month` (1 to 12) under `number` in `files` for
// reading, hands each entry to `visit` in the order of its lines with its
// index from 0, and closes the file. Throws what RecordFiles::open throws
// for Input, naming the file; InputPastEnd, the place then
// monthEntryPlace(month, index), when an entry has fewer than six fields;
// and whatever `visit` throws (the file is closed first).
void forEachMonthEntry(console::RecordFiles& files, int number, int month,
                       const std::function<void(const BookEntry&, std::size_t)>& visit);

}  // namespace tresovia
