#include "bankbook/month_totals.h"

#include <array>

namespace tresovia {

namespace {

// The four numbers in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<double MonthTotals::*, 4> kTotalsFields = {
    &MonthTotals::month, &MonthTotals::receipts, &MonthTotals::expenses, &MonthTotals::balance};

}  // namespace

void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals) {
  bool first = true;
  for (const auto field : kTotalsFields) {
    if (!first) file.nextZone();
    first = false;
    file.writeItem(totals.*field);
  }
  file.endLine();
}

MonthTotals readMonthTotalsLine(console::RecordFile& file) {
  MonthTotals totals;
  for (const auto field : kTotalsFields) file.readItem(totals.*field);
  return totals;
}

}  // namespace tresovia
