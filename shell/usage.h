// What `tresovia --help` prints: what the program does, the folder it works
// in, the keys that drive it, where the printed reports go and where the
// manual is. UTF-8, at most 24 lines of at most 80 columns, each ended by a
// newline.
#pragma once

#include <string_view>

namespace tresovia {

std::string_view usageText();

}  // namespace tresovia
