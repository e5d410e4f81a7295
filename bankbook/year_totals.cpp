#include "bankbook/year_totals.h"

#include <array>

#include "console/storage/number_line.h"

namespace tresovia {

namespace {

// The three numbers in their order on the line; the reader and the writer
// both go through this one table.
constexpr std::array<double YearTotals::*, 3> kTotalsFields = {
    &YearTotals::receipts, &YearTotals::expenses, &YearTotals::balance};

}  // namespace

void writeYearTotalsLine(console::RecordFile& file, const YearTotals& totals) {
  console::writeNumberLine(file, totals, kTotalsFields);
}

YearTotals readYearTotalsLine(console::RecordFile& file) {
  return console::readNumberLine(file, kTotalsFields);
}

}  // namespace tresovia
