// What an import does with each movement: the entry it becomes, and whether
// the books already hold it.
//
// A movement counts as present when the month file already holds an entry
// of the same account, date, amount, kind and label. Each field is compared
// by what it means, so that an entry typed by hand counts too: the account
// and the amount by their number (45.2 is 45.20), the kind as the monthly
// table counts it (d or D an expense, anything else a receipt), the date as
// the day it names in one of the statement forms (5/1/2027 is 05/01/2027),
// the label exactly. When a statement holds k identical movements and the
// books j of them, k - j are added: a movement of the statement matches one
// entry at most, and the entries added by the same statement match none of
// its other movements. The entries added by a statement count as present
// for the statements after it in the same run, so overlapping statements
// add each movement once.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "book/book_entry.h"
#include "bookimport/book_text.h"
#include "bookimport/movement.h"

namespace bookimport {

// The entry a movement of account `account` (1 to 5) becomes: the account's
// number, the label and the cheque number in code page 437
// (import/book_text.h), the amount without sign with a decimal point and two
// decimals, "D" for a debit and "R" for a credit, the date "dd/mm/yyyy".
struct PlannedEntry {
  tresovia::BookEntry entry;
  int month = 0;             // the month file it goes to, 1 to 12
  std::size_t replaced = 0;  // characters replaced in its label and cheque number
  bool cut = false;          // its label or cheque number was cut to kLongestField
};
PlannedEntry plannedEntry(const Movement& movement, int account);

// What two entries are compared by.
struct EntryKey {
  int account = 0;
  int date = 0;  // yyyymmdd
  std::int64_t cents = 0;
  bool expense = false;
  std::string label;
  auto operator<=>(const EntryKey&) const = default;
};

// The key of `entry`, or nothing when its account, date or amount names no
// value a movement could have (such an entry matches no movement).
std::optional<EntryKey> keyOf(const tresovia::BookEntry& entry);

// The entries present, and those the current statement has matched.
class PresentEntries {
 public:
  // One more entry of the books.
  void add(const EntryKey& key) { ++present_[key]; }
  // A movement of the current statement with `key`: true when an entry the
  // statement has not matched yet holds it (it is then matched).
  bool match(const EntryKey& key);
  // A movement of the current statement added to the books; kept for the
  // statements after it only when `laterStatements`, so that a single
  // statement's memory does not grow with its size.
  void added(const EntryKey& key, bool laterStatements);
  // The current statement is done: its additions become entries present.
  void endStatement();

 private:
  std::map<EntryKey, long> present_;
  std::map<EntryKey, long> matched_;
  std::map<EntryKey, long> added_;
};

}  // namespace bookimport
