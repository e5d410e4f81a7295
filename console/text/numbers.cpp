#include "console/text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "console/text/run_time_error.h"

namespace console {

namespace {

// Every rounding of this unit starts from the stored value's decimal expansion
// cut to this many significant digits, so that values stored just below a half
// (2.675 is 2.67499999...) round down as the stored value says.
constexpr int expansionDigits = 18;
constexpr int plainDigits = 16;

// The significant digits of a positive value, d[0] standing for 10^exponent.
struct Decimal {
  std::array<char, expansionDigits> digits{};
  int count = 0;
  int exponent = 0;
};

// The exponent of a scientific form, from its 'e' at `marker` to `end`.
int exponentAfter(const char* marker, const char* end) {
  const char* p = marker + 1;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  return negative ? -exponent : exponent;
}

Decimal expansionOf(double magnitude) {
  // Scientific form with 17 decimals: "d.ddddddddddddddddde+XXX", correctly rounded.
  std::array<char, 40> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, expansionDigits - 1);
  Decimal decimal;
  const char* p = text.data();
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') decimal.digits[static_cast<std::size_t>(decimal.count++)] = *p;
  }
  decimal.exponent = exponentAfter(p, result.ptr);
  return decimal;
}

// Keeps the first `keep` digits (1 <= keep <= count), rounding half up on the
// next one; a carry out of the first digit raises the exponent.
void roundHalfUp(Decimal& decimal, int keep) {
  const bool up = keep < decimal.count && decimal.digits[static_cast<std::size_t>(keep)] >= '5';
  decimal.count = keep;
  if (!up) return;
  for (int i = keep - 1; i >= 0; --i) {
    char& digit = decimal.digits[static_cast<std::size_t>(i)];
    if (digit != '9') {
      ++digit;
      return;
    }
    digit = '0';
  }
  decimal.digits[0] = '1';
  decimal.exponent += 1;
}

void dropTrailingZeros(Decimal& decimal) {
  while (decimal.count > 1 && decimal.digits[static_cast<std::size_t>(decimal.count - 1)] == '0') {
    --decimal.count;
  }
}

// "+06", "-02", "+308": sign, then the magnitude on two digits, three from 100 on.
void appendExponent(std::string& out, int exponent) {
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
  out += static_cast<char>('0' + magnitude / 10 % 10);
  out += static_cast<char>('0' + magnitude % 10);
}

// A value that is not finite can only come from an arithmetic overflow that
// slipped through; it ends the run like any other overflow.
void requireFinite(double value) {
  if (!std::isfinite(value)) throw RunTimeError(ErrorCode::Overflow, "");
}

// The layout of a mask's numeric field and the literal text after it.
struct MaskLayout {
  int integerPositions = 0;
  int decimals = 0;
  bool hasPoint = false;
  std::string_view literal;
};

MaskLayout layoutOf(std::string_view mask) {
  MaskLayout layout;
  std::size_t i = 0;
  for (; i < mask.size(); ++i) {
    if (mask[i] == '#') {
      (layout.hasPoint ? layout.decimals : layout.integerPositions) += 1;
    } else if (mask[i] == '.' && !layout.hasPoint) {
      layout.hasPoint = true;
    } else {
      break;
    }
  }
  layout.literal = mask.substr(i);
  return layout;
}

// |value| rounded to `decimals` places, halves upward on the 18-digit
// expansion, as the decimal digits of |value| * 10^decimals without leading zeros
// ("0" for zero).
std::string scaledDigits(const Decimal& decimal, int decimals) {
  // Digits kept: those standing for 10^-decimals and above.
  const int keep = decimal.exponent + decimals + 1;
  if (keep <= 0) {
    return keep == 0 && decimal.digits[0] >= '5' ? "1" : "0";
  }
  if (keep >= decimal.count) {
    std::string scaled(decimal.digits.data(), static_cast<std::size_t>(decimal.count));
    scaled.append(static_cast<std::size_t>(keep - decimal.count), '0');
    return scaled;
  }
  Decimal rounded = decimal;
  roundHalfUp(rounded, keep);
  std::string scaled(rounded.digits.data(), static_cast<std::size_t>(rounded.count));
  if (rounded.exponent != decimal.exponent) scaled += '0';  // the carry added a digit
  const std::size_t first = scaled.find_first_not_of('0');
  return first == std::string::npos ? "0" : scaled.substr(first);
}

