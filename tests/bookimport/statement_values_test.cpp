// The dates and amounts of statements, read from their texts.
#include "bookimport/statement_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using bookimport::CalendarDate;
using bookimport::DecimalMark;

struct DateCase {
  const char* text;
  // Empty when the text must be refused. Two empty optionals compare equal and an empty one
  // differs from any date, so one comparison serves both kinds of row.
  std::optional<CalendarDate> date;
};

// The forms are day/month/year with four digits, the same with two, and year-month-day. The
// separator belongs to the form, so 05-01-2027 and 2027/01/05 are refused. The count of digits
// matters too: 005/01/2027 is refused although its value would fit.
TEST(StatementDates, TheThreeFormsAndTheirRefusals) {
  // CalendarDate is filled as year, month, day, while slashed texts put the day first: 05/01/2027
  // is 5 January. 05/13/2027 is refused rather than turned round into 13 May.
  const DateCase cases[] = {
      {"05/01/2027", CalendarDate{2027, 1, 5}},
      {" 5/1/2027 ", CalendarDate{2027, 1, 5}},
      {"31/12/26", CalendarDate{2026, 12, 31}},
      {"2027-03-09", CalendarDate{2027, 3, 9}},
      {"29/02/2028", CalendarDate{2028, 2, 29}},
      {"29/02/2027", std::nullopt},
      // A century is a leap year only when it divides by 400.
      {"29/02/2000", CalendarDate{2000, 2, 29}},
      {"29/02/1900", std::nullopt},
      {"29/02/2100", std::nullopt},
      {"29/02/2400", CalendarDate{2400, 2, 29}},
      {"29/02/00", CalendarDate{2000, 2, 29}},
      // The first year of four digits is 1000.
      {"01/01/1000", CalendarDate{1000, 1, 1}},
      {"31/12/0999", std::nullopt},
      {"0999-12-31", std::nullopt},
      {"31/04/2027", std::nullopt},
      {"00/01/2027", std::nullopt},
      {"05/13/2027", std::nullopt},
      {"05/01/207", std::nullopt},
      {"05-01-2027", std::nullopt},
      {"2027/01/05", std::nullopt},
      {"05/01", std::nullopt},
      {"005/01/2027", std::nullopt},
      {"05/001/2027", std::nullopt},
      {"0005/01/2027", std::nullopt},
      {"2027-001-05", std::nullopt},
      {"2027-01-005", std::nullopt},
      {"02027-01-05", std::nullopt},
      {"", std::nullopt},
      {"5 janvier 2027", std::nullopt},
  };
  for (const DateCase& c : cases) EXPECT_EQ(bookimport::readDate(c.text), c.date) << c.text;
}

// Every month's last day reads and the day after it does not, in a common
// year and in a leap year, so that no month's length can be a day out.
TEST(StatementDates, EachMonthEndsOnItsLastDay) {
  struct MonthEnd {
    int month;
    int lastDay;
  };
  // Lengths for a common year; the loop replaces February's for 2028.
  const MonthEnd common[] = {{1, 31}, {2, 28}, {3, 31}, {4, 30},  {5, 31},  {6, 30},
                             {7, 31}, {8, 31}, {9, 30}, {10, 31}, {11, 30}, {12, 31}};
  for (int year : {2027, 2028}) {
    for (const MonthEnd& m : common) {
      // For February 2028 this gives 29, so 29/02/2028 must read and 30/02/2028 must not; for 2027
      // it gives 28, and 29/02/2027 must be refused.
      const int last = m.month == 2 && year == 2028 ? 29 : m.lastDay;
      char lastText[32], afterText[32];
      // The padding keeps day and month at two digits, so a refusal below can only come from the
      // day's value, not from the shape of the text.
      std::snprintf(lastText, sizeof lastText, "%02d/%02d/%d", last, m.month, year);
      std::snprintf(afterText, sizeof afterText, "%02d/%02d/%d", last + 1, m.month, year);
      // The parentheses keep the commas inside the braces from splitting the macro's arguments.
      EXPECT_EQ(bookimport::readDate(lastText), (CalendarDate{year, m.month, last})) << lastText;
      EXPECT_EQ(bookimport::readDate(afterText), std::nullopt) << afterText;
    }
  }
  EXPECT_EQ(bookimport::readDate("32/01/2027"), std::nullopt);
  // The OFX form has its own reader, which the loop above does not call.
  EXPECT_EQ(bookimport::readOfxDate("20270132"), std::nullopt);
  EXPECT_EQ(bookimport::readOfxDate("20270131"), (CalendarDate{2027, 1, 31}));
}

