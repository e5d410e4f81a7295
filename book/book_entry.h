// One bank-book entry, six texts kept exactly as typed, filed in the month
// file of its month (cb1.dat to cb12.dat, datafiles/data_file_names.h), and the
// entry line those files hold.
#pragma once

#include <string>

#include "console/storage/record_files.h"

namespace tresovia {

struct BookEntry {
  std::string account;  // order number 1 to 5 of the account, as typed
  std::string label;
  std::string cheque;
  std::string amount;  // read as a number only where it is used
  std::string kind;    // "D" expense, "R" receipt
  std::string date;
};

// Writes `entry` as one line on `file` (open for writing or appending): its
// six fields in the order above, each between double quotes, separated by
// commas, then CR LF. The fields must read back whole as quoted fields
// (the capture refuses the texts that would not).
void writeEntryLine(console::RecordFile& file, const BookEntry& entry);

// Reads the six fields of one entry line from `file` (open for reading).
// Throws RunTimeError(InputPastEnd) when the file holds fewer than six more
// fields.
BookEntry readEntryLine(console::RecordFile& file);
// The same into `entry`, whose texts keep their room for the next line.
void readEntryLine(console::RecordFile& file, BookEntry& entry);

}  // namespace tresovia
