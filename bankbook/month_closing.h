// Month closing (bank-book menu item 5): each month's totals kept in its
// totals file, and copied to the year file ttg.dat on request.
#pragma once

#include "bankbook/month_totals.h"
#include "console/console.h"

namespace tresovia {

// Replaces the totals file of `totals.month` with `totals` as one line;
// writes nothing when the month is not a whole number from 1 to 12.
void saveMonthTotals(console::Console& con, const MonthTotals& totals);

// Copies the totals file of `currentMonth` to the end of ttg.dat (nothing
// when `currentMonth` names no month), then waits on the banner.
void closeMonth(console::Console& con, double currentMonth);

}  // namespace tresovia
