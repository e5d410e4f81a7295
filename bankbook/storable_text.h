// Typed texts that the bank-book files must give back exactly as typed.
//
// A name of compte.dat stands alone on its line and is quoted only when a
// plain line would not read back whole; an entry field of a month file always
// stands between double quotes. A double quote inside a text that must be
// quoted, or a Ctrl+Z (byte 26, the end of a file's data), would damage the
// line or the lines after it, so such a text is refused where it is typed.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace tresovia {

// Where a typed text is going to be stored.
enum class TextStore {
  OwnLine,      // alone on its line, written with RecordFile::writeTextItem
  QuotedField,  // one field of a quoted line, written with RecordFile::writeQuoted
};

// True when `text` stored in `store` reads back as the same text.
bool readsBackWhole(std::string_view text, TextStore store);

// The French complaint shown when a typed text is refused (code page 437).
std::string refusedTextMessage();

// Asks a text with inputText at (`row`, `column`) in the current colours, and
// asks again at the same place until the answer reads back whole from
// `store`. After a refusal: a beep, the complaint at (`messageRow`, `column`),
// and `width` blanks over the question row from `column` on; the complaint is
// wiped with blanks once an answer is accepted. Returns the accepted text.
std::string inputStorableText(console::Console& con, TextStore store, int row, int column,
                              int width, int messageRow, std::string_view prompt,
                              bool questionMark);

}  // namespace tresovia
