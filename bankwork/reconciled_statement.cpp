#include "bankwork/reconciled_statement.h"

#include "bankwork/work_refusal.h"
#include "console/text/exit_status.h"
#include "import/statement_error.h"

namespace bankwork {

namespace {

using bookimport::Movement;

WorkRefusal statementRefusal(const std::string& shown, const std::string& reason) {
  return {console::kExitWorkRefused, shown + " : " + reason + " ; rien n'est changé"};
}

}  // namespace

ReconciledStatement readReconciledStatement(const std::filesystem::path& path,
                                            const std::string& shown) {
  std::vector<Movement> movements;
  bookimport::StatementNotes notes;
  try {
    bookimport::StatementFile file(path);
    notes = bookimport::readStatement(file, {}, bookimport::DateOrder::FromFile,
                                      [&](const Movement& m) { movements.push_back(m); });
  } catch (const bookimport::StatementError& e) {
    throw statementRefusal(shown + (e.line > 0 ? ", ligne " + std::to_string(e.line) : ""),
                           e.reason);
  }
  if (movements.empty()) throw statementRefusal(shown, "aucun mouvement");
  const std::string account = movements.front().account;
  ReconciledStatement statement;
  statement.movements = std::move(movements);
  for (const Movement& m : statement.movements)
    if (m.date.year != statement.movements.front().date.year)
      throw statementRefusal(shown, "mouvements de plusieurs années : un relevé à la fois");
  statement.opening = notes.balance(bookimport::BalanceEnd::Opening, account);
  statement.closing = notes.balance(bookimport::BalanceEnd::Closing, account);
  return statement;
}

}  // namespace bankwork
