// The grid that compares the monthly payment of a loan for slightly larger
// amounts and slightly higher rates, over the same duration.
#pragma once

#include "loan/loan_record.h"

namespace tresovia {

// Eight amounts across (the loan's, then 1000 more each), nineteen rates down.
inline constexpr int kComparisonColumns = 8;
inline constexpr int kComparisonRows = 19;
inline constexpr double kComparisonAmountStep = 1000;

// 0.2 point of yearly rate, per month, held at the single-precision value
// 0.00016666667943354696 (the float nearest 1/6000, not the one nearest
// 0.000166667) and written by its bits: the grid's rates and cells are
// worked out from exactly this step.
inline constexpr float kComparisonRateStep = 0x1.5d867ep-13f;
static_assert(static_cast<double>(kComparisonRateStep) == 0.00016666667943354696);

// The loan's amount plus 1000 for each column `j` (0 to 7).
double comparisonAmount(const LoanRecord& loan, int j);

// The monthly rate of rate row `i` (0 to 18): i x step + annualRate / 1200.
double comparisonMonthlyRate(const LoanRecord& loan, int i);

// The yearly rate in percent shown for a monthly rate, to two decimals:
// floor(monthlyRate x 120000 + 0.5) / 100.
double shownYearlyRate(double monthlyRate);

// The payment factor of rate row `i`: paymentFactor(monthly rate of row i,
// years x 12). Throws RunTimeError(DivisionByZero) for a duration of 0 or a
// row whose monthly rate is 0.
double comparisonFactor(const LoanRecord& loan, int i);

// The monthly payment of amount column `j` for the factor of its rate row:
// roundToCent(amount of column j x factor). The screen works each cell out
// with these two where it draws it.
double comparisonPayment(const LoanRecord& loan, int j, double factor);

}  // namespace tresovia
