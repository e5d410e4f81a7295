// The names of the five accounts of the bank book, saved in compte.dat.
#pragma once

#include <array>
#include <string>

#include "console/console.h"
#include "ui/ui_context.h"

namespace tresovia {

struct AccountNames {
  std::array<std::string, 5> names;  // names[k - 1] is the name of account k
  // True once the five names were typed or read from compte.dat in this run.
  // Until then the names are only the empty start values, and saving them
  // would wipe the names kept in the file.
  bool known = false;
};

// Bank-book menu item 1: types the five names (replacing all five of
// `accountNames`), each at (12, 18) below its order number, and shows them
// until a key. A name that would not read back whole is refused and asked
// again; `known` becomes true. Saves nothing.
void enterAccountNames(const UiContext& ui, AccountNames& accountNames);

// Bank-book menu item 2: rewrites compte.dat with the five names, one a line
// (a name that would not read back whole alone on its line is quoted). When
// no name was typed or read in this run (`known` false), writes nothing: a
// two-line message centred on rows 12 and 13, then the wait banner.
void saveAccountNames(const UiContext& ui, const AccountNames& accountNames);

// Empties `accountNames` and reads the five names from compte.dat, then sets
// `known`; the file must hold five fields (RunTimeError InputPastEnd otherwise, FileNotFound
// when it is missing).
void loadAccountNames(console::Console& con, AccountNames& accountNames);

}  // namespace tresovia
