/*
 * Prints a double through std::to_chars, which ignores the locale, so the decimal mark stays a
 * point under a French setting.
 */
#include "export/spreadsheet_number.h"

#include <array>
#include <charconv>
#include <cmath>

#include "console/text/run_time_error.h"

namespace bookexport {

namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

std::string spreadsheetNumber(double value) {
  if (!std::isfinite(value)) throw console::RunTimeError(console::ErrorCode::Overflow, "");
  if (value == 0) return "0";  // -0.0 too: a spreadsheet shows no "-0"
  // The longest result, such as -1.23456789012345e-308, takes 22 characters.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                    std::chars_format::general, kSignificantDigits);
  std::string number(digits.data(), result.ptr);
  // to_chars writes a small e: 10^15 arrives as 1e+15 and leaves as 1E+15.
  for (char& c : number) {
    if (c == 'e') c = 'E';
  }
  return number;
}

}  // namespace bookexport
