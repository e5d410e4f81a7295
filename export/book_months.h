// The bank book as its twelve month files hold it, read for export: every
// entry of cb1.dat to cb12.dat (datafiles/data_file_names.h), month by month,
// each month's in capture order.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bankbook/book_entry.h"

namespace bookexport {

struct BookMonths {
  // entries[m - 1]: the entries of month m, in the order of their lines.
  std::array<std::vector<tresovia::BookEntry>, 12> entries;
};

// Reads the twelve month files of `folder`, each whole and through the
// bank book's own entry reading, only ever for reading: nothing in the
// folder is created, changed or renamed. Every file must be there, even an
// empty one. Throws the RunTimeError of the first file that cannot be read,
// its place the file's name: FileNotFound or PathNotFound when it is missing,
// FileAccessError for anything but a regular file, AccessDenied when it may
// not be read, OutOfMemory when it is larger than a data file can be
// (console/storage/durable_file.h); InputPastEnd, the place then "cbM.dat,
// écriture N", when its N-th entry has fewer than six fields.
BookMonths readBookMonths(const std::filesystem::path& folder);

// The place an error names for entry `index` (from 0) of `month`, "cbM.dat,
// écriture N" with N from 1, so that the user finds the line in the file.
std::string entryPlace(int month, std::size_t index);

}  // namespace bookexport
