// The look of the workbook that does not need the library: the page header
// and the widths the cells take.
#include "bookexport/workbook_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageHeader, TheBusinessNameAtTheLeftItsAmpersandsDoubledTheSheetAtTheRight) {
  struct Case {
    std::string name;
    std::string header;
  };
  const Case cases[] = {
      {"Dupont & Fils", "&LDupont && Fils&R&A"},
      {"", "&L&R&A"},
      {"Café &P", "&LCafé &&P&R&A"},
      {std::string(85, 'x'), "&L" + std::string(80, 'x') + "&R&A"},
      // Cut after 80 code points, never inside the last one.
      {std::string(79, 'x') + "éé", "&L" + std::string(79, 'x') + "é&R&A"},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::pageHeader(c.name), c.header) << c.name;
}

bookexport::Cell number(double value) {
  bookexport::Cell cell;
  cell.kind = bookexport::CellKind::Number;
  cell.number = value;
  return cell;
}

// An amount as #,##0.00 shows it: "-10 000,00" takes ten characters.
TEST(ShownWidth, AnAmountWithItsSeparatorsAndTwoDecimals) {
  using bookexport::ColumnStyle;
  struct Case {
    double value;
    double width;
  };
  const Case cases[] = {{0, 4},       {0.5, 4},        {-0.5, 5},     {999, 6},  {1000, 8},
                        {-10000, 10}, {123456.78, 10}, {1234567, 12}, {1e15, 24}};
  for (const Case& c : cases)
    EXPECT_EQ(bookexport::shownWidth(number(c.value), ColumnStyle::Amount), c.width) << c.value;
  bookexport::Cell text;
  text.text = "Crédit";
  EXPECT_EQ(bookexport::shownWidth(text, ColumnStyle::Text), 6) << "code points, not bytes";
}

// Outside an amount column a number is a month, shown in four characters
// whatever its digits; a date as dd/mm/yyyy takes ten; a text its code points.
TEST(ShownWidth, AMonthFourADateTenATextItsCodePoints) {
  using bookexport::ColumnStyle;
  bookexport::Cell date;
  date.kind = bookexport::CellKind::Date;
  date.date = {2027, 1, 5};
  bookexport::Cell text;
  text.text = "Dép/Rec";
  bookexport::Cell empty;
  struct Case {
    const char* what;
    bookexport::Cell cell;
    ColumnStyle style;
    double width;
  };
  const Case cases[] = {
      {"month 1", number(1), ColumnStyle::Month, 4},
      {"month 12", number(12), ColumnStyle::Month, 4},
      {"a number in a text column", number(123456), ColumnStyle::Text, 4},
      {"a date", date, ColumnStyle::Date, 10},
      {"a date in a text column", date, ColumnStyle::Text, 10},
      {"a text", text, ColumnStyle::Text, 7},
      {"a text in an amount column", text, ColumnStyle::Amount, 7},
      {"an empty text", empty, ColumnStyle::Code, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::shownWidth(c.cell, c.style), c.width) << c.what;
}

}  // namespace
