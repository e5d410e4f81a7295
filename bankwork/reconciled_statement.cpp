/*
 * Reads a whole bank statement into memory and reduces it to one of its accounts. The movements
 * are collected first, then counted by account so that one can be chosen, and only that account's
 * movements and balances are returned. Each failure becomes a WorkRefusal carrying the statement's
 * shown name.
 */
#include "bankwork/reconciled_statement.h"

#include <algorithm>

#include "bankwork/work_refusal.h"
#include "bookimport/statement_error.h"
#include "console/text/exit_status.h"

namespace bankwork {

namespace {

using bookimport::Movement;

WorkRefusal statementRefusal(const std::string& shown, const std::string& reason) {
  return {console::kExitWorkRefused, shown + " : " + reason + " ; rien n'est changé"};
}

// The statement's accounts, in the order it names them, with their counts.
struct AccountCount {
  std::string number;
  long movements = 0;
};

// A linear search keeps the order in which the accounts first appear, which the refusals then
// list.
std::vector<AccountCount> accountsOf(const std::vector<Movement>& movements) {
  std::vector<AccountCount> accounts;
  for (const Movement& m : movements) {
    auto at = std::find_if(accounts.begin(), accounts.end(),
                           [&](const AccountCount& a) { return a.number == m.account; });
    // insert may move the elements, so the iterator it returns replaces the old one before the
    // count is raised.
    if (at == accounts.end()) at = accounts.insert(accounts.end(), {m.account, 0});
    ++at->movements;
  }
  return accounts;
}

std::string shownNumber(const std::string& number) {
  return number.empty() ? "sans numéro" : bookimport::shownText(number, 40);
}

std::string listed(const std::vector<AccountCount>& accounts, bool counted) {
  std::string text;
  for (const AccountCount& a : accounts) {
    text += (text.empty() ? "" : ", ") + shownNumber(a.number);
    if (counted)
      text +=
          " : " + std::to_string(a.movements) + (a.movements > 1 ? " mouvements" : " mouvement");
  }
  return text;
}

// The statement account reconciled: the one named, or the only one.
std::string chosenAccount(const std::vector<AccountCount>& accounts, const std::string& named,
                          int bookAccount, const std::string& shown) {
  const std::string book = std::to_string(bookAccount);
  // A named account must equal the statement's text exactly, even when the statement holds only
  // one account.
  if (!named.empty()) {
    for (const AccountCount& a : accounts)
      if (a.number == named) return named;
    throw statementRefusal(shown, "--compte " + book + "=" + shownNumber(named) +
                                      " : le relevé n'a pas ce compte (comptes du relevé : " +
                                      listed(accounts, false) + ")");
  }
  if (accounts.size() == 1) return accounts.front().number;
  std::string choices;
  // An account without a number is counted in the list but not offered as a choice, since
  // readRequest refuses "--compte 3=".
  for (const AccountCount& a : accounts)
    if (!a.number.empty())
      choices += std::string(choices.empty() ? "" : " ou ") + "--compte " + book + "=" + a.number;
  throw statementRefusal(shown, "relevé de " + std::to_string(accounts.size()) + " comptes (" +
                                    listed(accounts, true) + ") : nommez celui à rapprocher, " +
                                    choices);
}

}  // namespace

ReconciledStatement readReconciledStatement(const std::filesystem::path& path,
                                            const std::string& shown,
                                            const std::string& statementAccount, int bookAccount) {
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
  // The account is a copy, so it stays usable once the movements are moved out below. It comes
  // from the movements themselves, so at least one is kept and front() is valid.
  const std::string account =
      chosenAccount(accountsOf(movements), statementAccount, bookAccount, shown);
  ReconciledStatement statement;
  for (Movement& m : movements)
    if (m.account == account) statement.movements.push_back(std::move(m));
  // Only the chosen account's movements are checked. The caller compares months without years:
  // December and January together would widen its range to months 1 to 12.
  for (const Movement& m : statement.movements)
    if (m.date.year != statement.movements.front().date.year)
      throw statementRefusal(shown, "mouvements de plusieurs années : un relevé à la fois");
  statement.opening = notes.balance(bookimport::BalanceEnd::Opening, account);
  statement.closing = notes.balance(bookimport::BalanceEnd::Closing, account);
  return statement;
}

}  // namespace bankwork
