// Number reading over arbitrary bytes: scanNumber never throws, stays inside
// the text and gives the value that the C library's own conversion gives for
// the characters it took; numericValue agrees with it and throws only
// Overflow, exactly when the scan says so.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/text/numbers.h"
#include "console/text/run_time_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzzing::finding;
using fuzzing::visible;

// What strtod makes of the characters the scan took, blanks removed and the
// "D" exponent letter written "e": the nearest double, or an infinity when the
// number is too large.
double referenceDecimal(std::string_view taken) {
  std::string plain;
  for (char c : taken) {
    if (c == ' ') continue;
    plain += (c == 'D' || c == 'd') ? 'e' : c;
  }
  errno = 0;
  return std::strtod(plain.c_str(), nullptr);
}

// The same for the "&H" and "&O" forms, as far as the C library can tell: the
// hexadecimal digits through strtod, octal ones of at most 21 digits (63 bits)
// as an exact integer rounded once to a double. False when it cannot tell.
bool referenceRadix(std::string_view taken, double& value) {
  std::string_view digits = taken.substr(1);
  if (!digits.empty() && (digits[0] == 'H' || digits[0] == 'h')) {
    value = std::strtod(("0x" + std::string(digits.substr(1))).c_str(), nullptr);
    return true;
  }
  if (!digits.empty() && (digits[0] == 'O' || digits[0] == 'o')) digits.remove_prefix(1);
  if (digits.size() > 21) return false;
  value = static_cast<double>(std::strtoull(std::string(digits).c_str(), nullptr, 8));
  return true;
}

void checkScan(std::string_view text) {
  const console::NumberScan scan = console::scanNumber(text);
  const std::string shown = visible(text.substr(0, 200));
  if (scan.end > text.size()) finding("scanNumber lit au-delà du texte", shown);
  if (!std::isfinite(scan.value)) finding("scanNumber donne une valeur non finie", shown);
  if (scan.overflow && scan.value != 0) finding("dépassement avec une valeur non nulle", shown);
  if (!scan.hasDigits && scan.value != 0) finding("valeur non nulle sans chiffres", shown);
  if (scan.typeMark != 0 && (!scan.hasDigits || text[scan.end - 1] != scan.typeMark)) {
    finding("marque de type mal placée", shown);
  }

  std::string_view taken = text.substr(0, scan.end);
  if (scan.typeMark != 0) taken.remove_suffix(1);
  while (!taken.empty() && taken.front() == ' ') taken.remove_prefix(1);
  if (scan.hasDigits) {
    double expected = 0;
    bool known = true;
    if (!taken.empty() && taken.front() == '&') {
      known = referenceRadix(taken, expected);
    } else {
      expected = referenceDecimal(taken);
    }
    if (known) {
      if (std::isinf(expected) != scan.overflow) {
        finding("dépassement mal reconnu", shown);
      }
      if (!scan.overflow && expected != scan.value) {
        finding("valeur différente de la conversion de référence",
                shown + " -> " + std::to_string(scan.value));
      }
    }
  }

  try {
    const double value = console::numericValue(text);
    if (scan.overflow) finding("numericValue ne signale pas le dépassement", shown);
    if (std::memcmp(&value, &scan.value, sizeof value) != 0) {
      finding("numericValue et scanNumber diffèrent", shown);
    }
  } catch (const console::RunTimeError& error) {
    if (error.code != console::ErrorCode::Overflow || !scan.overflow) {
      finding("numericValue lève une erreur inattendue", shown);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkScan(text);
  // The same bytes after a blank: leading blanks are skipped, so nothing may change
  // but the end.
  const std::string shifted = " " + std::string(text);
  const console::NumberScan a = console::scanNumber(text);
  const console::NumberScan b = console::scanNumber(shifted);
  if (std::memcmp(&a.value, &b.value, sizeof a.value) != 0 || a.overflow != b.overflow ||
      a.hasDigits != b.hasDigits || a.typeMark != b.typeMark || b.end != a.end + 1) {
    finding("un blanc de tête change la lecture", visible(text.substr(0, 200)));
  }
  return 0;
}