// The first eight digits give the day; the time and zone after them never shift it. 23:59:59 at +1
// on 31 January would be 1 February one zone further east, yet it stays the 31st.
TEST(StatementDates, OfxDatesKeepTheStatementsOwnDay) {
  EXPECT_EQ(bookimport::readOfxDate("20270131"), (CalendarDate{2027, 1, 31}));
  EXPECT_EQ(bookimport::readOfxDate("20270131235959[+1:CET]"), (CalendarDate{2027, 1, 31}));
  EXPECT_EQ(bookimport::readOfxDate("20270101000000.000[-5:EST]"), (CalendarDate{2027, 1, 1}));
  EXPECT_EQ(bookimport::readOfxDate("2027x"), std::nullopt);
  EXPECT_EQ(bookimport::readOfxDate("20270131[0:GMT]"), (CalendarDate{2027, 1, 31}));
  // Eight good digits are not enough: what follows may be more digits or a bracketed zone, but not
  // a letter.
  EXPECT_EQ(bookimport::readOfxDate("20270131T120000"), std::nullopt);
  EXPECT_EQ(bookimport::readOfxDate("2027013"), std::nullopt);
  EXPECT_EQ(bookimport::readOfxDate("  20270131  "), (CalendarDate{2027, 1, 31}));
  EXPECT_EQ(bookimport::readOfxDate("20000229"), (CalendarDate{2000, 2, 29}));
  EXPECT_EQ(bookimport::readOfxDate("19000229"), std::nullopt);
  EXPECT_EQ(bookimport::readOfxDate("20271301"), std::nullopt);
}

// Day and month are padded to two digits and the year is written in full, so 5 January gives
// 05/01.
TEST(StatementDates, EntryFormIsDayMonthYear) {
  EXPECT_EQ(bookimport::entryDate({2027, 1, 5}), "05/01/2027");
  EXPECT_EQ(bookimport::entryDate({2026, 12, 31}), "31/12/2026");
}

struct AmountCase {
  const char* text;
  // The mark expected for decimals, which settles texts that could be read two ways: "1.234" is
  // 1234 units with Comma, but has three decimals with Point and is refused.
  DecimalMark usual;
  std::optional<long long> cents;
};

// The usual mark is not binding when the digits leave no doubt: "45.2" reads as 4520 cents even
// with Comma. Literals holding UTF-8 spaces are split after the escape, or the 8 of 800 would be
// taken as a hex digit.
TEST(StatementAmounts, MarksSignsAndGroups) {
  const auto C = DecimalMark::Comma;
  const auto P = DecimalMark::Point;
  const AmountCase cases[] = {
      {"-45,20", C, -4520},
      {"45.2", C, 4520},
      {"+1800", C, 180000},
      {"1 800,00", C, 180000},
      {"1\xC2\xA0"
       "800,00",
       C, 180000},
      {"1\xE2\x80\xAF"
       "800,00 \xE2\x82\xAC",
       C, 180000},
      {"1.234,56", C, 123456},
      {"1,234.56", P, 123456},
      {"1.234", C, 123400},
      {"1,234", P, 123400},
      {"1'234.50", P, 123450},
      {"12,50-", C, -1250},
      {"-12.5 EUR", P, -1250},
      {",50", C, 50},
      {"0", C, 0},
      {"1.234.567,89", C, 123456789},
      {"12,3,4", C, std::nullopt},
      {"1,234", C, std::nullopt},
      {"1.234", P, std::nullopt},
      {"12.345", C, 1234500},
      {"12345.678", C, std::nullopt},
      {"1,2345", C, std::nullopt},
      {"12,", C, std::nullopt},
      {"1 23,00", C, std::nullopt},
      {"abc", C, std::nullopt},
      {"", C, std::nullopt},
      {"--5", C, std::nullopt},
      {"999999999999.99", P, 99999999999999},
      {"1000000000000", P, std::nullopt},
  };
  for (const AmountCase& c : cases) {
    std::optional<std::int64_t> read = bookimport::readAmount(c.text, c.usual);
    // int64_t may be long or long long depending on the platform, so the value is converted to the
    // table's type. A refusal stays empty, distinct from the zero that "0" gives.
    std::optional<long long> got = read ? std::optional<long long>(*read) : std::nullopt;
    EXPECT_EQ(got, c.cents) << c.text;
  }
}

// The sign is dropped and the cents are padded: -4520 gives 45 and 20, hence "45.20", while 7
// gives "0.07" and not "0.7".
TEST(StatementAmounts, EntryFormHasNoSignAndTwoDecimals) {
  EXPECT_EQ(bookimport::entryAmount(-4520), "45.20");
  EXPECT_EQ(bookimport::entryAmount(7), "0.07");
  EXPECT_EQ(bookimport::entryAmount(180000), "1800.00");
  EXPECT_EQ(bookimport::entryAmount(0), "0.00");
}

}  // namespace
