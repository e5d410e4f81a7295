// The schedule's arithmetic, all in double precision as the listing and the
// print show it.
#include "loan/amortization_schedule.h"

#include <algorithm>
#include <cmath>

#include "console/text/run_time_error.h"

namespace tresovia {

using console::ErrorCode;
using console::RunTimeError;

double roundToCent(double x) {
  return std::floor((x + static_cast<double>(kHalfCent)) * 100) / 100;
}

double annuityDivisor(double monthlyRate, double periodCount) {
  // Floating division does not trap: each divisor is checked so that the run
  // ends with the division error instead of going on with an infinity.
  const double growth = std::pow(1 + monthlyRate, periodCount);
  // An infinite growth would turn into a divisor of 1 and a finite payment.
  if (std::isinf(growth)) throw RunTimeError(ErrorCode::Overflow, "mensualité");
  if (std::isnan(growth)) throw RunTimeError(ErrorCode::IllegalFunctionCall, "mensualité");
  if (growth == 0) throw RunTimeError(ErrorCode::DivisionByZero, "mensualité");
  const double divisor = 1 - 1 / growth;
  if (divisor == 0) throw RunTimeError(ErrorCode::DivisionByZero, "mensualité");
  return divisor;
}

double paymentFactor(double monthlyRate, double periodCount) {
  return monthlyRate / annuityDivisor(monthlyRate, periodCount);
}

int scheduleRow(double k) {
  const double row = std::nearbyint(k);
  if (!(row >= 0 && row < kScheduleRows))
    throw RunTimeError(ErrorCode::SubscriptOutOfRange, "échéancier");
  return static_cast<int>(row);
}

void fillScheduleTable(AmortizationSchedule& schedule) {
  std::fill(schedule.capitalDue.begin(), schedule.capitalDue.end(), 0.0);
  std::fill(schedule.interest.begin(), schedule.interest.end(), 0.0);
  schedule.capitalDue.resize(kScheduleRows, 0.0);
  schedule.interest.resize(kScheduleRows, 0.0);
  const double r = schedule.monthlyRate;
  const double m = schedule.payment;
  // An integer count: a double one would stop growing at 2^53. Row 501 ends
  // the run long before.
  for (int k = 1; k <= schedule.periodCount; ++k) {
    schedule.capitalDue[0] = schedule.capital;
    const int row = scheduleRow(k);
    schedule.interest[row] = roundToCent(schedule.capitalDue[row - 1] * r);
    schedule.capitalDue[row] = schedule.capitalDue[row - 1] - m + schedule.interest[row];
  }
}

AmortizationSchedule buildSchedule(const LoanRecord& loan) {
  AmortizationSchedule schedule;
  schedule.capital = loan.amount;
  schedule.periodCount = loan.years * 12;
  schedule.monthlyRate = loan.annualRate / 1200;
  schedule.payment = roundToCent(schedule.capital * schedule.monthlyRate /
                                 annuityDivisor(schedule.monthlyRate, schedule.periodCount));
  fillScheduleTable(schedule);
  return schedule;
}

}  // namespace tresovia
