// The bank statement a reconciliation reads, whatever its form
// (import/statement_reader.h): read whole and checked first, its movements
// of one calendar year, and the balances the statement states for the
// account of its first movement. The movements are held (a statement is a
// month or so of one account).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/movement.h"
#include "import/statement_reader.h"

namespace bankwork {

struct ReconciledStatement {
  std::vector<bookimport::Movement> movements;  // in the statement's order
  std::optional<bookimport::StatementBalance> opening, closing;
};

// Throws WorkRefusal (bankwork/work_refusal.h), kExitWorkRefused, for a
// statement that cannot be read, has no movement, holds several years, or
// `shown` is its name, safe to show.
ReconciledStatement readReconciledStatement(const std::filesystem::path& path,
                                            const std::string& shown);

}  // namespace bankwork
