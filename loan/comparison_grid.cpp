// The comparison grid's arithmetic, in double precision from the loan's values
// and the single-precision rate step.
#include "loan/comparison_grid.h"

#include <cmath>

#include "loan/amortization_schedule.h"

namespace tresovia {

double comparisonAmount(const LoanRecord& loan, int j) {
  return loan.amount + kComparisonAmountStep * j;
}

double comparisonMonthlyRate(const LoanRecord& loan, int i) {
  return i * static_cast<double>(kComparisonRateStep) + loan.annualRate / 1200;
}

double shownYearlyRate(double monthlyRate) { return std::floor(monthlyRate * 120000 + 0.5) / 100; }

double comparisonFactor(const LoanRecord& loan, int i) {
  return paymentFactor(comparisonMonthlyRate(loan, i), loan.years * 12);
}

double comparisonPayment(const LoanRecord& loan, int j, double factor) {
  return roundToCent(comparisonAmount(loan, j) * factor);
}

}  // namespace tresovia
