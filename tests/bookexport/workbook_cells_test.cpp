// The cells of the workbook's entry sheet: which text is a date, which
// amount a number, and the row of one entry.
#include "bookexport/workbook_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using bookexport::CalendarDate;
using bookexport::CellKind;

// Checks how the texts of a book entry become typed workbook cells. unambiguousDate and
// wholeNumber each give a value only when the whole text qualifies, and nothing otherwise.
// entryCells shows the same split in a full row: a text that qualifies becomes a date or number
// cell, and one that does not is kept as text, so nothing the books hold is lost.
TEST(WorkbookCells, ADateCellOnlyWhereDayMonthAndYearAreAllThere) {
  struct Case {
    const char* text;
    std::optional<CalendarDate> date;
  };
  // Day and month take one or two digits, the year exactly four and not before 1900, with slashes
  // between them; blanks around the date are ignored. The day must exist in its month, so 29/02
  // passes in 2028 and fails in 2027. The twenty-digit parts exceed a 64-bit integer and must be
  // refused, not wrapped into some valid value.
  const Case cases[] = {
      {"05/01/2027", CalendarDate{2027, 1, 5}},
      {"5/1/2027", CalendarDate{2027, 1, 5}},
      {" 31/12/2027 ", CalendarDate{2027, 12, 31}},
      {"29/02/2028", CalendarDate{2028, 2, 29}},
      {"01/01/1900", CalendarDate{1900, 1, 1}},
      {"05/01", std::nullopt},
      {"05/01/27", std::nullopt},
      {"29/02/2027", std::nullopt},
      {"31/04/2027", std::nullopt},
      {"00/01/2027", std::nullopt},
      {"05/13/2027", std::nullopt},
      {"01/13/2027", std::nullopt},
      {"01/14/2027", std::nullopt},
      {"31/13/2027", std::nullopt},
      {"31/01/2027", CalendarDate{2027, 1, 31}},
      {"32/01/2027", std::nullopt},
      {"28/02/2027", CalendarDate{2027, 2, 28}},
      {"30/04/2027", CalendarDate{2027, 4, 30}},
      {"31/12/2027", CalendarDate{2027, 12, 31}},
      {"32/12/2027", std::nullopt},
      {"31/12/1899", std::nullopt},
      {"5-1-2027", std::nullopt},
      {"05/01/2027 matin", std::nullopt},
      {"005/01/2027", std::nullopt},
      {"05/001/2027", std::nullopt},
      {"05/012/2027", std::nullopt},
      {"/01/2027", std::nullopt},
      {"05//2027", std::nullopt},
      {"05/01/", std::nullopt},
      {"05-01/2027", std::nullopt},
      {"05/01-2027", std::nullopt},
      {"05/01/02027", std::nullopt},
      {"05/01/20271", std::nullopt},
      {"05/01/88888888888888888888", std::nullopt},
      {"88888888888888888888/01/2027", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<CalendarDate> date = bookexport::unambiguousDate(c.text);
    ASSERT_EQ(date.has_value(), c.date.has_value()) << c.text;
    // Both sides agree by now, so past this line c.date holds a value too and can be dereferenced.
    if (!date) continue;
    EXPECT_EQ(date->year, c.date->year) << c.text;
    EXPECT_EQ(date->month, c.date->month) << c.text;
    EXPECT_EQ(date->day, c.date->day) << c.text;
  }
}

// Every month's last day is a date and the day after it is not, in a common
// year, a leap year and the century years either side of the rule.
TEST(WorkbookCells, EachMonthEndsOnItsLastDay) {
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year : {2027, 2028, 1900, 2000}) {
    // 1900 divides by 4 but is a common year, since a century year is leap only when it divides by
    // 400, as 2000 does.
    const bool leap = year == 2028 || year == 2000;
    for (int month = 1; month <= 12; ++month) {
      const int last = month == 2 && leap ? 29 : common[month - 1];
      char lastText[32], afterText[32];
      std::snprintf(lastText, sizeof lastText, "%02d/%02d/%d", last, month, year);
      // The day after is written into the same month on purpose: 32/01/2027 or 29/02/1900 must be
      // refused, not carried over to the next month.
      std::snprintf(afterText, sizeof afterText, "%02d/%02d/%d", last + 1, month, year);
      const std::optional<CalendarDate> date = bookexport::unambiguousDate(lastText);
      ASSERT_TRUE(date.has_value()) << lastText;
      EXPECT_EQ(date->year, year);
      EXPECT_EQ(date->month, month);
      EXPECT_EQ(date->day, last);
      EXPECT_FALSE(bookexport::unambiguousDate(afterText).has_value()) << afterText;
    }
  }
}

TEST(WorkbookCells, AnAmountIsANumberOnlyWhenTheNumberRulesReadAllOfIt) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  // Blanks are skipped even between digits, so "1 250.50" reads as 1250.5, and D marks an
  // exponent, so "1D3" is 1000. A number followed by other text does not count, nor does "1D400",
  // which is beyond the range of a double.
  const Case cases[] = {
      {"500", 500.0},          {"1 250.50", 1250.5}, {"-3", -3.0},
      {" 12.5 ", 12.5},        {"1D3", 1000.0},      {"12,50", std::nullopt},
      {"abc", std::nullopt},   {"", std::nullopt},   {"12 euros", std::nullopt},
      {"1D400", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::wholeNumber(c.text), c.number) << c.text;
}

TEST(WorkbookCells, AnEntrysRowHasItsAccountsNameAndEveryTextAsAText) {
  // The label is in code page 437, where \x82 is é; the cell expected below holds it in UTF-8.
  const tresovia::BookEntry entry{"2", "=1+1 caf\x82", "0012345", "12,50", "D", "05/01/2027"};
  const std::array<std::string, 5> names = {"Banque", "Caisse", "", "", ""};
  // The amount text and the -12 differ so that their columns can be told apart: column 5 comes
  // from the entry's own text, column 8 from this argument.
  const auto cells = bookexport::entryCells({7, 0, entry}, -12, names);
  EXPECT_EQ(cells[0].kind, CellKind::Number);
  EXPECT_EQ(cells[0].number, 7);
  // Account "2" takes the second name, at index 1. The leading zeros of "0012345" survive because
  // that cell is a text, and "12,50" stays a text because its comma keeps it from reading as a
  // number.
  const std::array<std::pair<std::size_t, const char*>, 6> texts = {
      {{1, "2"}, {2, "Caisse"}, {3, "=1+1 café"}, {4, "0012345"}, {5, "12,50"}, {6, "D"}}};
  for (const auto& [column, text] : texts) {
    EXPECT_EQ(cells[column].kind, CellKind::Text) << column;
    EXPECT_EQ(cells[column].text, text) << column;
  }
  EXPECT_EQ(cells[7].kind, CellKind::Date);
  EXPECT_EQ(cells[7].date.day, 5);
  EXPECT_EQ(cells[8].kind, CellKind::Number);
  EXPECT_EQ(cells[8].number, -12);

  // The opposite choices: "3" reads wholly as a number and gets a number cell, while a date
  // without its year stays a text.
  const tresovia::BookEntry other{"7", "", "", "3", "r", "05/01"};
  const auto none = bookexport::entryCells({1, 0, other}, 3, names);
  EXPECT_EQ(none[2].text, "") << "no account of the five, no name";
  EXPECT_EQ(none[5].kind, CellKind::Number);
  EXPECT_EQ(none[7].kind, CellKind::Text);
  EXPECT_EQ(none[7].text, "05/01");
}

}  // namespace
