// The number form of exported amounts: what a spreadsheet reads as a number.
#include "bookexport/spreadsheet_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

#include "console/text/run_time_error.h"

namespace {

TEST(SpreadsheetNumber, FifteenDigitsADecimalPointAndAnExponentOnlyWhenNeeded) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1500, "1500"},
      {-500, "-500"},
      {1250.5, "1250.5"},
      {-12.345, "-12.345"},
      {0.25, "0.25"},
      {-0.25, "-0.25"},
      {0.05, "0.05"},
      {0.1 + 0.2, "0.3"},
      {750.5 - 12.345 + (0.1 + 0.2), "738.455"},
      {1234567.89, "1234567.89"},
      {99999999999999.9, "99999999999999.9"},
      {999999999999999.4, "999999999999999"},
      {999999999999999.9, "1E+15"},
      {-2.5e20, "-2.5E+20"},
      {0.0001, "0.0001"},
      {0.0000025, "2.5E-06"},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::spreadsheetNumber(c.value), c.text) << c.text;
}

TEST(SpreadsheetNumber, NoNumberHasNoFormAndIsAnOverflow) {
  for (double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      bookexport::spreadsheetNumber(value);
      ADD_FAILURE() << "no error for " << value;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::Overflow);
    }
  }
}

TEST(PlainNumber, ASignDigitsOnePointAndAnExponentAndNothingElse) {
  struct Case {
    const char* text;
    bool plain;
  };
  const Case cases[] = {
      {"-3", true},      {"+12.50", true}, {".5", true},     {"5.", true},    {"1E3", true},
      {"2.5e-06", true}, {"0", true},      {"-.5E+2", true}, {"", false},     {"-", false},
      {"+", false},      {".", false},     {"-.", false},    {"+.", false},   {".E5", false},
      {".e1", false},    {"1 250", false}, {"12,50", false}, {"-1+2", false}, {"1E", false},
      {"1E+", false},    {"1.2.3", false}, {"1e5x", false},  {" 1", false},   {"=1+1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::isPlainNumber(c.text), c.plain) << c.text;
}

}  // namespace

// An amount the books hold is written bare only when a spreadsheet can but
// read it as a number: a sign, digits with at most one point, an exponent.
TEST(PlainNumber, OnlyASignDigitsAPointAndAnExponent) {
  struct Case {
    const char* text;
    bool plain;
  };
  const Case cases[] = {
      {"-3", true},      {"+12.50", true}, {".5", true},     {"5.", true},     {"1E3", true},
      {"2.5e-06", true}, {"1E+15", true},  {"0", true},      {"", false},      {"-", false},
      {".", false},      {"-.", false},    {"+.E3", false},  {".e5", false},   {"1E", false},
      {"1e+", false},    {"E3", false},    {"1 250", false}, {"12,50", false}, {"-1+2", false},
      {"1.2.3", false},  {"=1+1", false},  {" 12", false},   {"12 ", false},   {"--3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::isPlainNumber(c.text), c.plain) << c.text;
}

// A computed figure is exported as the tables show it: to the cent, halves
// away from zero on the value the double stores.
TEST(CentRounded, TheCentsTheTablesShowAndNoMore) {
  struct Case {
    double value;
    double cents;
  };
  const Case cases[] = {
      {333.6399999999999, 333.64},
      {100.1 + 200.2 + 33.34, 333.64},
      {0.1 + 0.2, 0.3},
      {2.675, 2.67},    // stored as 2.67499999...
      {0.125, 0.13},    // a half exactly
      {-0.125, -0.13},  // the half goes away from zero
      {1.005, 1},       // stored as 1.00499999...
      {0.615, 0.61},    // stored as 0.61499999..., though 0.615 * 100 gives 61.5
      {-1250.5, -1250.5},
      {10000, 10000},
      {123456.785, 123456.79},  // stored as 123456.78500000000058...
      {1e15 + 0.5, 1e15 + 0.5},
      {-2.5e20, -2.5e20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bookexport::centRounded(c.value), c.cents) << std::setprecision(17) << c.value;
}

TEST(CentRounded, WhatRoundsToNothingIsAPlainZero) {
  for (double value : {0.0, -0.0, 0.004, -0.004, -1e-300}) {
    const double cents = bookexport::centRounded(value);
    EXPECT_EQ(cents, 0) << value;
    EXPECT_FALSE(std::signbit(cents)) << value;
  }
  EXPECT_THROW(bookexport::centRounded(std::numeric_limits<double>::infinity()),
               console::RunTimeError);
}
