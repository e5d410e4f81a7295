// The names of the five accounts of the bank book, kept in compte.dat one a
// line (a name that would not read back whole alone on its line is quoted).
#pragma once

#include <array>
#include <string>

#include "console/storage/record_files.h"

namespace tresovia {

struct AccountNames {
  std::array<std::string, 5> names;  // names[k - 1] is the name of account k
  // True once the five names were typed or read from compte.dat in this run.
  // Until then the names are only the empty start values, and saving them
  // would wipe the names kept in the file.
  bool known = false;
};

// The five names of compte.dat, `known` set. The file must hold five fields:
// RunTimeError InputPastEnd otherwise, FileNotFound when it is missing.
AccountNames loadAccountNames(console::RecordFiles& files, int number = 1);

// The names for a reader that only labels with them: a missing file, or one
// holding fewer than five names, leaves the others empty. Throws as Input
// does for a file there that cannot be read.
AccountNames loadAccountNamesLabels(console::RecordFiles& files, int number = 1);

// Rewrites compte.dat with the five names, one a line.
void writeAccountNames(console::RecordFiles& files, const AccountNames& accountNames,
                       int number = 1);

}  // namespace tresovia
