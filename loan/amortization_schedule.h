// The monthly amortization schedule of a loan of constant payments: the
// payment, and for each instalment the capital still due and the interest.
#pragma once

#include <vector>

#include "loan/loan_record.h"

namespace tresovia {

// Rows 0 to 500: room for 500 instalments.
inline constexpr int kScheduleRows = 501;

// The half cent added before cutting to the cent is the single-precision
// value 0.005000000819563866 (two steps above the float nearest 0.005), held
// by its bits: the stored dossiers and the printed schedules carry the cents
// it gives, so amounts close to the half cent must round with exactly it.
inline constexpr float kHalfCent = 0x1.47ae18p-8f;
static_assert(static_cast<double>(kHalfCent) == 0.005000000819563866);

struct AmortizationSchedule {
  double periodCount = 0;  // n = years x 12
  double monthlyRate = 0;  // r = annualRate / 1200
  double capital = 0;      // C0 = amount
  double payment = 0;      // M, rounded to the cent
  // capitalDue[k]: capital due after instalment k (row 0 holds C0);
  // interest[k]: interest part of instalment k (row 0 stays 0).
  std::vector<double> capitalDue = std::vector<double>(kScheduleRows, 0.0);
  std::vector<double> interest = std::vector<double>(kScheduleRows, 0.0);
};

// `x` cut to the cent after adding kHalfCent: floor((x + 0.005f) x 100) / 100.
double roundToCent(double x);

// The annuity's divisor 1 - 1 / (1 + r)^n for `periodCount` n instalments at
// `monthlyRate` r per instalment. Throws RunTimeError(DivisionByZero) when a
// divisor is 0: a rate or a count of 0, or a rate too small to change
// (1 + r)^n, or a rate of -1; RunTimeError(Overflow) when (1 + r)^n is too
// large for a double, RunTimeError(IllegalFunctionCall) when it has no real
// value (1 + r below 0 and n not whole).
double annuityDivisor(double monthlyRate, double periodCount);

// The payment per unit of capital, not rounded: r / annuityDivisor(r, n).
// Throws as annuityDivisor does.
double paymentFactor(double monthlyRate, double periodCount);

// The table row of instalment number `k`: k rounded to the nearest whole
// number, halves to even. Throws RunTimeError(SubscriptOutOfRange) when that
// row is not 0 to 500.
int scheduleRow(double k);

// Refills the table of `schedule` from its periodCount, monthlyRate, payment
// and capital: every row zeroed, then for k = 1, 2, ... while k <= n:
// capitalDue[0] = C0, interest[k] = roundToCent(capitalDue[k-1] x r) and
// capitalDue[k] = capitalDue[k-1] - M + interest[k]. With n below 1 the table
// stays all zero (row 0 included). The four values are left as they were.
// Throws RunTimeError(SubscriptOutOfRange) when n is 501 or more (the rows up
// to 500 are then filled). The printed schedule calls it again with the values
// the screen listing left.
void fillScheduleTable(AmortizationSchedule& schedule);

// The whole schedule of `loan`: n = years x 12, r = annualRate / 1200,
// C0 = amount, M = roundToCent(C0 x r / annuityDivisor(r, n)), and the table
// from fillScheduleTable. Throws as paymentFactor and fillScheduleTable do.
AmortizationSchedule buildSchedule(const LoanRecord& loan);

}  // namespace tresovia
