// The reconciliation statement ("état de rapprochement") of one account
// against one bank statement, in French (UTF-8): the statement's opening
// balance, the book's entries of the months it covers and those still open
// from earlier months, less the book's entries not on the statement (a
// cheque not yet cashed), plus the statement's movements not in the book (a
// bank fee not yet typed, with the command that imports them), gives the
// balance the statement should close on; the difference from its closing
// balance is zero when everything is explained.
//   Table: the lists of entries, then the balance lines, amounts aligned;
//   Csv:   "rubrique,ecriture,libelle,cheque,montant,date,ligne_releve", a
//          record an entry or movement (rubrique "pointee", "livre_seul",
//          "releve_seul") then one a balance line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "bankwork/reconciliation.h"
#include "bankwork/report_output.h"

namespace bankwork {

struct Balance {
  std::int64_t cents = 0;
  bool given = false;  // false: taken from the statement's movements
};

struct ReconciliationFacts {
  int account = 0;
  std::string statement;  // its name as given, safe to show
  bookimport::CalendarDate first, last;
  Balance opening, closing;
  long periodEntries = 0;  // the book's entries of the months covered
  std::int64_t periodCents = 0;
  long carriedEntries = 0;  // still open from the months before
  std::int64_t carriedCents = 0;
  Reconciliation result;
};

// The balance the statement should close on, by the book.
std::int64_t expectedClosing(const ReconciliationFacts& facts);

// The closing balance less the expected one: zero when all is explained.
std::int64_t difference(const ReconciliationFacts& facts);

void writeReconciliation(std::ostream& out, const ReconciliationFacts& facts, ReportForm form);

}  // namespace bankwork
