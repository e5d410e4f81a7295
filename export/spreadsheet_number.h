// Amounts in the form every spreadsheet reads as a number, whatever the
// language it is set up for. Pure.
#pragma once

#include <string>

namespace bookexport {

// `value` with the program's own precision (the plain number form of
// console/numbers.h: at most 16 significant digits, which is what the totals
// files store) but without its blanks: "-" before a negative value, a
// decimal point and no thousands separator, a "0" before a leading point,
// and an exponent ("1E+16", "2.5E-20") only from 10^16 on or for values too
// small for 16 decimals. 1500 gives "1500", -12.5 "-12.5", 0.25 "0.25",
// and zero, -0.0 included, "0". Throws RunTimeError(Overflow) for an
// infinity or a NaN.
std::string spreadsheetNumber(double value);

}  // namespace bookexport
