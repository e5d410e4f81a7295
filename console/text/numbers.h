// Numbers as the program shows, prints, stores and reads them.
//
// The plain form is the one written to the screen, the printer and every data
// file; the masked form gives the aligned columns of amounts; the number rules
// read a number back from the start of a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Plain form of an integer: the sign character (a blank, or "-"), the digits
// without leading zeros, one trailing blank. formatNumber(6) is " 6 ".
std::string formatNumber(int value);

// Plain form of a double: sign character, at most 16 significant digits (the
// 18-digit expansion rounded half up, or cut where rounding up would pass the
// largest double), no "0" before the point, the "D" exponent form for very
// large or very small values, one trailing blank. Every finite value's form
// reads back by the number rules as a finite double, the nearest to the text.
// 1234.5 gives " 1234.5 ", -0.25 "-.25 ", 1e16 " 1D+16 ". Zero, also -0.0, is " 0 ".
// Throws RunTimeError(Overflow) for an infinity or a NaN, which only an
// unchecked arithmetic overflow can produce.
std::string formatNumber(double value);

// Masked form of `value` through `mask` ("######.##", "#####.##", "####.##",
// "##.##", "####", "#####.##  "): the field, or its "%" overflow form when the
// value does not fit, followed by the mask's literal text. The mask is a run of
// "#" with at most one "." among them, then the literal text. Rounds halves
// upward on the stored value (2.675 gives 2.67, 0.125 gives 0.13); a negative
// value keeps its "-" even when it rounds to zero. Throws RunTimeError(Overflow)
// for an infinity or a NaN.
std::string formatUsing(std::string_view mask, double value);

// What the number rules read from the start of a text.
struct NumberScan {
  double value = 0;                 // nearest double; 0 when no digits were found or on overflow
  std::size_t end = 0;              // index just after the number and its type mark; blanks
                                    // after the number are not included
  bool hasDigits = false;           // at least one digit was read
  bool hasPointOrExponent = false;  // a decimal point or an E/D exponent letter was read
  char typeMark = 0;                // '#', '!', '%' or '&' right after the number, else 0
  bool overflow = false;            // the number is too large for a double
};

// Reads a number from the start of `text` by the number rules: blanks skipped
// before and inside it ("1 500" is 1500), optional sign, digits with at most
// one point, optional E/D exponent (either case; the letter and its sign are
// taken even without exponent digits), the "&H" (base 16) and "&O"/"&" (base 8)
// forms without blanks inside, and a type mark directly after a number that has
// digits. Only the space counts as a blank. Never fails and never throws.
NumberScan scanNumber(std::string_view text);

// The number read from the start of `text`, whatever follows ignored; 0 when
// the text does not start with a number. Throws RunTimeError(Overflow) when the
// number is too large for a double.
double numericValue(std::string_view text);

}  // namespace console