// The "%" form of a value far too large for its field: sign position, i - 1
// digits, the point and the decimals, then the exponent that puts the point there.
void appendExponentOverflow(std::string& out, const MaskLayout& layout, const Decimal& decimal,
                            bool negative) {
  // A field too narrow for the rule (no "#" before or after the point) still shows one digit.
  int before = std::max(layout.integerPositions - 1, 0);
  if (before + layout.decimals == 0) before = 1;
  const int significant = std::min(before + layout.decimals, expansionDigits);
  Decimal rounded = decimal;
  roundHalfUp(rounded, significant);
  out += negative ? '-' : ' ';
  for (int i = 0; i < before + layout.decimals; ++i) {
    if (i == before) out += '.';
    out += i < rounded.count ? rounded.digits[static_cast<std::size_t>(i)] : '0';
  }
  if (layout.hasPoint && layout.decimals == 0) out += '.';
  out += 'D';
  appendExponent(out, rounded.exponent - (before - 1));
}

// ---- reading ----

bool isBlank(char c) { return c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTypeMark(char c) { return c == '#' || c == '!' || c == '%' || c == '&'; }

constexpr std::string_view hexDigits = "0123456789abcdef";

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Index of the first non-blank character at or after `pos`.
std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

// The nearest double to mantissa * 10^exponent, where `mantissa` holds decimal
// digits without leading or trailing zeros. False when it is too large.
bool decimalToDouble(std::string_view mantissa, std::int64_t exponent, double& value) {
  if (mantissa.empty()) {
    value = 0;
    return true;
  }
  const std::int64_t leadingPower = exponent + static_cast<std::int64_t>(mantissa.size()) - 1;
  if (leadingPower > 400) return false;
  if (leadingPower < -400) {
    value = 0;
    return true;
  }
  std::string clean(mantissa);
  clean += 'e';
  std::array<char, 24> exponentText{};
  const auto written =
      std::to_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  clean.append(exponentText.data(), written.ptr);
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingPower > 0) return false;
    value = 0;  // below the smallest subnormal
  }
  return true;
}

// The hexadecimal digits of the number written in octal by `octal`.
std::string hexFromOctal(std::string_view octal) {
  std::string reversed;
  unsigned bits = 0;
  int bitCount = 0;
  for (auto it = octal.rbegin(); it != octal.rend(); ++it) {
    bits |= static_cast<unsigned>(*it - '0') << bitCount;
    bitCount += 3;
    for (; bitCount >= 4; bitCount -= 4, bits >>= 4) reversed += hexDigits[bits & 15];
  }
  if (bitCount > 0) reversed += hexDigits[bits];
  return {reversed.rbegin(), reversed.rend()};
}

