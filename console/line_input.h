// Line input: the one way the user types a value. A prompt at the cursor, one
// line edited with a few keys, Enter; a line that does not fit the question
// is refused in French and the question is asked again, lower on the screen.
//
// Prompts are code-page-437 texts written in the current colours; the caller
// places the cursor and sets the colours first. Only an accepted value is
// returned; Ctrl+C ends the run through the break report (BreakRequested).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// Writes `prompt` (and "? " when `questionMark`), lets the user edit one line
// of at most 255 characters and returns it raw after Enter, the cursor on the
// row below it. The cursor is shown while typing and its visibility restored.
std::string readLine(Console& con, std::string_view prompt, bool questionMark);

// A text field: leading blanks skipped; between double quotes, or up to a
// comma with trailing blanks removed. Asked again after a refusal.
std::string inputText(Console& con, std::string_view prompt, bool questionMark);

// A number field by the number rules (empty: 0). Asked again after a refusal.
double inputNumber(Console& con, std::string_view prompt, bool questionMark);

// A whole number from -32768 to 32767, halves rounded to even. Asked again
// after a refusal.
std::int16_t inputInteger(Console& con, std::string_view prompt, bool questionMark);

}  // namespace console
