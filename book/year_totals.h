// The totals of the year, summed from ttg.dat by the general closing and saved
// in ttgan.dat, and the one line that file holds.
#pragma once

#include "book/month_totals.h"
#include "console/storage/record_files.h"

namespace tresovia {

struct YearTotals {
  double receipts = 0;
  double expenses = 0;
  double balance = 0;

  // Counts `month` in the year: its receipts, expenses and balance added.
  void add(const MonthTotals& month) {
    receipts += month.receipts;
    expenses += month.expenses;
    balance += month.balance;
  }
};

// Writes `totals` as one line on `file` (open for writing): receipts,
// expenses and balance in the plain number form, each after the first
// starting in the next 14-column zone, then the line end.
void writeYearTotalsLine(console::RecordFile& file, const YearTotals& totals);

// Reads the three numbers of a year totals line from `file` (open for
// reading). Throws RunTimeError(InputPastEnd) when fewer than three remain.
YearTotals readYearTotalsLine(console::RecordFile& file);

// The line of ttgan.dat, read under file `number`. RunTimeError FileNotFound
// when it is missing, InputPastEnd when short.
YearTotals readYearTotals(console::RecordFiles& files, int number = 1);

// Rewrites ttgan.dat with `totals` as its one line.
void writeYearTotals(console::RecordFiles& files, const YearTotals& totals, int number = 1);

}  // namespace tresovia
