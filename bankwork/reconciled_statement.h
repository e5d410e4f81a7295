// The bank statement a reconciliation reads, whatever its form
// (import/statement_reader.h): read whole and checked first, its movements
// of one calendar year, then those of the one statement account reconciled
// and the balances the statement states for it. A statement of one account
// needs no choice; one of several accounts (an OFX holding two) is refused
// naming each, unless `statementAccount` names one of them (--compte
// N=NUMERO, NUMERO as the statement writes it), as the import does. A named
// account the statement does not hold is refused naming those it holds.
// The movements are held (a statement is a month or so of one account).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bookimport/movement.h"
#include "bookimport/statement_reader.h"

namespace bankwork {

struct ReconciledStatement {
  std::vector<bookimport::Movement> movements;  // in the statement's order
  std::optional<bookimport::StatementBalance> opening, closing;
};

// Throws WorkRefusal (bankwork/work_refusal.h), kExitWorkRefused, for a
// statement that cannot be read, has no movement, holds several years, or
// whose account is not chosen. `shown` is its name, safe to show;
// `bookAccount` the book's account, for the example of the refusal.
ReconciledStatement readReconciledStatement(const std::filesystem::path& path,
                                            const std::string& shown,
                                            const std::string& statementAccount, int bookAccount);

}  // namespace bankwork
