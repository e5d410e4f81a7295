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

// Whether a question ends its prompt with "? ".
enum class QuestionMark { Hidden, Shown };

// Writes `prompt` (nothing when empty) with the fit check, then "? " when
// `questionMark` is Shown, and lets the user edit one line of at most 255 characters,
// echoed in the current colours from where the prompt left the cursor and
// running on over the next rows (scrolling the window as writing does; the
// window must be tall enough for the whole line). The cursor is shown while
// typing, taller while the insert flag is on, and stands at the edit position;
// a key that would make the line longer beeps and is dropped. Returns the raw
// line after Enter, the cursor at the start of the row below it and its
// visibility as before. Ctrl+C throws BreakRequested.
std::string readLine(Console& con, std::string_view prompt, QuestionMark questionMark);

// A text field: leading blanks skipped; then either everything between a
// double quote and the next one (or the end of the line), or everything up to
// a comma with trailing blanks removed. A comma outside quotes or anything but
// blanks after the closing quote is refused: a blank row, "Recommencer depuis
// le début" and the question again below. Returns only an accepted text.
std::string inputText(Console& con, std::string_view prompt, QuestionMark questionMark);

// A number field read by the number rules (an empty line or no digits: 0).
// Refused, and asked again below, when anything but blanks follows the number,
// with "Dépassement de capacité" when it is too large for a double and
// "Types incompatibles" for a "%" or "&" after a point or an exponent.
double inputNumber(Console& con, std::string_view prompt, QuestionMark questionMark);

// A number field rounded to the nearest whole number, halves to even (2.5
// gives 2, 3.5 gives 4); outside -32768 to 32767 it is refused with
// "Dépassement de capacité" and asked again below.
std::int16_t inputInteger(Console& con, std::string_view prompt, QuestionMark questionMark);

}  // namespace console
