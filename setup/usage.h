// What `tresovia_init --help` prints: what the program creates, that it
// replaces the data files of the current folder after copying them into a
// dated backup folder, and where the manual is. UTF-8, at most 24 lines of
// at most 80 columns, each ended by a newline.
#pragma once

#include <string_view>

namespace setup {

std::string_view usageText();

}  // namespace setup
