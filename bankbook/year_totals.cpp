#include "bankbook/year_totals.h"

#include <array>

namespace tresovia {

namespace {

// The three numbers in their order on the line; the reader and the writer
// both go through this one table.
constexpr std::array<double YearTotals::*, 3> kTotalsFields = {
    &YearTotals::receipts, &YearTotals::expenses, &YearTotals::balance};

}  // namespace

void writeYearTotalsLine(console::RecordFile& file, const YearTotals& totals) {
  bool first = true;
  for (const auto field : kTotalsFields) {
    if (!first) file.nextZone();
    first = false;
    file.writeItem(totals.*field);
  }
  file.endLine();
}

YearTotals readYearTotalsLine(console::RecordFile& file) {
  YearTotals totals;
  for (const auto field : kTotalsFields) file.readItem(totals.*field);
  return totals;
}

}  // namespace tresovia
