/*
 * Appends month closings to ttg.dat and reads the year back in two passes. The first notes how
 * many lines name each month and the index of the last one; the second hands on only the lines
 * those notes accept. Both number the lines from 0 through the same loop, so the file must not
 * change between them.
 */
#include "book/closed_months.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "book/month_number.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

namespace {

// Each line of ttg.dat in turn, with its index from 0; a last line cut
// short as `cut` says.
void forEachLine(console::RecordFiles& files, int number, CutClosing cut,
                 const std::function<void(const MonthTotals&, std::size_t)>& visit) {
  console::RecordFile& file =
      files.open(number, datafiles::kClosedMonths, console::FileMode::Input);
  try {
    for (std::size_t index = 0; !file.atEnd(); ++index) visit(readMonthTotalsLine(file), index);
  } catch (const console::RunTimeError& e) {
    file.abandon();
    // Lines before the cut have already been visited: with two whole lines and a third cut short,
    // indexes 0 and 1 stand.
    if (cut == CutClosing::EndsTheClosings && e.code == console::ErrorCode::InputPastEnd) return;
    throw;
  } catch (...) {
    file.abandon();
    throw;
  }
  file.close();
}

}  // namespace

void appendClosedMonth(console::RecordFiles& files, const MonthTotals& totals, int number) {
  console::RecordFile& file =
      files.open(number, datafiles::kClosedMonths, console::FileMode::Append);
  writeMonthTotalsLine(file, totals);
  file.close();
}

bool MonthClosings::anyClosedAgain() const {
  return std::any_of(count_.begin(), count_.end(), [](int n) { return n > 1; });
}

bool MonthClosings::counts(std::optional<int> month, std::size_t line) const {
  return !month || (count_[index(*month)] > 0 && latest_[index(*month)] == line);
}

void MonthClosings::add(int month, std::size_t line) {
  ++count_[index(month)];
  latest_[index(month)] = line;
}

MonthClosings readMonthClosings(console::RecordFiles& files, int number, CutClosing cut) {
  MonthClosings closings;
  forEachLine(files, number, cut, [&](const MonthTotals& line, std::size_t index) {
    if (const std::optional<int> month = wholeMonth(line.month)) closings.add(*month, index);
  });
  return closings;
}

void forEachCountedClosing(console::RecordFiles& files, const MonthClosings& closings,
                           const std::function<void(const MonthTotals&)>& visit, int number) {
  forEachLine(files, number, CutClosing::Refused, [&](const MonthTotals& line, std::size_t index) {
    if (closings.counts(wholeMonth(line.month), index)) visit(line);
  });
}

}  // namespace tresovia
