// What `tresovia_pdf --help` prints: the use, the destinations, the page,
// the exit statuses and where the manual is. UTF-8, at most 24 lines of at
// most 80 columns, each ended by a newline.
#pragma once

#include <string_view>

namespace printpdf {

std::string_view usageText();

}  // namespace printpdf
