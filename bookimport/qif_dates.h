// The dates of a QIF statement, whose order the file itself seldom states
// (and those of a CSV statement said to be month first by --dates mja).
//
// The forms read: D/M/YYYY and D/M/YY (the year 20YY), the same with "." or
// "-" between the numbers, M/D'YY (the apostrophe year, written month
// first), YYYY-MM-DD; blanks inside a date are left aside ("1/ 5'27"). A
// file is read month first when it says so (an apostrophe year, or a second
// number above 12), day first otherwise; a file that says both is refused,
// and one that says neither while holding a date either way could be read
// (1/5/2027) is read day first and said to be ambiguous.
#pragma once

#include <optional>
#include <string_view>

#include "bookimport/statement_reader.h"
#include "bookimport/statement_values.h"

namespace bookimport {

// A QIF date's numbers as written, before their order is known.
struct QifDateText {
  int first = 0, second = 0, year = 0;
  bool apostropheYear = false;
  bool isoForm = false;  // YYYY-MM-DD: first the month, second the day
};

std::optional<QifDateText> qifDateText(std::string_view text);

// The date `text` names read in `order` (DayFirst or MonthFirst), or nothing.
std::optional<CalendarDate> qifDate(const QifDateText& text, DateOrder order);

// What the dates of a file say of their order, date after date.
class QifDateOrder {
 public:
  void take(const QifDateText& text, int line);
  // DayFirst when nothing says month first. Throws StatementError when the
  // file says both.
  DateOrder order() const;
  // Nothing said either way, and a date that reads both ways.
  bool ambiguous() const { return dayFirstLine_ == 0 && monthFirstLine_ == 0 && eitherWay_; }

 private:
  int dayFirstLine_ = 0, monthFirstLine_ = 0;
  bool eitherWay_ = false;
};

}  // namespace bookimport
