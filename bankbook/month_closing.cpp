// Month closing: each month's totals kept in its totals file, and copied to
// the year file ttg.dat on request.
#include "bankbook/month_closing.h"

#include <optional>

#include "bankbook/month_number.h"
#include "datafiles/data_file_names.h"
#include "ui/widgets.h"

namespace tresovia {

void saveMonthTotals(console::Console& con, const MonthTotals& totals) {
  std::optional<int> month = wholeMonth(totals.month);
  if (!month) return;
  console::RecordFile& file =
      con.files.open(1, datafiles::monthTotalsFileName(*month), console::FileMode::Output);
  writeMonthTotalsLine(file, totals);
  file.close();
}

void closeMonth(console::Console& con, double currentMonth) {
  if (std::optional<int> month = wholeMonth(currentMonth)) {
    console::RecordFile& totalsFile =
        con.files.open(1, datafiles::monthTotalsFileName(*month), console::FileMode::Input);
    MonthTotals totals = readMonthTotalsLine(totalsFile);
    totalsFile.close();
    console::RecordFile& yearFile =
        con.files.open(1, datafiles::kClosedMonths, console::FileMode::Append);
    writeMonthTotalsLine(yearFile, totals);
    yearFile.close();
  }
  WaitBanner(con);
}

}  // namespace tresovia
