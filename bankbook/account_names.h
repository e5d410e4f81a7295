// The names of the five accounts of the bank book, saved in compte.dat.
#pragma once

#include <array>
#include <string>

namespace tresovia {

struct AccountNames {
  std::array<std::string, 5> names;  // names[k - 1] is the name of account k
  // True once the five names were typed or read from compte.dat in this run.
  // Until then the names are only the empty start values, and saving them
  // would wipe the names kept in the file.
  bool known = false;
};

}  // namespace tresovia
