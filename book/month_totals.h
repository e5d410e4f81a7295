// The totals of one month, saved in its totals file (tt1.dat to tt12.dat) and
// copied into the year file ttg.dat by the month closing, and their line form.
#pragma once

#include "console/storage/record_files.h"

namespace tresovia {

struct MonthTotals {
  double month = 0;  // 1 to 12
  double receipts = 0;
  double expenses = 0;  // a positive amount
  double balance = 0;   // receipts - expenses
};

// Writes `totals` as one month totals line on `file` (open for writing):
// month, receipts, expenses and balance in the plain number form, each
// starting in the next 14-column zone, then the line end.
void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals);

// Reads one month totals line from `file` (open for reading): four number
// fields in the order written. Throws RunTimeError(InputPastEnd) when the
// file holds fewer than four more numbers.
MonthTotals readMonthTotalsLine(console::RecordFile& file);

// The totals line of the totals file of `month` (1 to 12), read under file
// `number`. RunTimeError FileNotFound when it is missing, InputPastEnd when
// short.
MonthTotals readMonthTotals(console::RecordFiles& files, int month, int number = 1);

// Replaces the totals file of `totals.month` with `totals` as one line;
// writes nothing when the month is not a whole number from 1 to 12.
void saveMonthTotals(console::RecordFiles& files, const MonthTotals& totals, int number = 1);

}  // namespace tresovia
