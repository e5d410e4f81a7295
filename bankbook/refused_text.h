// The complaint the bank book shows when a typed text is refused because its
// file could not give it back as typed.
//
// A name of compte.dat stands alone on its line and is quoted only when a
// plain line would not read back whole; an entry field of a month file always
// stands between double quotes. A double quote inside a text that must be
// quoted, or a Ctrl+Z (byte 26, the end of a file's data), would damage the
// line or the lines after it, so such a text is refused where it is typed
// (ui/ask_until_accepted.h).
#pragma once

#include <string>

#include "console/text/cp437.h"

namespace tresovia {

// The French complaint (code page 437), one line.
inline std::string refusedTextMessage() {
  return console::cp437("Caractère refusé (guillemet ou Ctrl+Z) : recommencez");
}

}  // namespace tresovia
