#include "bankbook/year_totals.h"

#include <array>

#include "console/number_line.h"

namespace tresovia {

namespace {

// The three numbers in their order on the line; the reader and the writer
// both go through this one table.
constexpr std::array<double YearTotals::*, 3> kTotalsFields = {
    &YearTotals::receipts, &YearTotals::expenses, &YearTotals::balance};

}  // namespace

void writeYearTotalsLine(console::RecordFile& file, const YearTotals& totals) {
  std::array<double, kTotalsFields.size()> numbers{};
  for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = totals.*kTotalsFields[k];
  console::writeNumberLine(file, numbers);
}

YearTotals readYearTotalsLine(console::RecordFile& file) {
  YearTotals totals;
  for (const auto field : kTotalsFields) file.readItem(totals.*field);
  return totals;
}

}  // namespace tresovia
