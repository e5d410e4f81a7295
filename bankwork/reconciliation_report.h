// The reconciliation statement ("état de rapprochement") of one account
// against one bank statement, in French (UTF-8): the statement's opening
// balance, the book's entries of the months it covers and those still open
// from earlier months, less the book's entries not on the statement (a
// cheque not yet cashed), plus the statement's movements not in the book (a
// bank fee not yet typed, with the command that imports them), gives the
// balance the statement should close on; the difference from its closing
// balance is zero when everything is explained. Each balance says where it
// comes from (donné, du relevé, calculé, non donné), and a balance given
// that the statement states otherwise is shown beside it.
//   Table: the lists of entries, then the balance lines, amounts aligned;
//   Csv:   "rubrique,ecriture,libelle,cheque,montant,date,ligne_releve", a
//          record an entry or movement (rubrique "pointee", "livre_seul",
//          "releve_seul") then one a balance line, its source in the label
//          and the statement's date of it in the date; a balance the
//          statement states otherwise than given follows its line as
//          "solde_initial_releve" or "solde_final_releve", "non retenu".
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "bankwork/reconciliation.h"
#include "bankwork/report_output.h"

namespace bankwork {

// Where a balance of the reconciliation comes from.
enum class BalanceSource {
  Given,      // --solde-initial, --solde-final
  Statement,  // stated by the statement (an OFX's LEDGERBAL, a CSV's "Solde")
  Computed,   // the closing one: the opening one and the statement's movements
  Missing,    // the opening one, neither given nor stated: zero
};

struct Balance {
  std::int64_t cents = 0;
  BalanceSource source = BalanceSource::Missing;
  std::optional<bookimport::CalendarDate> date;  // the statement's, when it dates it
  // The statement's own balance, when it states one other than the one given.
  std::optional<std::int64_t> statedOtherwise;
};

struct ReconciliationFacts {
  int account = 0;
  std::string statement;         // its name as given, safe to show
  std::string statementAccount;  // as --compte N=NUMERO named it, empty when not named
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
