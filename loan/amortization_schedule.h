// The monthly amortization schedule of a loan of constant payments: the
// payment, and for each instalment the capital still due and the interest.
#pragma once

#include <vector>

#include "loan/loan_record.h"

namespace tresovia {

// Rows 0 to 500: room for 500 instalments.
inline constexpr int kScheduleRows = 501;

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

}  // namespace tresovia
