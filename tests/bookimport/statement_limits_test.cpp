// The dates and amounts of statements at the edges of what they accept: the
// smallest year, the last month, the leap years of the Gregorian calendar,
// the sizes of the digit groups and the largest amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bookimport/statement_values.h"

namespace {

using bookimport::CalendarDate;
using bookimport::DecimalMark;

struct DateCase {
  const char* text;
  std::optional<CalendarDate> date;
};

// A year has four digits from 1000; two digits name 20yy; a year divisible
// by 4 is a leap year unless divisible by 100 and not by 400.
TEST(StatementDateLimits, YearsMonthsAndLeapYears) {
  const DateCase cases[] = {
      {"15/03/0024", std::nullopt},
      {"15/03/0999", std::nullopt},
      {"0999-03-15", std::nullopt},
      {"01/01/1000", CalendarDate{1000, 1, 1}},
      {"1000-01-01", CalendarDate{1000, 1, 1}},
      {"31/12/9999", CalendarDate{9999, 12, 31}},
      {"01/01/00", CalendarDate{2000, 1, 1}},
      {"31/12/99", CalendarDate{2099, 12, 31}},
      {"15/00/2027", std::nullopt},
      {"15/1/2027", CalendarDate{2027, 1, 15}},
      {"15/12/2027", CalendarDate{2027, 12, 15}},
      {"2027-12-15", CalendarDate{2027, 12, 15}},
      {"15/13/2027", std::nullopt},
      {"2027-13-15", std::nullopt},
      {"2027-00-15", std::nullopt},
      {"2027-12-00", std::nullopt},
      {"2027-12-32", std::nullopt},
      {"29/02/2000", CalendarDate{2000, 2, 29}},
      {"29/02/2400", CalendarDate{2400, 2, 29}},
      {"29/02/1900", std::nullopt},
      {"29/02/2100", std::nullopt},
      {"29/02/2024", CalendarDate{2024, 2, 29}},
      {"29/02/2026", std::nullopt},
      {"29/02/24", CalendarDate{2024, 2, 29}},
  };
  for (const DateCase& c : cases) EXPECT_EQ(bookimport::readDate(c.text), c.date) << c.text;
}

TEST(StatementDateLimits, OfxYearsMonthsAndLeapYears) {
  const DateCase cases[] = {
      {"00240315", std::nullopt},
      {"09991231", std::nullopt},
      {"10000101", CalendarDate{1000, 1, 1}},
      {"20271215", CalendarDate{2027, 12, 15}},
      {"20271315", std::nullopt},
      {"20270015", std::nullopt},
      {"21000229", std::nullopt},
      {"20000229", CalendarDate{2000, 2, 29}},
  };
  for (const DateCase& c : cases) EXPECT_EQ(bookimport::readOfxDate(c.text), c.date) << c.text;
}

struct AmountCase {
  const char* text;
  DecimalMark usual;
  std::optional<long long> cents;
};

// Thousands in groups of three, the first of one to three digits; at most
// twelve digits before the decimals, leading zeros aside.
TEST(StatementAmountLimits, GroupSizesAndTheLargestAmount) {
  const auto C = DecimalMark::Comma;
  const auto P = DecimalMark::Point;
  const AmountCase cases[] = {
      {"-123 456,78", C, -12345678},
      {"123 456,78", C, 12345678},
      {"12 345,00", C, 1234500},
      {"1 234,00", C, 123400},
      {"1234 567,00", C, std::nullopt},
      {"1 2345,00", C, std::nullopt},
      {"1 23,00", C, std::nullopt},
      {"123.456.789,01", C, 12345678901},
      {"123,456,789.01", P, 12345678901},
      {"1234.567,00", C, std::nullopt},
      {"999 999 999 999,99", C, 99999999999999},
      {"1 000 000 000 000,00", C, std::nullopt},
      {"999999999999", P, 99999999999900},
      {"0000999999999999.99", P, 99999999999999},
      {"00000000000001,00", C, 100},
      {"1,5", C, 150},
      {"1,05", C, 105},
      {"-0,01", C, -1},
      {"0,001", C, std::nullopt},
  };
  for (const AmountCase& c : cases) {
    std::optional<std::int64_t> read = bookimport::readAmount(c.text, c.usual);
    std::optional<long long> got = read ? std::optional<long long>(*read) : std::nullopt;
    EXPECT_EQ(got, c.cents) << c.text;
  }
}

}  // namespace
