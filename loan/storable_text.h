// Text answers that are to be saved in a data file and read back whole.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace tresovia {

// True when RecordFile::writeTextItem can write `text` so that it reads back
// exactly: it holds no byte 26 (which ends the data of a file) and, when it
// needs the quotes (a comma, a line end, a leading double quote, leading or
// trailing blanks), no double quote.
bool isStorableText(std::string_view text);

// Asks a text with inputText(prompt, questionMark) at the cursor. An answer
// that isStorableText refuses (in practice one holding a byte 26, typed as
// Ctrl+Z) is answered as line input answers a refused line: an empty row,
// "Caractère Ctrl+Z interdit : ce texte ne se relirait pas", "Recommencer depuis
// le début", and the question again below.
std::string inputStorableText(console::Console& con, std::string_view prompt, bool questionMark);

}  // namespace tresovia
