/*
 * Turns a statement's movements into book entries and tells, by counting, which of them the books
 * already hold. The entries read from the books and those planned here both get their key from
 * keyOf, so the two sides compare alike. The tallies in PresentEntries belong to one statement at
 * a time, so endStatement has to run before the next statement's first match.
 */
#include "bookimport/import_plan.h"

#include <cmath>

#include "book/entry_amount.h"
#include "bookimport/statement_values.h"
#include "console/text/numbers.h"

namespace bookimport {

PlannedEntry plannedEntry(const Movement& movement, int account) {
  PlannedEntry planned;
  const BookText label = bookText(movement.label);
  const BookText cheque = bookText(movement.cheque);
  planned.entry.account = std::to_string(account);
  planned.entry.label = label.text;
  planned.entry.cheque = cheque.text;
  planned.entry.amount = entryAmount(movement.cents);
  planned.entry.kind = std::string(1, movement.cents < 0 ? 'D' : 'R');
  planned.entry.date = entryDate(movement.date);
  planned.month = movement.date.month;
  planned.replaced = label.replaced + cheque.replaced;
  planned.cut = label.cut || cheque.cut;
  return planned;
}

std::optional<EntryKey> keyOf(const tresovia::BookEntry& entry) {
  EntryKey key;
  const double account = console::numericValue(entry.account);
  // Tested as a double, before the cast: 2.5 has to be refused here, as the cast would make it
  // account 2.
  if (account != 1 && account != 2 && account != 3 && account != 4 && account != 5)
    return std::nullopt;
  key.account = static_cast<int>(account);
  const std::optional<CalendarDate> date = readDate(entry.date);
  if (!date) return std::nullopt;
  key.date = date->number();
  const double cents = console::numericValue(entry.amount) * 100.0;
  // The bound keeps the later cast within 64 bits; NaN and infinity are refused too.
  if (!std::isfinite(cents) || std::fabs(cents) > 1e14) return std::nullopt;
  const double whole = std::round(cents);
  // The product by 100 may miss a whole number by a rounding error, which the tolerance forgives.
  // An amount of 45.205 gives 4520.5, half a cent off, and has no key.
  if (std::fabs(cents - whole) > 1e-6 * std::max(1.0, std::fabs(whole))) return std::nullopt;
  // The sign is dropped because planned amounts carry none; `expense` holds the direction.
  key.cents = static_cast<std::int64_t>(std::fabs(whole));
  key.expense = tresovia::isExpense(entry.kind);
  key.label = entry.label;
  return key;
}

bool PresentEntries::match(const EntryKey& key) {
  auto present = present_.find(key);
  if (present == present_.end()) return false;
  long& matched = matched_[key];
  // With two entries present, a third identical movement finds matched at 2 and is new.
  if (matched >= present->second) return false;
  ++matched;
  return true;
}

void PresentEntries::added(const EntryKey& key, bool laterStatements) {
  if (laterStatements) ++added_[key];
}

void PresentEntries::endStatement() {
  for (const auto& [key, count] : added_) present_[key] += count;
  added_.clear();
  // Cleared so that the next statement can match the same entries again.
  matched_.clear();
}

}  // namespace bookimport
