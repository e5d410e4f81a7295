// The totals of one month, saved in tt1.dat to tt12.dat and copied into the
// year file ttg.dat by the month closing.
#pragma once

namespace tresovia {

struct MonthTotals {
  double month = 0;  // 1 to 12
  double receipts = 0;
  double expenses = 0;  // a positive amount
  double balance = 0;   // receipts - expenses
};

}  // namespace tresovia
