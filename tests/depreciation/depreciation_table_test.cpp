/*
 * Checks the arithmetic of the depreciation table without a console. planDepreciation gives the
 * first-year days, rate, annuity and end year, depreciationTable gives the rows, and one
 * parameterised test feeds both the same FixedAsset and compares them with the values listed for
 * the case. Months count 30 days and years 360. The first row is charged for the days up to the
 * closing, full years for 360 days and the last row for the remainder, so that the cumulative
 * amount ends at the purchase amount.
 */
#include "depreciation/depreciation_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text/numbers.h"
#include "console/text/run_time_error.h"

namespace tresovia {
namespace {

// Six doubles in a row: the compiler cannot catch two swapped arguments, so callers must keep this
// order.
FixedAsset assetOf(double amount, double month, double day, double closing, double years,
                   double year) {
  return FixedAsset{amount, month, day, closing, years, year};
}

// A row as the table shows it: days, then the four amounts in their mask.
std::string shown(const DepreciationRow& row) {
  // The number carries a blank or a minus sign in front and a blank behind, as in " 285 " and
  // "-179 ".
  std::string text = console::formatNumber(row.days);
  // The mask rounds to two decimals and pads to nine columns, so rows can be compared as text
  // without a tolerance.
  for (double value : {row.dotation, row.cumulative, row.previousBalance, row.bookValue})
    text += "|" + console::formatUsing("######.##", value);
  return text;
}

struct TableCase {
  const char* name;
  FixedAsset asset;
  // The cases are aggregates filled by position, so a field added or moved here shifts the values
  // in each of them.
  double firstYearDays, rate, annuity, endYear;
  std::vector<std::string> rows;
};

class Depreciation : public testing::TestWithParam<TableCase> {};

TEST_P(Depreciation, RowsAsShown) {
  const TableCase& c = GetParam();
  const DepreciationPlan plan = planDepreciation(c.asset);
  EXPECT_EQ(plan.firstYearDays, c.firstYearDays);
  // Rate and annuity come from divisions such as 100 / 3 and need a tolerance; the days and the
  // end year, 1996.5 included, are exact in a double.
  EXPECT_NEAR(plan.rate, c.rate, 1e-9);
  EXPECT_NEAR(plan.annuity, c.annuity, 1e-9);
  EXPECT_EQ(plan.endYear, c.endYear);
  std::vector<std::string> rows;
  for (const DepreciationRow& row : depreciationTable(c.asset)) rows.push_back(shown(row));
  EXPECT_EQ(rows, c.rows);
}

// A duration of 2.5 years holds 900 days: 285 in the first row, 360 in the one full year and 900 -
// 285 - 360 = 255 in the last, charged 4000 * 255 / 360 = 2833.33. In each row the cumulative
// amount and the book value add up to the purchase amount, and the previous balance is the book
// value of the row before. A purchase on day 30 of the closing month keeps its first row, with 0
// days, and three rows of 360 follow for three years.
INSTANTIATE_TEST_SUITE_P(
    Cases, Depreciation,
    testing::Values(TableCase{"FiveYearsFromMidMarch",
                              assetOf(10000, 3, 15, 12, 5, 1994),
                              285,
                              20,
                              2000,
                              1999,
                              {" 285 |  1583.33|  1583.33| 10000.00|  8416.67",
                               " 360 |  2000.00|  3583.33|  8416.67|  6416.67",
                               " 360 |  2000.00|  5583.33|  6416.67|  4416.67",
                               " 360 |  2000.00|  7583.33|  4416.67|  2416.67",
                               " 360 |  2000.00|  9583.33|  2416.67|   416.67",
                               " 75 |   416.67| 10000.00|   416.67|     0.00"}},
                    TableCase{"OneYear",
                              assetOf(12000, 4, 10, 12, 1, 2000),
                              260,
                              100,
                              12000,
                              2001,
                              {" 260 |  8666.67|  8666.67| 12000.00|  3333.33",
                               " 100 |  3333.33| 12000.00|  3333.33|     0.00"}},
                    TableCase{"BoughtOnTheLastDayOfTheClosingMonth",
                              assetOf(9000, 12, 30, 12, 3, 2000),
                              0,
                              100.0 / 3,
                              3000,
                              2003,
                              {" 0 |     0.00|     0.00|  9000.00|  9000.00",
                               " 360 |  3000.00|  3000.00|  9000.00|  6000.00",
                               " 360 |  3000.00|  6000.00|  6000.00|  3000.00",
                               " 360 |  3000.00|  9000.00|  3000.00|     0.00"}},
                    TableCase{"TwoAndAHalfYears",
                              assetOf(10000, 3, 15, 12, 2.5, 1994),
                              285,
                              40,
                              4000,
                              1996.5,
                              {" 285 |  3166.67|  3166.67| 10000.00|  6833.33",
                               " 360 |  4000.00|  7166.67|  6833.33|  2833.33",
                               " 255 |  2833.33| 10000.00|  2833.33|     0.00"}},
                    // The financial year closes in June of the next calendar year: 9
                    // months of 30 days and 15 days.
                    TableCase{"ClosingMonthBeforeTheAcquisitionMonth",
                              assetOf(10000, 9, 15, 6, 5, 1994),
                              285,
                              20,
                              2000,
                              1999,
                              {" 285 |  1583.33|  1583.33| 10000.00|  8416.67",
                               " 360 |  2000.00|  3583.33|  8416.67|  6416.67",
                               " 360 |  2000.00|  5583.33|  6416.67|  4416.67",
                               " 360 |  2000.00|  7583.33|  4416.67|  2416.67",
                               " 360 |  2000.00|  9583.33|  2416.67|   416.67",
                               " 75 |   416.67| 10000.00|   416.67|     0.00"}},
                    // Half a year: no full year, and days beyond the duration are
                    // charged first and given back by the last row, as computed.
                    TableCase{"HalfAYear",
                              assetOf(7200, 1, 1, 12, 0.5, 1990),
                              359,
                              200,
                              14400,
                              1990.5,
                              {" 359 | 14360.00| 14360.00|  7200.00| -7160.00",
                               "-179 | -7160.00|  7200.00| -7160.00|     0.00"}}),
    [](const testing::TestParamInfo<TableCase>& param) { return param.param.name; });

// The expected days follow (closing - month) * 30 + (30 - day), plus 360 when the closing month
// comes before the month of purchase: bought on 12/1 and closing in month 1, -330 + 29 + 360 = 59.
TEST(FirstYearDays, CountsThirtyDayMonths) {
  struct Case {
    double month, day, closing, days;
  };
  // Day 1 leaves 29 days in its month, hence 359 and not 360. Month 0 is not refused and gives 360
  // + 15 = 375.
  for (const Case& c : {Case{3, 15, 12, 285}, Case{12, 30, 12, 0}, Case{1, 1, 12, 359},
                        Case{7, 1, 6, 359}, Case{12, 1, 1, 59}, Case{0, 15, 12, 375}})
    EXPECT_EQ(firstYearDays(assetOf(1, c.month, c.day, c.closing, 1, 2000)), c.days)
        << c.month << "/" << c.day << " closing " << c.closing;
}

TEST(Depreciation, ZeroYearsDividesByZero) {
  try {
    // The rate divides by the years, so the error comes from the plan, before a row is asked for.
    planDepreciation(assetOf(10000, 3, 15, 12, 0, 1994));
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::DivisionByZero);
  }
}

}  // namespace
}  // namespace tresovia