// Reads the "&H" (base 16) and "&O" or bare "&" (base 8) forms; `pos` is at the
// "&". No blanks are allowed inside them.
void scanRadixForm(std::string_view text, std::size_t pos, NumberScan& scan) {
  ++pos;
  int base = 8;
  if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
    ++pos;
  }
  const std::size_t first = pos;
  while (pos < text.size() && hexDigitValue(text[pos]) >= 0 && hexDigitValue(text[pos]) < base) {
    ++pos;
  }
  scan.end = pos;
  scan.hasDigits = pos > first;
  if (!scan.hasDigits) return;
  const std::string_view written = text.substr(first, pos - first);
  // Through the hexadecimal digits, so that even long forms convert correctly rounded.
  const std::string hex = base == 16 ? std::string(written) : hexFromOctal(written);
  double value = 0;
  const auto result =
      std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  if (result.ec == std::errc::result_out_of_range) {
    scan.overflow = true;
  } else {
    scan.value = value;
  }
}

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kTenTo16 = 10'000'000'000'000'000;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// 10^k for 0 <= k <= 22, as wide integers.
constexpr std::array<Wide, 23> kWidePowers = [] {
  std::array<Wide, 23> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// The 18 significant digits of `magnitude`'s expansion as one integer in
// [10^17, 10^18), and the power of ten of its first digit, computed exactly
// from the binary value: magnitude * 10^(17 - power) rounded to the nearest
// integer, a tie to the even one, as the scientific form rounds. Only for
// 10^-4 <= magnitude < 10^16, where the product fits 128 bits; false when
// the rounding carries into a 19th digit (the slow path then decides).
bool exactExpansion(double magnitude, std::uint64_t& digits, int& power) {
  if (!(magnitude >= 1e-4 && magnitude < 1e16)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = 1075 - biased;  // magnitude = mantissa * 2^-shift; 1 <= shift <= 66 here
  if (shift <= 0) return false;
  // A first guess of the power from the binary exponent: the first digit's
  // power or one below. A correction moves it one way only (a product below
  // 10^17 times ten stays below 10^18; one above 10^18 over ten stays at
  // 10^17 or more), so the loop ends, after one correction at most.
  power = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
  for (;;) {
    const int scale = 17 - power;
    if (scale < 0 || scale >= static_cast<int>(kWidePowers.size())) return false;
    const Wide product = Wide{mantissa} * kWidePowers[static_cast<std::size_t>(scale)];
    const Wide half = Wide{1} << (shift - 1);
    const Wide rest = product & ((half << 1) - 1);
    Wide rounded = product >> shift;
    if (rest > half || (rest == half && (rounded & 1) != 0)) rounded += 1;
    if (rounded < kTenTo17) {
      --power;
      continue;
    }
    if (rounded >= kTenTo18) {
      if (rounded == kTenTo18) return false;
      ++power;
      continue;
    }
    digits = static_cast<std::uint64_t>(rounded);
    return true;
  }
}

// plainDigitsOf from the exact 18 digits: half up on the 17th, trailing
// zeros dropped.
Decimal plainDigitsFromExpansion(std::uint64_t expansion, int power) {
  std::uint64_t kept = expansion / 100 + (expansion % 100 >= 50 ? 1 : 0);
  Decimal decimal;
  decimal.exponent = power;
  if (kept == kTenTo16) {
    kept /= 10;
    decimal.exponent += 1;
  }
  std::array<char, 20> text{};
  const char* end = std::to_chars(text.data(), text.data() + text.size(), kept).ptr;
  decimal.count = static_cast<int>(end - text.data());
  std::copy(static_cast<const char*>(text.data()), end, decimal.digits.begin());
  dropTrailingZeros(decimal);
  return decimal;
}

// The digits of the plain form of a positive finite value: its expansion
// rounded half up to 16 significant digits, trailing zeros dropped. Rounding
// up can only pass the largest double in the last power of ten a double
// reaches (1.7976931348623157e308 would give 1.797693134862316e308, which
// reads back as an overflow); there the digits are cut instead of rounded, so
// that every written number reads back as a finite double.
Decimal plainDigitsOf(double magnitude) {
  std::uint64_t exact = 0;
  int power = 0;
  if (exactExpansion(magnitude, exact, power)) return plainDigitsFromExpansion(exact, power);
  const Decimal expansion = expansionOf(magnitude);
  Decimal decimal = expansion;
  roundHalfUp(decimal, plainDigits);
  dropTrailingZeros(decimal);
  if (decimal.exponent >= std::numeric_limits<double>::max_exponent10) {
    const std::string_view digits(decimal.digits.data(), static_cast<std::size_t>(decimal.count));
    double readBack = 0;
    if (!decimalToDouble(digits, decimal.exponent - (decimal.count - 1), readBack)) {
      decimal = expansion;
      decimal.count = plainDigits;
      dropTrailingZeros(decimal);
    }
  }
  return decimal;
}

// scaledDigits(expansionOf(magnitude), decimals) as an integer, computed from
// the exact binary value when that decides it: true, and `scaled` set, when
// magnitude * 10^decimals is below 10^13 and its fraction is not within 2^-16
// of a half. The expansion's 18th digit then stands for at most 10^-5 of the
// last place kept, so the expansion is within 5e-6 of that place from the
// exact value and both round half up the same way; nearer a half only the
// expansion decides. False, leaving `scaled`, otherwise.
bool scaledFromBinary(double magnitude, int decimals, std::uint64_t& scaled) {
  static constexpr std::uint64_t kPowers[] = {
      1,        10,        100,        1000,        10000,        100000,        1000000,
      10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000};
  constexpr int kMostKept = 13;
  if (decimals > kMostKept || magnitude >= static_cast<double>(kPowers[kMostKept - decimals])) {
    return false;
  }
  // magnitude = mantissa * 2^-shift exactly, shift >= 1 below 2^52.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int shift = 1075 - std::max(biased, 1);
  if (shift >= 128) {  // zero, or below 2^-75: far below half of the last place kept
    scaled = 0;
    return true;
  }
  const Wide product = Wide{mantissa} * kPowers[decimals];  // below 2^53 * 10^13 < 2^97
  const Wide half = Wide{1} << (shift - 1);
  const Wide rest = product & ((half << 1) - 1);
  const Wide margin = half >> 15;  // 2^-16 of the last place
  if (rest + margin >= half && rest <= half + margin) return false;
  scaled = static_cast<std::uint64_t>(product >> shift) + (rest > half ? 1 : 0);
  return true;
}

// The digits of a magnitude times 10^decimals, rounded half up, without
// leading zeros; none for zero.
struct RoundedDigits {
  std::array<char, 24> fast{};  // when the exact binary value decided the rounding
  std::size_t fastCount = 0;
  std::string slow;   // when only the expansion could
  Decimal expansion;  // the magnitude's expansion when it was worked out, count 0 otherwise
  std::string_view digits() const {
    return slow.empty() ? std::string_view(fast.data(), fastCount) : std::string_view(slow);
  }
};

RoundedDigits roundedDigitsOf(double magnitude, int decimals) {
  RoundedDigits rounded;
  std::uint64_t scaled = 0;
  if (scaledFromBinary(magnitude, decimals, scaled)) {
    if (scaled != 0) {
      const char* end =
          std::to_chars(rounded.fast.data(), rounded.fast.data() + rounded.fast.size(), scaled).ptr;
      rounded.fastCount = static_cast<std::size_t>(end - rounded.fast.data());
    }
  } else {
    rounded.expansion = expansionOf(magnitude);
    rounded.slow = scaledDigits(rounded.expansion, decimals);
    if (rounded.slow == "0") rounded.slow.clear();
  }
  return rounded;
}

// The fixed form of a rounded value in the mask's field: its digits right
// aligned in the integer positions (a lone 0 before the point of a value
// below 1 where there is room), the sign before them, and `excess` integer
// digits more than the field holds behind an overflow mark "%". The field is
// as wide as the mask's numeric part, give or take a sign and that mark:
// built in place, then copied once.
std::string fixedField(const MaskLayout& layout, std::string_view integerDigits,
                       std::string_view decimalDigits, bool negative, int excess) {
  const std::size_t width = static_cast<std::size_t>(std::max(excess, 0) + 2) +
                            static_cast<std::size_t>(layout.integerPositions) +
                            static_cast<std::size_t>(layout.decimals) + layout.literal.size() + 2;
  std::string out(width, ' ');
  char* p = out.data();
  if (excess > 0) {
    *p++ = '%';
    if (negative) *p++ = '-';
  } else {
    const int free = -excess;
    const bool leadingZero = integerDigits.empty() && free >= 1;
    p += leadingZero ? free - 1 : free;
    if (negative) *p++ = '-';
    if (leadingZero) *p++ = '0';
  }
  p = std::copy(integerDigits.begin(), integerDigits.end(), p);
  if (layout.hasPoint) {
    *p++ = '.';
    p = std::fill_n(p, static_cast<std::size_t>(layout.decimals) - decimalDigits.size(), '0');
    p = std::copy(decimalDigits.begin(), decimalDigits.end(), p);
  }
  p = std::copy(layout.literal.begin(), layout.literal.end(), p);
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

}  // namespace

std::string formatNumber(int value) {
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  std::string out;
  if (value >= 0) out += ' ';
  out.append(digits.data(), result.ptr);
  out += ' ';
  return out;
}

std::string formatNumber(double value) {
  requireFinite(value);
  if (value == 0) return " 0 ";
  // A whole number of at most 16 digits is its own 18-digit expansion: its
  // digits are the integer's.
  if (std::fabs(value) < 1e16 && value == std::trunc(value)) {
    std::array<char, 24> text{};
    text[0] = value < 0 ? '-' : ' ';
    const auto result = std::to_chars(text.data() + 1, text.data() + text.size() - 1,
                                      static_cast<long long>(std::fabs(value)));
    *result.ptr = ' ';
    return std::string(text.data(), result.ptr + 1);
  }
  // Sign, at most 16 digits, a point or an exponent of five, the blank.
  std::array<char, 32> text{};
  char* out = text.data();
  *out++ = value < 0 ? '-' : ' ';
  const Decimal decimal = plainDigitsOf(std::fabs(value));
  const char* digits = decimal.digits.data();
  const int n = decimal.count;
  const int lastPower = decimal.exponent - (n - 1);
  const int before = n + lastPower;  // digits before the decimal point
  auto put = [&out](const char* from, int count) { out = std::copy(from, from + count, out); };
  if (lastPower > plainDigits || lastPower < -plainDigits || before > plainDigits) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      put(digits + 1, n - 1);
    }
    std::string tail = "D";
    appendExponent(tail, decimal.exponent);
    put(tail.data(), static_cast<int>(tail.size()));
  } else if (before <= 0) {
    *out++ = '.';
    out = std::fill_n(out, -before, '0');
    put(digits, n);
  } else if (n <= before) {
    put(digits, n);
    out = std::fill_n(out, before - n, '0');
  } else {
    put(digits, before);
    *out++ = '.';
    put(digits + before, n - before);
  }
  *out++ = ' ';
  return std::string(text.data(), out);
}

