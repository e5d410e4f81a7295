#include "bankbook/month_totals.h"

#include <array>

#include "console/number_line.h"

namespace tresovia {

namespace {

// The four numbers in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<double MonthTotals::*, 4> kTotalsFields = {
    &MonthTotals::month, &MonthTotals::receipts, &MonthTotals::expenses, &MonthTotals::balance};

}  // namespace

void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals) {
  std::array<double, kTotalsFields.size()> numbers{};
  for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = totals.*kTotalsFields[k];
  console::writeNumberLine(file, numbers);
}

MonthTotals readMonthTotalsLine(console::RecordFile& file) {
  MonthTotals totals;
  for (const auto field : kTotalsFields) file.readItem(totals.*field);
  return totals;
}

}  // namespace tresovia
