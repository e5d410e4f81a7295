// The rules and bands of block characters that the printed reports are
// framed with, as code-page-437 bytes.
#pragma once

#include <string>

namespace tresovia {

// 20 x "░" (176): the bands on either side of a printed title.
inline const std::string kPrintedBand(20, '\xB0');
// 70 x "▓" (178): the rule above and below the letterhead and schedule titles.
inline const std::string kPrintedRule70(70, '\xB2');
// 80 x "▄" (220): the rules of the schedule listing, which fill a whole line.
inline const std::string kPrintedRule80(80, '\xDC');

}  // namespace tresovia
