// The totals of the year, summed from ttg.dat and saved in ttgan.dat.
#pragma once

namespace tresovia {

struct YearTotals {
  double receipts = 0;
  double expenses = 0;
  double balance = 0;
};

}  // namespace tresovia
