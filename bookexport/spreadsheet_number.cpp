/*
 * Turns doubles into text a spreadsheet reads and amount texts back into doubles, through
 * functions that share no state. Writing goes through std::to_chars, which ignores the locale, so
 * the decimal mark is swapped in afterwards. Reading comes in two forms: wholeNumber follows the
 * console's number rules and yields a value, while isPlainNumber walks the characters by a
 * stricter grammar of its own and yields only yes or no. centRounded goes both ways, formatting
 * with the console's mask and parsing what comes out.
 */
#include "bookexport/spreadsheet_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "console/text/numbers.h"
#include "console/text/run_time_error.h"

namespace bookexport {

namespace {

constexpr int kSignificantDigits = 15;

// Wide enough for every value below 10^15: sixteen places before the point.
constexpr std::string_view kCentMask = "################.##";
constexpr double kNoCentsFrom = 1e15;

}  // namespace

std::string spreadsheetNumber(double value, DecimalMark mark) {
  if (!std::isfinite(value)) throw console::RunTimeError(console::ErrorCode::Overflow, "");
  if (value == 0) return "0";  // -0.0 too: a spreadsheet shows no "-0"
  // The longest form, such as "-1.23456789012345e-300", takes 22 characters, so the conversion
  // cannot run out of room.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                    std::chars_format::general, kSignificantDigits);
  std::string number(digits.data(), result.ptr);
  for (char& c : number) {
    if (c == 'e') c = 'E';
    if (c == '.' && mark == DecimalMark::Comma) c = ',';
  }
  return number;
}

std::optional<double> wholeNumber(std::string_view text) {
  const console::NumberScan scan = console::scanNumber(text);
  if (!scan.hasDigits || scan.overflow) return std::nullopt;
  const std::size_t rest = text.find_first_not_of(' ', scan.end);
  if (rest != std::string_view::npos) return std::nullopt;
  return scan.value;
}

double centRounded(double value) {
  if (!std::isfinite(value)) throw console::RunTimeError(console::ErrorCode::Overflow, "");
  if (std::fabs(value) >= kNoCentsFrom) return value;
  // The table's own rounding, so the exported figure is the one on screen.
  const std::string shown = console::formatUsing(kCentMask, value);
  // std::from_chars skips no leading blanks, so parsing has to start at the first character that
  // is not one.
  const std::size_t first = shown.find_first_not_of(' ');
  double cents = 0;
  std::from_chars(shown.data() + first, shown.data() + shown.size(), cents);
  // The comparison also holds for -0.0, which therefore leaves as plain 0.0.
  return cents == 0 ? 0.0 : cents;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The index after the run of digits of `text` that starts at `at`.
std::size_t afterDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

bool isSign(char c) { return c == '+' || c == '-'; }

}  // namespace

bool isPlainNumber(std::string_view text) {
  std::size_t at = !text.empty() && isSign(text[0]) ? 1 : 0;
  const std::size_t integerEnd = afterDigits(text, at);
  std::size_t digits = integerEnd - at;
  at = integerEnd;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionEnd = afterDigits(text, at + 1);
    // The 1 leaves the point out of the count: for ".5", `at` is 0 and fractionEnd 2, which makes
    // one digit. "5." passes on the digit before its point.
    digits += fractionEnd - at - 1;
    at = fractionEnd;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && isSign(text[at])) ++at;
    const std::size_t exponentEnd = afterDigits(text, at);
    // "1E" and "1E+" end here: an exponent mark needs at least one digit after it.
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  // Anything left over refuses the text: "-1+2" stops at index 2 of 4.
  return at == text.size();
}

}  // namespace bookexport
