// Amounts in the form every spreadsheet reads as a number, whatever the
// language it is set up for, or with the decimal comma of a spreadsheet set
// up in French; and the figures the program computes, to the cent as its
// tables show them. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bookexport {

enum class DecimalMark { Point, Comma };

// `value` rounded to 15 significant digits, the precision a spreadsheet
// keeps (so that what it holds is what was written), in the shortest such
// form: "-" before a negative value, `mark` as the decimal mark and no
// thousands separator, no trailing zeros; an exponent ("1E+15", "2.5E-06")
// only from 10^15 on or below 10^-5. 1500 gives "1500", -12.5 "-12.5" (or
// "-12,5" with the comma), 0.25 "0.25", 0.1 + 0.2 "0.3", and zero, -0.0
// included, "0". Throws RunTimeError(Overflow) for an infinity or a NaN,
// which no sum of the program's numbers may give.
std::string spreadsheetNumber(double value, DecimalMark mark = DecimalMark::Point);

// True when `text` is a bare number a spreadsheet reads as a number and
// never as a formula: an optional sign, digits with at most one decimal
// point (at least one digit), an optional exponent "E" or "e" with optional
// sign and digits; nothing else, no blank. "-3", "+12.50", ".5", "1E3" are;
// "-", "1 250", "12,50", "-1+2" are not.
bool isPlainNumber(std::string_view text);

// The number an amount text holds when the number rules read all of it
// (console/text/numbers.h scanNumber: "1 250.50" is 1250.5, "-3" is -3), blanks
// after it allowed; nullopt for a text with anything else in it ("12,50",
// "abc", "") or a number too large for a double.
std::optional<double> wholeNumber(std::string_view text);

// `value` to the cent exactly as the monthly table and the closings show it
// (console/text/numbers.h formatUsing with two decimals: the stored value's
// cents, halves away from zero), as the double nearest to those cents; so a
// sum held as 333.6399999999999 is 333.64, and 2.675 (stored just below)
// 2.67. A value that rounds to zero is 0, never -0. A value of 10^15 or more,
// whose double holds no cents, stays as it is. Throws RunTimeError(Overflow)
// for an infinity or a NaN.
double centRounded(double value);

}  // namespace bookexport
