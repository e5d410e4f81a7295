#include "export/spreadsheet_number.h"

#include "console/numbers.h"

namespace bookexport {

std::string spreadsheetNumber(double value) {
  const std::string plain = console::formatNumber(value);
  std::string number;
  for (char c : plain) {
    if (c == ' ') continue;
    // The program's exponent letter is D; spreadsheets know only E.
    if (c == 'D') c = 'E';
    // ".25" and "-.25" are read by some spreadsheets as text.
    if (c == '.' && (number.empty() || number == "-")) number += '0';
    number += c;
  }
  return number;
}

}  // namespace bookexport