std::string formatUsing(std::string_view mask, double value) {
  requireFinite(value);
  const MaskLayout layout = layoutOf(mask);
  const bool negative = value < 0;
  RoundedDigits rounded = roundedDigitsOf(std::fabs(value), layout.decimals);
  const std::string_view scaled = rounded.digits();
  // The rounded value's integer digits (none below 1) and its decimals.
  const std::size_t decimalsWritten =
      std::min(scaled.size(), static_cast<std::size_t>(layout.decimals));
  const std::string_view integerDigits = scaled.substr(0, scaled.size() - decimalsWritten);
  const std::string_view decimalDigits = scaled.substr(integerDigits.size());
  const int excess =
      static_cast<int>(integerDigits.size()) + (negative ? 1 : 0) - layout.integerPositions;
  if (excess > 4) {
    // So far the expansion is only needed here, for the digits of the form.
    if (rounded.expansion.count == 0) rounded.expansion = expansionOf(std::fabs(value));
    std::string out = "%";
    appendExponentOverflow(out, layout, rounded.expansion, negative);
    out += layout.literal;
    return out;
  }
  return fixedField(layout, integerDigits, decimalDigits, negative, excess);
}

namespace {

// Reads forward through a number in which blanks may stand between any two
// characters: `next` looks past them without consuming them, so trailing
// blanks stay after the scan's end, and `take` consumes the character it saw.
class BlankSkippingReader {
 public:
  BlankSkippingReader(std::string_view text, std::size_t pos, NumberScan& scan)
      : text_(text), pos_(pos), scan_(scan) {}

