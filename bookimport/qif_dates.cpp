/*
 * Turns date text into calendar dates in two stages, because a file's day and month order may only
 * be known after many of its dates have been seen. qifDateText splits a text into numbers without
 * judging their range, QifDateOrder gathers evidence of the order from those numbers, and qifDate
 * applies an order and checks that the day exists. The order must therefore be settled before
 * qifDate is called.
 */
#include "bookimport/qif_dates.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bookimport/statement_error.h"

namespace bookimport {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at` (one to `most` of them) as a number; `at` moves past them.
std::optional<int> numberAt(const std::string& text, std::size_t& at, std::size_t least,
                            std::size_t most) {
  const std::size_t start = at;
  int value = 0;
  while (at < text.size() && isDigit(text[at]) && at - start < most)
    value = value * 10 + (text[at++] - '0');
  // A digit left over after `most` refuses the whole number: with at most 2, "123/" gives nothing
  // rather than 12.
  if (at - start < least || (at < text.size() && isDigit(text[at]))) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QifDateText> qifDateText(std::string_view text) {
  std::string packed;
  for (char c : text)
    if (c != ' ' && c != '\t') packed += c;
  QifDateText date;
  std::size_t at = 0;
  if (packed.size() >= 8 && packed[4] == '-') {
    auto year = numberAt(packed, at, 4, 4);
    if (!year || packed[at++] != '-') return std::nullopt;
    auto month = numberAt(packed, at, 1, 2);
    if (!month || at >= packed.size() || packed[at++] != '-') return std::nullopt;
    auto day = numberAt(packed, at, 1, 2);
    if (!day || at != packed.size()) return std::nullopt;
    return QifDateText{*month, *day, *year, false, true};
  }
  auto first = numberAt(packed, at, 1, 2);
  if (!first || at >= packed.size()) return std::nullopt;
  const char separator = packed[at++];
  if (separator != '/' && separator != '.' && separator != '-') return std::nullopt;
  auto second = numberAt(packed, at, 1, 2);
  if (!second || at >= packed.size()) return std::nullopt;
  const char yearMark = packed[at++];
  if (yearMark != separator && yearMark != '\'') return std::nullopt;
  const std::size_t yearStart = at;
  auto year = numberAt(packed, at, 2, 4);
  // numberAt lets 2 to 4 digits through, so a year of three digits is turned away here.
  if (!year || at != packed.size() || at - yearStart == 3) return std::nullopt;
  date.first = *first;
  date.second = *second;
  date.year = at - yearStart == 2 ? 2000 + *year : *year;
  date.apostropheYear = yearMark == '\'';
  return date;
}

std::optional<CalendarDate> qifDate(const QifDateText& text, DateOrder order) {
  const bool monthFirst = text.isoForm || order == DateOrder::MonthFirst;
  const int day = monthFirst ? text.second : text.first;
  const int month = monthFirst ? text.first : text.second;
  char iso[16];
  // Going through YYYY-MM-DD leaves the range checks to readDate: 2/30/2027 read month first
  // becomes "2027-02-30", which it refuses. The padding matters, since readDate wants two-digit
  // months at most and exactly four year digits.
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", text.year, month, day);
  return readDate(iso);
}

void QifDateOrder::take(const QifDateText& text, int line) {
  if (text.isoForm) return;
  if ((text.apostropheYear || text.second > 12) && monthFirstLine_ == 0) monthFirstLine_ = line;
  if (text.first > 12 && dayFirstLine_ == 0) dayFirstLine_ = line;
  // 5/5/2027 is the same day in both orders, so it does not make the file ambiguous.
  if (text.first != text.second && text.first <= 12 && text.second <= 12) eitherWay_ = true;
}

DateOrder QifDateOrder::order() const {
  // The error is placed at the later of the two lines, where the contradiction first shows.
  if (dayFirstLine_ != 0 && monthFirstLine_ != 0)
    throw StatementError(std::max(dayFirstLine_, monthFirstLine_),
                         "dates écrites dans deux ordres : jour d'abord à la ligne " +
                             std::to_string(dayFirstLine_) + ", mois d'abord à la ligne " +
                             std::to_string(monthFirstLine_) +
                             " ; dites leur ordre avec --dates jma ou --dates mja");
  return monthFirstLine_ != 0 ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

}  // namespace bookimport
