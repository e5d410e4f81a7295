// What `tresovia_export --help` prints: the options, the columns, the number
// form, the exit statuses and where the manual is. UTF-8, at most 24 lines of
// at most 80 columns, each ended by a newline.
#pragma once

#include <string_view>

namespace bookexport {

std::string_view usageText();

}  // namespace bookexport
