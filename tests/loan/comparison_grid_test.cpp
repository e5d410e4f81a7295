/*
 * Checks the figures of a grid that compares monthly payments, with yearly rates rising down the
 * rows and loan amounts rising across the columns. A row's rate yields a payment factor, and the
 * factor applied to a column's amount yields the cell, so an invalid rate or duration already
 * fails at the factor.
 */
#include "loan/comparison_grid.h"

#include <gtest/gtest.h>

#include "console/text/run_time_error.h"
#include "tests/support/sample_records.h"

namespace tresovia {
namespace {

using testing_support::loanOf;

struct CellCase {
  int i, j;
  double payment;
};

class ComparisonCell : public testing::TestWithParam<CellCase> {};

TEST_P(ComparisonCell, SevenPercentOverTenYears) {
  const LoanRecord loan = loanOf(100000, 7, 10);
  const CellCase& c = GetParam();
  // The factor is not rounded before use: 1161.0848 per 100000 gives 1172.6956, so 1172.70, for
  // 101000, while scaling the rounded 1161.08 would give 1172.69.
  EXPECT_NEAR(comparisonPayment(loan, c.j, comparisonFactor(loan, c.i)), c.payment, 1e-9)
      << c.i << "," << c.j;
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparisonCell,
                         testing::Values(CellCase{0, 0, 1161.08}, CellCase{0, 1, 1172.70},
                                         CellCase{0, 7, 1242.36}, CellCase{1, 0, 1171.42},
                                         CellCase{18, 0, 1354.96}, CellCase{18, 7, 1449.80}));

TEST(ComparisonGrid, AmountsRiseByAThousand) {
  const LoanRecord loan = loanOf(100000, 7, 10);
  for (int j = 0; j < kComparisonColumns; ++j)
    EXPECT_EQ(comparisonAmount(loan, j), 100000 + 1000 * j);
}

TEST(ComparisonGrid, RatesRiseByTwoTenthsOfAPoint) {
  struct Case {
    double rate;
    int i;
    double shown;
  };
  for (const Case& c : {Case{7, 0, 7.00}, Case{7, 1, 7.20}, Case{7, 18, 10.60}, Case{7.3, 0, 7.30},
                        Case{7.3, 18, 10.90}})
    EXPECT_EQ(shownYearlyRate(comparisonMonthlyRate(loanOf(1, c.rate, 1), c.i)), c.shown)
        << c.rate << " row " << c.i;
}

TEST(ComparisonGrid, StepIsTheProgramsSinglePrecisionConstant) {
  // A base rate of 0 leaves the step alone in row 1. It is 0.2 / 1200 held as a float and then
  // widened, so it differs from the double 1 / 6000 from the eighth significant digit on.
  EXPECT_EQ(comparisonMonthlyRate(loanOf(1, 0, 1), 1), 0.00016666667943354696);
}

TEST(ComparisonGrid, ZeroRateOrDurationDividesByZero) {
  for (const LoanRecord& loan : {loanOf(100000, 0, 10), loanOf(100000, 7, 0)}) {
    try {
      // Row 0 matters for the zero rate: any later row adds the step and no longer has a rate of
      // zero.
      comparisonFactor(loan, 0);
      FAIL() << "no error";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::DivisionByZero);
    }
  }
}

}  // namespace
}  // namespace tresovia
