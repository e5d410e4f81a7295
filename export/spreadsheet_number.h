// Amounts in the form every spreadsheet reads as a number, whatever the
// language it is set up for. Pure.
#pragma once

#include <string>

namespace bookexport {

// `value` rounded to 15 significant digits, the precision a spreadsheet
// keeps (so that what it holds is what was written), in the shortest such
// form: "-" before a negative value, a decimal point and no thousands
// separator, no trailing zeros; an exponent ("1E+15", "2.5E-06") only from
// 10^15 on or below 10^-5. 1500 gives "1500", -12.5 "-12.5", 0.25 "0.25",
// 0.1 + 0.2 "0.3", and zero, -0.0 included, "0". Throws
// RunTimeError(Overflow) for an infinity or a NaN, which no sum of the
// program's numbers may give.
std::string spreadsheetNumber(double value);

}  // namespace bookexport
