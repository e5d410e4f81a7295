// How one bank-book entry counts in its month's totals: the number read from
// the start of its amount text (console/text/numbers.h numericValue), negative for
// an expense. The monthly table lists and totals entries by this rule, and
// every other reader of the books counts them the same way.
#pragma once

#include <string_view>

#include "book/book_entry.h"
#include "book/month_totals.h"

namespace tresovia {

// True when `kind` marks an expense: "d" or "D", blanks around it allowed,
// since the capture legend shows the kinds as capitals and a typed answer may
// keep a blank. Every other kind, an empty one included, is a receipt.
bool isExpense(std::string_view kind);

// The amount of `entry` as it counts: its amount text's number, negated for an
// expense (an expense of 0 gives -0.0). Throws RunTimeError(Overflow), with an
// empty place, when the text starts with a number too large for a double.
double signedAmount(const BookEntry& entry);

// Adds `entry` to `totals`: its amount to the expenses (as a positive amount)
// or to the receipts, and sets the balance to receipts - expenses. Returns the
// signed amount. The month is left as it is. Throws as signedAmount does,
// leaving `totals` unchanged.
double countEntry(MonthTotals& totals, const BookEntry& entry);

}  // namespace tresovia
