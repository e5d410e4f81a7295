// Text answers that are to be saved in a data file and read back whole.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace tresovia {

// Asks a text with inputText(prompt, questionMark) at the cursor. An answer
// that console::readsBackOnItsOwnLine refuses (in practice one holding a byte 26, typed as
// Ctrl+Z) is answered as line input answers a refused line: an empty row,
// "Caractère Ctrl+Z interdit : ce texte ne se relirait pas", "Recommencer depuis
// le début", and the question again below.
std::string inputStorableText(console::Console& con, std::string_view prompt, bool questionMark);

}  // namespace tresovia
