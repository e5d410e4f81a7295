#include "bankbook/month_totals.h"

#include <array>

#include "console/storage/number_line.h"

namespace tresovia {

namespace {

// The four numbers in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<double MonthTotals::*, 4> kTotalsFields = {
    &MonthTotals::month, &MonthTotals::receipts, &MonthTotals::expenses, &MonthTotals::balance};

}  // namespace

void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals) {
  console::writeNumberLine(file, totals, kTotalsFields);
}

MonthTotals readMonthTotalsLine(console::RecordFile& file) {
  return console::readNumberLine(file, kTotalsFields);
}

}  // namespace tresovia
