// The number forms over arbitrary values and masks.
//
// The plain form of every finite double reads back, by the number rules, as
// a finite double: the one the C library gives for the same digits (the
// nearest representable), within the 16 significant digits kept of the value
// written. The plain form of an int reads back exactly. The masked form of a
// finite value either overflows ("%" first) or fills its field exactly, and
// its field reads back as the value rounded to the mask's decimals.
//
// Input: 8 bytes of a double, 4 bytes of an int (missing bytes are zeros),
// then the mask.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/text/numbers.h"
#include "console/text/run_time_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzzing::finding;

std::string described(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
  return text;
}

// What strtod makes of a plain form: the "D" exponent letter written "e".
double referenceValue(std::string_view form) {
  std::string plain;
  for (char c : form) plain += c == 'D' ? 'e' : c;
  errno = 0;
  return std::strtod(plain.c_str(), nullptr);
}

void checkPlainDouble(double value) {
  std::string form;
  try {
    form = console::formatNumber(value);
  } catch (const console::RunTimeError& error) {
    if (std::isfinite(value) || error.code != console::ErrorCode::Overflow) {
      finding("formatNumber refuse une valeur finie", described(value));
    }
    return;
  }
  if (!std::isfinite(value)) finding("formatNumber écrit une valeur non finie", form);
  const std::string where = described(value) + " -> \"" + form + "\"";
  if (form.size() < 3 || form.back() != ' ' || form.front() != (value < 0 ? '-' : ' ')) {
    finding("forme simple mal bornée", where);
  }
  const console::NumberScan scan = console::scanNumber(form);
  if (scan.overflow) finding("la forme simple ne se relit pas : dépassement", where);
  if (!scan.hasDigits || scan.end != form.size() - 1 || scan.typeMark != 0) {
    finding("la forme simple ne se relit pas entière", where);
  }
  const double back = scan.value;
  if (!std::isfinite(back)) finding("la forme simple se relit non finie", where);
  if (back != referenceValue(form)) {
    finding("la relecture n'est pas le double le plus proche", where + " relu " + described(back));
  }
  // 16 significant digits: within half a unit of the 16th digit, plus the
  // rounding of those digits to a double (the spacing of the doubles there).
  const double tolerance = std::fabs(value) * (5e-16 + DBL_EPSILON) + DBL_TRUE_MIN;
  if (std::fabs(back - value) > tolerance) {
    finding("la relecture s'écarte de la valeur écrite", where + " relu " + described(back));
  }
}

void checkPlainInt(int value) {
  const std::string form = console::formatNumber(value);
  const console::NumberScan scan = console::scanNumber(form);
  if (scan.overflow || scan.value != static_cast<double>(value) || scan.end != form.size() - 1 ||
      form.back() != ' ' || form.front() != (value < 0 ? '-' : ' ')) {
    finding("la forme simple d'un entier ne se relit pas", std::to_string(value) + " -> " + form);
  }
}

// The mask's field: "#" positions with at most one point among them.
struct Field {
  std::size_t integers = 0;
  std::size_t decimals = 0;
  bool point = false;
  std::size_t width() const { return integers + decimals + (point ? 1 : 0); }
};

Field fieldOf(std::string_view mask) {
  Field field;
  for (char c : mask) {
    if (c == '#') {
      ++(field.point ? field.decimals : field.integers);
    } else if (c == '.' && !field.point) {
      field.point = true;
    } else {
      break;
    }
  }
  return field;
}

void checkMasked(std::string_view mask, double value) {
  std::string form;
  try {
    form = console::formatUsing(mask, value);
  } catch (const console::RunTimeError& error) {
    if (std::isfinite(value) || error.code != console::ErrorCode::Overflow) {
      finding("formatUsing refuse une valeur finie", described(value));
    }
    return;
  }
  if (!std::isfinite(value)) finding("formatUsing écrit une valeur non finie", form);
  const Field field = fieldOf(mask);
  const std::string_view literal = mask.substr(field.width());
  const std::string where = described(value) + " \"" + fuzzing::visible(mask.substr(0, 80)) +
                            "\" -> \"" + fuzzing::visible(form.substr(0, 120)) + "\"";
  if (form.size() < literal.size() || form.compare(form.size() - literal.size(), literal.size(),
                                                   literal.data(), literal.size()) != 0) {
    finding("le texte du masque ne suit pas le champ", where);
  }
  std::string_view shown = std::string_view(form).substr(0, form.size() - literal.size());
  if (!shown.empty() && shown.front() == '%') {
    shown.remove_prefix(1);
    // The exponent form keeps only the digits the field has room for.
    if (shown.find('D') != std::string_view::npos) return;
  } else if (shown.size() != field.width()) {
    finding("le champ n'a pas la largeur du masque", where);
  }
  const console::NumberScan scan = console::scanNumber(shown);
  if (scan.end != shown.size() && !(scan.end + 1 == shown.size() && shown.back() == '.')) {
    finding("le champ ne se relit pas entier", where);
  }
  // Rounded to the field's decimals on the 18-digit expansion of the value.
  const double unit = std::pow(10.0, -static_cast<double>(field.decimals));
  const double tolerance = unit * 0.5000001 + std::fabs(value) * 1e-16 + DBL_TRUE_MIN;
  if (scan.overflow || std::fabs(scan.value - value) > tolerance) {
    finding("le champ ne montre pas la valeur arrondie", where + " relu " + described(scan.value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[12] = {};
  std::memcpy(head, data, size < sizeof head ? size : sizeof head);
  double value;
  std::int32_t integer;
  std::memcpy(&value, head, sizeof value);
  std::memcpy(&integer, head + 8, sizeof integer);
  const std::string_view mask =
      size > sizeof head
          ? std::string_view(reinterpret_cast<const char*>(data) + sizeof head, size - sizeof head)
          : std::string_view();

  checkPlainDouble(value);
  checkPlainInt(integer);
  checkMasked(mask, value);
  checkMasked(mask, static_cast<double>(integer));
  return 0;
}
