// Month closing (bank-book menu item 5): the totals file of the current
// month copied to the year file ttg.dat (book/closed_months.h).
#pragma once

#include "console/console.h"

namespace tresovia {

// Copies the totals file of `currentMonth` to the end of ttg.dat (nothing
// when `currentMonth` names no month), then waits on the banner.
void closeMonth(console::Console& con, double currentMonth);

}  // namespace tresovia
