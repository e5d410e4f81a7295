// The matching of a bank statement's movements with the entries of one
// account, by the import's own rule (import/import_plan.h): a movement and
// an entry are the same when the account, the date, the amount to the cent,
// the kind and the label agree, each compared by what it means. A movement
// that names a cheque left unmatched then matches an entry of the same
// account, amount and kind that carries the same cheque number, whatever its
// date and label: the bank cashes a cheque days after it is written, under a
// label of its own. Each movement matches one entry at most and each entry
// one movement, the first in the book's order. Pure.
#pragma once

#include <vector>

#include "bankwork/entry_search.h"
#include "bookimport/movement.h"

namespace bankwork {

// How a movement was matched: by the import's rule, or by its cheque alone
// (the import would take such a movement for a new one).
enum class MatchKind { Exact, ByCheque };

struct MatchedEntry {
  NamedEntry entry;
  bookimport::Movement movement;
  MatchKind kind = MatchKind::Exact;
};

struct Reconciliation {
  std::vector<MatchedEntry> matched;                // in the statement's order
  std::vector<NamedEntry> bookOnly;                 // in the book's order
  std::vector<bookimport::Movement> statementOnly;  // in the statement's order
};

// `movements` (a statement of account `account`, 1 to 5) against `entries`
// (the book's entries of that account it may hold, in the book's order).
Reconciliation reconcile(const std::vector<bookimport::Movement>& movements,
                         const std::vector<NamedEntry>& entries, int account);

}  // namespace bankwork
