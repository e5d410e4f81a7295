// What `tresovia_import --help` prints: the command line, the options, the
// forms read, the entry written and the exit statuses. UTF-8, at most 24
// lines of at most 80 columns, each ended by a newline.
#pragma once

#include <string_view>

namespace bookimport {

std::string_view usageText();

}  // namespace bookimport
