#include "book/year_totals.h"

#include <array>

#include "console/storage/number_line.h"
#include "datafiles/data_file_names.h"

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

YearTotals readYearTotals(console::RecordFiles& files, int number) {
  console::RecordFile& file = files.open(number, datafiles::kYearTotals, console::FileMode::Input);
  const YearTotals totals = readYearTotalsLine(file);
  file.close();
  return totals;
}

void writeYearTotals(console::RecordFiles& files, const YearTotals& totals, int number) {
  console::RecordFile& file = files.open(number, datafiles::kYearTotals, console::FileMode::Output);
  writeYearTotalsLine(file, totals);
  file.close();
}

}  // namespace tresovia
