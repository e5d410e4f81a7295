/*
 * Turns an entry's amount text and kind into a signed number and adds it to the month's running
 * totals.
 */
#include "book/entry_amount.h"

#include "console/text/numbers.h"

namespace tresovia {

bool isExpense(std::string_view kind) {
  while (!kind.empty() && kind.front() == ' ') kind.remove_prefix(1);
  while (!kind.empty() && kind.back() == ' ') kind.remove_suffix(1);
  return kind.size() == 1 && (kind[0] == 'd' || kind[0] == 'D');
}

double signedAmount(const BookEntry& entry) {
  const double amount = console::numericValue(entry.amount);
  return isExpense(entry.kind) ? -amount : amount;
}

double countEntry(MonthTotals& totals, const BookEntry& entry) {
  const bool expense = isExpense(entry.kind);
  const double amount = console::numericValue(entry.amount);
  (expense ? totals.expenses : totals.receipts) += amount;
  // Worked out afresh from both sums, whatever balance stood before: receipts of 100 and expenses
  // of 12.5 give 87.5.
  totals.balance = totals.receipts - totals.expenses;
  return expense ? -amount : amount;
}

}  // namespace tresovia
