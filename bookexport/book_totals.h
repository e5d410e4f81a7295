// The totals of the bank book, gathered as its entries are read: each
// month's receipts, expenses and balance by the monthly table's counting
// rule (book/entry_amount.h), each account's balance per month, and the
// year's as the general closing adds the months. Holds 12 x 9 numbers,
// whatever the size of the books.
#pragma once

#include <array>
#include <string>

#include "book/month_totals.h"
#include "book/year_totals.h"
#include "bookexport/book_months.h"

namespace bookexport {

// The account an entry counts for: k when the number at the start of its
// account text is exactly 1, 2, 3, 4 or 5 (as the capture shows it), else
// kNoAccount.
inline constexpr int kNoAccount = 0;
int accountOf(const tresovia::BookEntry& entry);

// The signed amount of an entry (tresovia::signedAmount); its Overflow names
// the entry ("cbM.dat, écriture N").
double signedAmountAt(const EntryAt& at);

class BookTotals {
 public:
  // Counts the entry in its month and its account; returns its signed
  // amount. Throws as signedAmountAt does, counting nothing then.
  double count(const EntryAt& at);

  // The totals of `month` (1 to 12). Throws RunTimeError(Overflow), its
  // place "cbM.dat", when a sum went past the largest double.
  tresovia::MonthTotals month(int month) const;

  // The twelve months' receipts, expenses and balances added up. Throws
  // Overflow as month() does for a month, "total de l'année" when only the
  // year's sum is too large.
  tresovia::YearTotals year() const;

  // The balance (receipts - expenses) of `account` (1 to 5, or kNoAccount)
  // in `month`, and over the year (its twelve months added up). Overflow as
  // month() and year().
  double accountBalance(int month, int account) const;
  double accountYearBalance(int account) const;

 private:
  std::array<tresovia::MonthTotals, 12> months_{};
  std::array<std::array<double, 6>, 12> accounts_{};
};

}  // namespace bookexport
