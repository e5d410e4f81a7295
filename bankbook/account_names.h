// The names of the five accounts of the bank book, saved in compte.dat.
#pragma once

#include <array>
#include <string>

namespace tresovia {

struct AccountNames {
  std::array<std::string, 5> names;  // names[k - 1] is the name of account k
};

}  // namespace tresovia
