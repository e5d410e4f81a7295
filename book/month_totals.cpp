/*
 * Moves a month's four totals between MonthTotals and a line of text. The line functions work on a
 * file the caller has opened; the two others open, use and close the month's own totals file
 * around them.
 */
#include "book/month_totals.h"

#include <array>
#include <optional>

#include "book/month_number.h"
#include "console/storage/number_line.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

namespace {

// The four numbers in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<double MonthTotals::*, 4> kTotalsFields = {
    &MonthTotals::month, &MonthTotals::receipts, &MonthTotals::expenses, &MonthTotals::balance};

}  // namespace

// The order of kTotalsFields is the file format: changing it would make lines already saved read
// back into the wrong fields.
void writeMonthTotalsLine(console::RecordFile& file, const MonthTotals& totals) {
  console::writeNumberLine(file, totals, kTotalsFields);
}

MonthTotals readMonthTotalsLine(console::RecordFile& file) {
  return console::readNumberLine(file, kTotalsFields);
}

MonthTotals readMonthTotals(console::RecordFiles& files, int month, int number) {
  console::RecordFile& file =
      files.open(number, datafiles::monthTotalsFileName(month), console::FileMode::Input);
  const MonthTotals totals = readMonthTotalsLine(file);
  file.close();
  return totals;
}

void saveMonthTotals(console::RecordFiles& files, const MonthTotals& totals, int number) {
  // Checked before the open, because opening for Output replaces the file: a month left at its
  // default 0 touches no file.
  const std::optional<int> month = wholeMonth(totals.month);
  if (!month) return;
  console::RecordFile& file =
      files.open(number, datafiles::monthTotalsFileName(*month), console::FileMode::Output);
  writeMonthTotalsLine(file, totals);
  file.close();
}

}  // namespace tresovia
