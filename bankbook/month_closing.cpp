// Month closing: each month's totals kept in its totals file, and copied to
// the year file ttg.dat on request.
#include "bankbook/month_closing.h"

#include <stdexcept>
#include <string>

#include "bankbook/month_number.h"
#include "ui/widgets.h"

namespace tresovia {

namespace {

constexpr const char* kYearFile = "ttg.dat";

}  // namespace

std::string monthTotalsFileName(int month) {
  if (month < 1 || month > 12) throw std::out_of_range("month " + std::to_string(month));
  return "tt" + std::to_string(month) + ".dat";
}

void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals) {
  file.writeItem(totals.month);
  file.nextZone();
  file.writeItem(totals.receipts);
  file.nextZone();
  file.writeItem(totals.expenses);
  file.nextZone();
  file.writeItem(totals.balance);
  file.endLine();
}

MonthTotals readMonthTotalsLine(console::RecordFile& file) {
  MonthTotals totals;
  file.readItem(totals.month);
  file.readItem(totals.receipts);
  file.readItem(totals.expenses);
  file.readItem(totals.balance);
  return totals;
}

void saveMonthTotals(console::Console& con, const MonthTotals& totals) {
  std::optional<int> month = wholeMonth(totals.month);
  if (!month) return;
  console::RecordFile& file =
      con.files.open(1, monthTotalsFileName(*month), console::FileMode::Output);
  writeMonthTotalsLine(file, totals);
  file.close();
}

void closeMonth(console::Console& con, double currentMonth) {
  if (std::optional<int> month = wholeMonth(currentMonth)) {
    console::RecordFile& totalsFile =
        con.files.open(1, monthTotalsFileName(*month), console::FileMode::Input);
    MonthTotals totals = readMonthTotalsLine(totalsFile);
    totalsFile.close();
    console::RecordFile& yearFile = con.files.open(1, kYearFile, console::FileMode::Append);
    writeMonthTotalsLine(yearFile, totals);
    yearFile.close();
  }
  WaitBanner(con);
}

}  // namespace tresovia
