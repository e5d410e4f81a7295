#include "console/text/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/text/run_time_error.h"

namespace console {
namespace {

struct IntegerCase {
  int value;
  std::string plain;
};

TEST(PlainForm, IntegerHasSignPositionAndTrailingBlank) {
  const std::vector<IntegerCase> cases = {
      {6, " 6 "},         {-12, "-12 "},       {0, " 0 "},
      {32767, " 32767 "}, {-32768, "-32768 "}, {100, " 100 "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.plain) << c.value;
}

struct DoubleCase {
  double value;
  std::string plain;
};

TEST(PlainForm, Double) {
  const std::vector<DoubleCase> cases = {
      {1234.5, " 1234.5 "},
      {100.0, " 100 "},
      {-0.25, "-.25 "},
      {0.05, " .05 "},
      {0.1 + 0.2, " .3 "},
      {2.0 / 3.0, " .6666666666666666 "},
      {1e16, " 1D+16 "},
      {1.2345678901234568e17, " 1.234567890123457D+17 "},
      {0.012345678901234567, " 1.234567890123457D-02 "},
      // A whole-number double has no point.
      {3.0, " 3 "},
      {-7.0, "-7 "},
      {0.0, " 0 "},
      {-0.0, " 0 "},
      {0.1, " .1 "},
      {-1.0 / 3.0, "-.3333333333333333 "},
      {2.675, " 2.675 "},
      {12345678.9, " 12345678.9 "},
      // Sixteen digits before the point still fit the fixed form; seventeen do not.
      {9999999999999998.0, " 9999999999999998 "},
      {1e15, " 1000000000000000 "},
      {12345678901234567.0, " 1.234567890123457D+16 "},
      // The last digit may lie 16 places after the point, not 17.
      {1e-16, " .0000000000000001 "},
      {1.5e-16, " 1.5D-16 "},
      {1e-17, " 1D-17 "},
      {0.001, " .001 "},
      // The nearest double to 10^23 lies below it; the one to 10^24 rounds up to it.
      {1e23, " 9.999999999999999D+22 "},
      {1e24, " 1D+24 "},
      {99.99999999999999, " 99.99999999999999 "},
      {1e100, " 1D+100 "},
      {-1e-100, "-1D-100 "},
      // At the edges of the range whose 18 digits are worked out from the
      // binary value (10^-4 to 10^16) and just outside it.
      {1e-4, " .0001 "},
      {0.000099999999999999991, " 9.999999999999999D-05 "},
      {0.00012345678901234567, " 1.234567890123457D-04 "},
      {2.0 / 3.0 * 1e-4, " 6.666666666666667D-05 "},
      {999999999999999.9, " 999999999999999.9 "},
      // Not whole, but whole once rounded to 16 digits: the zeros up to the point.
      {1000000000000000.125, " 1000000000000000 "},
      {12000000000000.001953125, " 12000000000000 "},
      {123456.78901234567, " 123456.7890123457 "},
      {4.35, " 4.35 "},
      // 1 + 2^-18 = 1.000003814697265625: a tie at the 18th digit.
      {1.000003814697265625, " 1.000003814697266 "},
      // Stored as 9.11284711850335150...: the 17th digit, a 5 followed by 0,
      // rounds up, though the shortest form that reads back ends in 1.
      {9.112847118503351, " 9.112847118503352 "},
      // Stored as 0.56799999999999994937...: its 18 digits end in 49 and the
      // digits after them are below a half, so the 17th digit rounds down.
      {0.568, " .5679999999999999 "},
      {DBL_MAX, " 1.797693134862315D+308 "},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324 "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.plain) << c.value;
}

TEST(PlainForm, NonFiniteValueIsAnOverflow) {
  for (const double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      formatNumber(value);
      ADD_FAILURE() << "no error for " << value;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, ErrorCode::Overflow);
    }
  }
}

// What a data file stores comes back as the same number.
TEST(PlainForm, ReadsBackThroughTheNumberRules) {
  for (const double value : {1234.5, -0.25, 0.05, 1e16, 1.234567890123457e17, 1e-300, 123.456,
                             -98765.4321, 0.0, 1e-16, 1.5e-16, 4.25e200}) {
    EXPECT_EQ(numericValue(formatNumber(value)), value) << formatNumber(value);
  }
  // Beyond sixteen digits the stored number is the sixteen-digit one.
  EXPECT_EQ(numericValue(formatNumber(2.0 / 3.0)), 0.6666666666666666);
}

// The written decimal read by the C library's own reader, as a witness
// independent of the number rules: the nearest double to the text.
double nearestDoubleTo(std::string plain) {
  for (char& c : plain) {
    if (c == 'D') c = 'e';
  }
  return std::strtod(plain.c_str(), nullptr);
}

struct ExtremeCase {
  double value;
  std::string plain;
};

// Every finite double's plain form reads back as a finite double, the nearest
// one to the decimal written; rounding to sixteen digits never passes the
// largest double, which would read back as an overflow.
TEST(PlainForm, EveryExtremeReadsBackAsTheNearestFiniteDouble) {
  constexpr double largest = DBL_MAX;
  constexpr double smallestNormal = DBL_MIN;
  constexpr double smallestSubnormal = std::numeric_limits<double>::denorm_min();
  const double belowLargest = std::nextafter(largest, 0.0);
  const std::vector<ExtremeCase> cases = {
      // Cut, not rounded up to 1.797693134862316D+308, which is above the largest double.
      {largest, " 1.797693134862315D+308 "},
      {belowLargest, " 1.797693134862315D+308 "},
      {std::nextafter(belowLargest, 0.0), " 1.797693134862315D+308 "},
      {-largest, "-1.797693134862315D+308 "},
      {-belowLargest, "-1.797693134862315D+308 "},
      // Below the top power of ten, rounding stays as it was.
      {1.7976931348623157e307, " 1.797693134862316D+307 "},
      {9.999999999999999e307, " 9.999999999999998D+307 "},
      {1e308, " 1D+308 "},
      {1.5e308, " 1.5D+308 "},
      {smallestNormal, " 2.225073858507201D-308 "},
      {std::nextafter(smallestNormal, 1.0), " 2.225073858507202D-308 "},
      {std::nextafter(smallestNormal, 0.0), " 2.225073858507201D-308 "},
      {smallestSubnormal, " 4.940656458412465D-324 "},
      {2 * smallestSubnormal, " 9.881312916824931D-324 "},
      {-smallestSubnormal, "-4.940656458412465D-324 "},
      {-0.0, " 0 "},
      {1234.5, " 1234.5 "},
      {-0.25, "-.25 "},
      {2.0 / 3.0, " .6666666666666666 "},
      {1e23, " 9.999999999999999D+22 "},
  };
  for (const auto& c : cases) {
    const std::string plain = formatNumber(c.value);
    EXPECT_EQ(plain, c.plain) << c.value;
    double readBack = 0;
    ASSERT_NO_THROW(readBack = numericValue(plain)) << plain;
    EXPECT_TRUE(std::isfinite(readBack)) << plain;
    EXPECT_EQ(readBack, nearestDoubleTo(plain)) << plain;
    EXPECT_EQ(std::signbit(readBack), std::signbit(c.value) && c.value != 0) << plain;
  }
  // The subnormal extremes come back exactly: sixteen digits are more than they hold.
  EXPECT_EQ(numericValue(formatNumber(smallestSubnormal)), smallestSubnormal);
  EXPECT_EQ(numericValue(formatNumber(2 * smallestSubnormal)), 2 * smallestSubnormal);
}

struct MaskCase {
  std::string mask;
  double value;
  std::string masked;
};

TEST(MaskedForm, Examples) {
  const std::vector<MaskCase> cases = {
      {"######.##", 1234.567, "  1234.57"},
      {"######.##", -1234.567, " -1234.57"},
      {"##.##", 0.5, " 0.50"},
      {"##.##", -0.5, "-0.50"},
      {"##.##", 0.001, " 0.00"},
      {"##.##", -0.004, "-0.00"},
      {"####", 0.4, "   0"},
      {"####", 2.5, "   3"},
      {"####", 9999.5, "%10000"},
      {"####.##", 0.125, "   0.13"},
      {"##.###", 1.5, " 1.500"},
      {"##.###", -2.0625, "-2.063"},
      {"####.##", 12345.678, "%12345.68"},
      {"#####.##  ", 3, "    3.00  "},
      {"######.##", 1.5e10, "% 15000.00D+06"},
      {"######.##", -1.5e10, "%-15000.00D+06"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUsing(c.mask, c.value), c.masked) << c.mask << " " << c.value;
  }
}

// Every count of decimals the mask may have scales by its own power of ten:
// 1.25 with d decimals (d >= 2) is "1.25" and d - 2 zeros.
TEST(MaskedForm, EveryCountOfDecimalsKeepsTheDigits) {
  for (int decimals = 2; decimals <= 12; ++decimals) {
    const std::string mask = "#." + std::string(static_cast<std::size_t>(decimals), '#');
    const std::string expected = "1.25" + std::string(static_cast<std::size_t>(decimals - 2), '0');
    EXPECT_EQ(formatUsing(mask, 1.25), expected) << mask;
  }
}

TEST(MaskedForm, EveryMask) {
  const std::vector<MaskCase> cases = {
      // Amounts.
      {"######.##", 0, "     0.00"},
      {"######.##", 2.675, "     2.67"},  // stored as 2.67499999...
      {"######.##", 1.005, "     1.00"},  // stored as 1.00499999...
      {"######.##", 0.125, "     0.13"},
      {"######.##", 999999.99, "999999.99"},
      {"######.##", -99999.5, "-99999.50"},
      {"######.##", 999999.995, "999999.99"},  // stored as 999999.99499...
      {"######.##", 999999.996, "%1000000.00"},
      {"######.##", -999999.5, "%-999999.50"},
      {"######.##", 1234567890, "%1234567890.00"},
      {"######.##", -123456789, "%-123456789.00"},
      {"######.##", 12345678901, "% 12345.68D+06"},
      {"######.##", -1234567890, "%-12345.68D+05"},
      {"######.##", 99999999999, "% 10000.00D+07"},
      {"######.##", 1e300, "% 10000.00D+296"},
      {"#####.##", 3, "    3.00"},
      {"#####.##", 99999.99, "99999.99"},
      {"#####.##", -9999.99, "-9999.99"},
      {"#####.##", -99999.99, "%-99999.99"},
      {"#####.##", -0.001, "   -0.00"},
      // Comparison grid cells.
      {"####.##", 1234.5, "1234.50"},
      {"####.##", 9999.995, "%10000.00"},
      {"####.##", -0.001, "  -0.00"},
      {"####.##", 0.005, "   0.01"},  // stored just above the half
      // Rates.
      {"##.##", 10.2, "10.20"},
      {"##.##", 99.99, "99.99"},
      {"##.##", 99.995, "%100.00"},
      {"##.##", -10, "%-10.00"},
      {"##.##", -0.005, "-0.01"},
      {"##.##", 6.35, " 6.35"},
      // Instalment numbers.
      {"####", 12, "  12"},
      {"####", -2.5, "  -3"},
      {"####", -0.4, "  -0"},
      {"####", 0.5, "   1"},
      {"####", 9999.4, "9999"},
      {"####", -999.5, "%-1000"},
      {"####", 123456789, "% 123D+06"},
      {"####", -123456789, "%-123D+06"},
      {"#", 123456789, "% 1D+08"},  // a field of one place still shows one digit
      // Literal text after the field, also after an overflow.
      {"#####.##  ", -1234.5, "-1234.50  "},
      {"#####.##  ", 123456.789, "%123456.79  "},
      {"#####.##  ", 0, "    0.00  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUsing(c.mask, c.value), c.masked) << c.mask << " " << c.value;
  }
}

// Corners of the rounding: halves exact in binary, values whose 18-digit
// expansion reaches a half their binary value stays below, carries into a new
// digit, negatives that round to zero or past the field, the widest values
// rounded from their binary digits (below 10^13 once scaled) and the limits.
TEST(MaskedForm, RoundingCorners) {
  const std::vector<MaskCase> cases = {
      {"##.##", 0.375, " 0.38"},  // exactly a half
      {"####", -2.5, "  -3"},
      {"####", -0.5, "  -1"},
      {"###.", 12.5, " 13."},
      // 1000.0049999999999954...: its expansion 1000.00500000000000 rounds up.
      {"######.##", 1000.005, "  1000.01"},
      {"######.##", 1000.255, "  1000.26"},
      {"######.##", -1000.005, " -1000.01"},
      {"####.##", 999.9951, "1000.00"},
      {"#.##", 0.996, "1.00"},
      {"#.##", -0.996, "%-1.00"},
      {"#.##", -0.5, "-.50"},
      {".##", 0.25, ".25"},
      {".##", -0.25, "%-.25"},
      {"##############.##", 99999999999.994, "   99999999999.99"},
      // From 2^37 up a double holds at most 15 binary places, so a half of the
      // last place kept can be exact there too, and it rounds up.
      {"############", 137438953472.5, "137438953473"},
      {"############.#", 137438953472.25, "137438953472.3"},
      {"############.#", 137438953472.75, "137438953472.8"},
      {"##############.##", 99999999999.996, "  100000000000.00"},
      {"##############.##", 100000000000, "  100000000000.00"},
      {"##############.##", -100000000000.005, " -100000000000.01"},
      {"#.#############", 0.1, "0.1000000000000"},
      {"#.##############", 0.1, "0.10000000000000"},
      {"#.#############", -5e-14, "-.0000000000001"},
      {"##.##", 5e-324, " 0.00"},
      {"##.##", -5e-324, "-0.00"},
      {"####", std::numeric_limits<double>::max(), "% 180D+306"},
      // A field of one position, too narrow for any digit beside the sign,
      // still shows one digit in its "%" form.
      {"#", 123456, "% 1D+05"},
      {"#", -987654, "%-1D+06"},
      {"#.", 123456, "% 1.D+05"},
      {"####", -std::numeric_limits<double>::max(), "%-180D+306"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUsing(c.mask, c.value), c.masked) << c.mask << " " << c.value;
  }
}

// Every count of decimals a mask can have below fourteen rounds from the value
// itself: the digits are the value's, rounded half up at the last place kept.
TEST(MaskedForm, EachCountOfDecimals) {
  const std::vector<MaskCase> cases = {
      {"#.###", 1.25, "1.250"},
      {"#.###", 0.0005, "0.001"},  // stored just above the half
      {"##.####", 3.14159, " 3.1416"},
      {"##.#####", -2.5, "-2.50000"},
      {"#.#####", 1.25, "1.25000"},
      {"#.######", 0.1, "0.100000"},
      {"##.######", 12.345678, "12.345678"},
      {"###.#######", 12.3456789, " 12.3456789"},
      {"#.########", 1.5, "1.50000000"},
      {"#.########", 2.75, "2.75000000"},
      {"#.#########", 1e-9, "0.000000001"},
      {"#.#########", 7.25, "7.250000000"},
      {"#.##########", 2, "2.0000000000"},
      {"##.###########", -0.7, "-0.70000000000"},
      {"#.############", 0.333, "0.333000000000"},
      {"#.############", 1.75, "1.750000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUsing(c.mask, c.value), c.masked) << c.mask << " " << c.value;
  }
}

TEST(MaskedForm, NonFiniteValueIsAnOverflow) {
  EXPECT_THROW(formatUsing("####", std::numeric_limits<double>::infinity()), RunTimeError);
  EXPECT_THROW(formatUsing("##.##", std::numeric_limits<double>::quiet_NaN()), RunTimeError);
}

struct TextValueCase {
  std::string text;
  double value;
};

TEST(NumberRules, NumericValue) {
  const std::vector<TextValueCase> cases = {
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"  -3.5E2xyz", -350},
      {"12,50", 12},
      {"1 500", 1500},
      {"1 2 . 5 E 1", 125},
      {"- 5", -5},
      {"+7", 7},
      {"-.5", -0.5},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1.5D3", 1500},
      {"1.5d-3", 0.0015},
      {"2e+2", 200},
      {"1E", 1},
      {"1E+x", 1},
      {"007", 7},
      {"   ", 0},
      {"-", 0},
      {".", 0},
      {"-x", 0},
      // Plain forms as the data files hold them.
      {" 1D+16 ", 1e16},
      {"-.25 ", -0.25},
      {" 1.234567890123457D-02 ", 0.01234567890123457},
      // Type marks end the number.
      {"12#", 12},
      {"3.5!", 3.5},
      {"12%3", 12},
      {"7&8", 7},
      // Radix forms, without blanks inside.
      {"&H1F", 31},
      {"&hff", 255},
      {"&ha0", 160},
      {"&HA0", 160},
      {"  &HFFFF", 65535},
      {"&O17", 15},
      {"&o777", 511},
      {"&O10", 8},
      {"&17", 15},
      {"&18", 1},
      {"&O776", 510},  // octal forms ending in an even digit
      {"&O0", 0},
      {"&16", 14},
      {"&H 1F", 0},
      {"& 17", 0},
      {"&HG", 0},
      {"&HFF#", 255},
      // Correctly rounded conversions.
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"1.0000000000000000000000000000001", 1.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", 1e-30},
      {"1.7976931348623157E308", DBL_MAX},
      {"4.9E-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      // At the edges of one exact product or quotient: 15 digits and 10^22.
      {"123456789012345", 123456789012345.0},
      {"1234567890123456.7", 1234567890123456.7},
      {"1E22", 1e22},
      {"1E23", 1e23},
      {".0000000000000000000001", 1e-22},
      {"4.35", 4.35},
      {"-999999999999999E-22", -999999999999999e-22},
      {"1E-400", 0},
      {"0E999999999999", 0},
      {"1E-9999999999999999999", 0},
      {"1E-" + std::string(40, '9'), 0},
      {"&HFFFFFFFFFFFFFFFFF", 295147905179352825856.0},      // 2^68 - 1 rounds to 2^68
      {"&O1777777777777777777777", 18446744073709551616.0},  // 2^64 - 1 rounds to 2^64
  };
  for (const auto& c : cases) EXPECT_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberRules, ZeroNeverCarriesASign) {
  EXPECT_FALSE(std::signbit(numericValue("-0")));
  EXPECT_FALSE(std::signbit(numericValue("-1E-400")));
}

TEST(NumberRules, TooLargeForADoubleIsAnOverflow) {
  // Exponents of 19 digits and more are past any 64-bit count of tens.
  const std::vector<std::string> texts = {"1E400",
                                          "1.8E308",
                                          "-1E309",
                                          "  99999999999 E 299",
                                          "&H" + std::string(257, 'F'),
                                          "1E9999999999999999999",
                                          "1E9223372036854775808",
                                          "1E" + std::string(40, '9')};
  for (const std::string& text : texts) {
    const NumberScan scan = scanNumber(text);
    EXPECT_TRUE(scan.overflow) << text;
    try {
      numericValue(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, ErrorCode::Overflow) << text;
    }
  }
  EXPECT_FALSE(scanNumber("1.7976931348623158E308").overflow);  // rounds down to the largest
}

struct ScanCase {
  std::string text;
  std::size_t end;
  bool hasDigits;
  bool hasPointOrExponent;
  char typeMark;
};

// Line input checks what follows the number, so where it ends matters.
TEST(NumberRules, WhereTheNumberEnds) {
  const std::vector<ScanCase> cases = {
      {"12abc", 2, true, false, 0},
      {"  -3.5E2xyz", 8, true, true, 0},
      {"12 ", 2, true, false, 0},
      {"1 500 x", 5, true, false, 0},
      {"12,5", 2, true, false, 0},
      {"", 0, false, false, 0},
      {"   ", 3, false, false, 0},
      {"abc", 0, false, false, 0},
      {"-", 1, false, false, 0},
      {".", 1, false, true, 0},
      {"12.", 3, true, true, 0},
      {"12E", 3, true, true, 0},
      {"12#", 3, true, false, '#'},
      {"1.5%", 4, true, true, '%'},
      {"1E5!", 4, true, true, '!'},
      {"12&", 3, true, false, '&'},
      {"12 %", 2, true, false, 0},  // a mark must follow the number directly
      {"&HFF&", 5, true, false, '&'},
      {"&", 1, false, false, 0},
      {"&H", 2, false, false, 0},
      {"&O78", 3, true, false, 0},
      // Without a number there is no type mark to end it.
      {"#", 0, false, false, 0},
      {"-%", 1, false, false, 0},
  };
  for (const auto& c : cases) {
    const NumberScan scan = scanNumber(c.text);
    EXPECT_EQ(scan.end, c.end) << '"' << c.text << '"';
    EXPECT_EQ(scan.hasDigits, c.hasDigits) << '"' << c.text << '"';
    EXPECT_EQ(scan.hasPointOrExponent, c.hasPointOrExponent) << '"' << c.text << '"';
    EXPECT_EQ(scan.typeMark, c.typeMark) << '"' << c.text << '"';
    EXPECT_FALSE(scan.overflow) << '"' << c.text << '"';
  }
}

// A text handed over as a piece of a longer line ends where the piece ends:
// the radix form never looks at the byte after it.
TEST(NumberRules, ARadixFormStopsAtTheEndOfItsPiece) {
  const struct {
    std::string_view line;
    std::size_t kept;
    std::size_t end;
    bool hasDigits;
    double value;
  } cases[] = {
      {"&H1F", 1, 1, false, 0}, {"&O17", 1, 1, false, 0}, {"&h9", 1, 1, false, 0},
      {"&HF", 2, 2, false, 0},  {"&17", 2, 2, true, 1},
  };
  for (const auto& c : cases) {
    const NumberScan scan = scanNumber(c.line.substr(0, c.kept));
    EXPECT_EQ(scan.end, c.end) << c.line << " cut at " << c.kept;
    EXPECT_EQ(scan.hasDigits, c.hasDigits) << c.line << " cut at " << c.kept;
    EXPECT_EQ(scan.value, c.value) << c.line << " cut at " << c.kept;
  }
}

}  // namespace
}  // namespace console
