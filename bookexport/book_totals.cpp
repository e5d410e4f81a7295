/*
 * Accumulates the book's sums by month and by account. count() takes entries one at a time and
 * lets the sums overflow unchecked; the reading methods check them and throw, naming the month or
 * the year.
 */
#include "bookexport/book_totals.h"

#include <cmath>

#include "book/entry_amount.h"
#include "console/text/numbers.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookexport {

namespace {

constexpr const char* kYearPlace = "total de l'année";

// `value`, which must be finite; a sum that went past the largest double
// names `place`.
double finiteAt(double value, const std::string& place) {
  // Checking at reading time is enough: a sum that reached infinity, as 1e308 + 1e308 does, can
  // later become only infinite or NaN, and both are refused here.
  if (!std::isfinite(value)) throw console::RunTimeError(console::ErrorCode::Overflow, place);
  return value;
}

std::size_t monthIndex(int month) { return static_cast<std::size_t>(month - 1); }

}  // namespace

int accountOf(const tresovia::BookEntry& entry) {
  const console::NumberScan scan = console::scanNumber(entry.account);
  if (!scan.hasDigits || scan.overflow) return kNoAccount;
  for (int k = 1; k <= 5; ++k) {
    // Compared exactly, without rounding: 2 gives account 2, while 1.5 or 7 gives kNoAccount.
    if (scan.value == k) return k;
  }
  return kNoAccount;
}

double signedAmountAt(const EntryAt& at) {
  return console::placingErrorsAt([&] { return entryPlace(at.month, at.index); },
                                  [&] { return tresovia::signedAmount(at.entry); });
}

double BookTotals::count(const EntryAt& at) {
  // Done first because it can throw, while both tables are still untouched.
  const double amount = signedAmountAt(at);
  tresovia::countEntry(months_[monthIndex(at.month)], at.entry);
  // kNoAccount is 0, so column 0 gathers the entries without an account; hence six columns for
  // five accounts.
  accounts_[monthIndex(at.month)][static_cast<std::size_t>(accountOf(at.entry))] += amount;
  return amount;
}

tresovia::MonthTotals BookTotals::month(int month) const {
  tresovia::MonthTotals totals = months_[monthIndex(month)];
  // Set on the copy, so that even a month without entries carries its number.
  totals.month = month;
  const std::string place = datafiles::monthFileName(month);
  finiteAt(totals.receipts, place);
  finiteAt(totals.expenses, place);
  finiteAt(totals.balance, place);
  return totals;
}

tresovia::YearTotals BookTotals::year() const {
  tresovia::YearTotals year;
  for (int m = 1; m <= 12; ++m) {
    // Throws for a month that overflowed, so the checks after the loop fail only when finite
    // months add up to too much.
    const tresovia::MonthTotals totals = month(m);
    year.add(totals);
  }
  finiteAt(year.receipts, kYearPlace);
  finiteAt(year.expenses, kYearPlace);
  finiteAt(year.balance, kYearPlace);
  return year;
}

double BookTotals::accountBalance(int month, int account) const {
  return finiteAt(accounts_[monthIndex(month)][static_cast<std::size_t>(account)],
                  datafiles::monthFileName(month));
}

double BookTotals::accountYearBalance(int account) const {
  double balance = 0;
  for (int m = 1; m <= 12; ++m) balance += accountBalance(m, account);
  return finiteAt(balance, kYearPlace);
}

}  // namespace bookexport