  char next() const {
    const std::size_t at = skipBlanks(text_, pos_);
    return at < text_.size() ? text_[at] : '\0';
  }
  void take() { pos_ = scan_.end = skipBlanks(text_, pos_) + 1; }

 private:
  std::string_view text_;
  std::size_t pos_;
  NumberScan& scan_;
};

// The digits of a decimal number without its leading zeros, and how many of
// them stood after the point.
struct Mantissa {
  std::string digits;
  std::int64_t fractionDigits = 0;
};

Mantissa readMantissa(BlankSkippingReader& reader, NumberScan& scan) {
  Mantissa mantissa;
  bool point = false;
  for (;;) {
    const char c = reader.next();
    if (isDigit(c)) {
      scan.hasDigits = true;
      if (point) ++mantissa.fractionDigits;
      // Leading zeros only shift the value.
      if (!mantissa.digits.empty() || c != '0') mantissa.digits += c;
      reader.take();
    } else if (c == '.' && !point) {
      point = true;
      scan.hasPointOrExponent = true;
      reader.take();
    } else {
      return mantissa;
    }
  }
}

// The E/D exponent after the mantissa, 0 when there is none; the letter and
// its sign are taken even without exponent digits.
std::int64_t readExponent(BlankSkippingReader& reader, NumberScan& scan) {
  const char marker = reader.next();
  if (marker != 'E' && marker != 'e' && marker != 'D' && marker != 'd') return 0;
  scan.hasPointOrExponent = true;
  reader.take();
  bool negative = false;
  const char sign = reader.next();
  if (sign == '+' || sign == '-') {
    negative = sign == '-';
    reader.take();
  }
  std::int64_t exponent = 0;
  for (char c = reader.next(); isDigit(c); c = reader.next()) {
    // Saturated far beyond any double: the value is then 0 or an overflow anyway.
    if (exponent < 1'000'000'000'000'000) exponent = exponent * 10 + (c - '0');
    reader.take();
  }
  return negative ? -exponent : exponent;
}

// The nearest double to mantissa * 10^exponent in one rounding, when both
// factors are exact doubles: at most 15 digits and a power of ten up to
// 10^22. A product or quotient of two exact doubles is correctly rounded, so
// it is the value the full conversion gives. False otherwise.
bool exactQuotient(std::string_view mantissa, std::int64_t exponent, double& value) {
  static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (mantissa.size() > 15 || exponent < -22 || exponent > 22) return false;
  std::uint64_t whole = 0;
  for (const char c : mantissa) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
  const double digits = static_cast<double>(whole);
  const double scale = kExactPowers[exponent < 0 ? -exponent : exponent];
  value = exponent < 0 ? digits / scale : digits * scale;
  return true;
}

// Sets the value (or the overflow) of the number written `mantissa` times ten
// to the power `exponent`.
void setDecimalValue(const Mantissa& mantissa, std::int64_t exponent, bool negative,
                     NumberScan& scan) {
  const std::string& digits = mantissa.digits;
  std::size_t significant = digits.size();
  while (significant > 0 && digits[significant - 1] == '0') --significant;
  const std::int64_t power =
      exponent - mantissa.fractionDigits + static_cast<std::int64_t>(digits.size() - significant);
  double magnitude = 0;
  if (exactQuotient(std::string_view(digits).substr(0, significant), power, magnitude) ||
      decimalToDouble(std::string_view(digits).substr(0, significant), power, magnitude)) {
    scan.value = negative && magnitude != 0 ? -magnitude : magnitude;
  } else {
    scan.overflow = true;
  }
}

// Reads the signed decimal form that starts at `pos` of `text`.
void scanDecimalForm(std::string_view text, std::size_t pos, NumberScan& scan) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    scan.end = ++pos;
  }
  BlankSkippingReader reader(text, pos, scan);
  const Mantissa mantissa = readMantissa(reader, scan);
  const std::int64_t exponent = readExponent(reader, scan);
  setDecimalValue(mantissa, exponent, negative, scan);
}

}  // namespace

NumberScan scanNumber(std::string_view text) {
  NumberScan scan;
  const std::size_t pos = skipBlanks(text, 0);
  scan.end = pos;
  if (pos < text.size() && text[pos] == '&') {
    scanRadixForm(text, pos, scan);
  } else {
    scanDecimalForm(text, pos, scan);
  }
  if (scan.hasDigits && scan.end < text.size() && isTypeMark(text[scan.end])) {
    scan.typeMark = text[scan.end];
    ++scan.end;
  }
  return scan;
}

double numericValue(std::string_view text) {
  const NumberScan scan = scanNumber(text);
  if (scan.overflow) throw RunTimeError(ErrorCode::Overflow, "");
  return scan.value;
}

}  // namespace console
