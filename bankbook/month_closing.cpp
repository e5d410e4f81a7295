// Month closing: the totals file of the current month copied to the year
// file ttg.dat.
#include "bankbook/month_closing.h"

#include <optional>

#include "book/closed_months.h"
#include "book/month_number.h"
#include "book/month_totals.h"
#include "ui/widgets.h"

namespace tresovia {

void closeMonth(console::Console& con, double currentMonth) {
  if (std::optional<int> month = wholeMonth(currentMonth))
    appendClosedMonth(con.files, readMonthTotals(con.files, *month));
  WaitBanner(con);
}

}  // namespace tresovia
