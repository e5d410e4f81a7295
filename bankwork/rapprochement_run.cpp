/*
 * Carries one reconciliation from the parsed command line to the exit status. The request is
 * checked before the folder's lock is taken, and the statement is read before the book, because
 * its months decide which months of the book are needed. The book's entries, those of the period
 * and older ones still open, are matched with the movements and gathered with the balances into
 * the facts that both the output and the printer receive. Refusals raised on the way travel as
 * WorkRefusal to runReconciliation, which turns them into an error line and a status.
 */
#include "bankwork/rapprochement_run.h"

#include <optional>
#include <set>

#include "bankwork/entry_table.h"
#include "bankwork/reconciled_entries.h"
#include "bankwork/reconciled_statement.h"
#include "bankwork/reconciliation_report.h"
#include "bankwork/work_options.h"
#include "bankwork/work_refusal.h"
#include "bookimport/statement_error.h"
#include "bookimport/statement_reader.h"
#include "console/storage/data_folder_start.h"
#include "console/text/exit_status.h"
#include "datafiles/data_file_names.h"

namespace bankwork {

namespace {

namespace fs = std::filesystem;
using bookimport::Movement;

struct ReconcileRequest {
  int account = 0;
  std::string statementAccount;  // --compte N=NUMERO, empty when not named
  std::optional<std::int64_t> opening, closing;
  bool record = false;
  fs::path statement;
};

WorkRefusal refused(const std::string& reason) {
  return commandLineRefusal(kReconcileProgram, reason);
}

// An absent option gives nullopt while unreadable text throws, so a mistyped balance is not
// silently replaced by the statement's. A zero that was typed is still a value and wins in
// balanceOf.
std::optional<std::int64_t> balanceOption(const console::CommandLineRequest& request,
                                          std::string_view option) {
  const std::optional<std::string> text = valueOf(request, option);
  if (!text) return std::nullopt;
  const std::optional<std::int64_t> cents = amountIn(*text);
  if (!cents)
    throw refused(std::string(option) +
                  " attend un montant, -12,50 ou 1250.00 : " + bookimport::quotedInMessage(*text));
  return cents;
}

ReconcileRequest readRequest(const console::CommandLineRequest& request) {
  ReconcileRequest asked;
  std::string account = valueOf(request, "--compte").value_or("");
  // "--compte 3=00123" gives account 3 and statement account "00123"; the cut is at the first =,
  // so a later one stays in the number.
  if (const std::size_t equals = account.find('='); equals != std::string::npos) {
    asked.statementAccount = account.substr(equals + 1);
    account.erase(equals);
    if (asked.statementAccount.empty())
      throw refused("--compte N=NUMERO attend le numéro du compte au relevé après le =");
  }
  // readBookSide and factsOf rely on this range: account - 1 indexes the five lists of
  // BookSide::period.
  const std::optional<int> number = wholeNumberIn(account, 1, 5);
  if (!number) throw refused("le compte est à nommer : --compte N (1 à 5)");
  asked.account = *number;
  asked.opening = balanceOption(request, "--solde-initial");
  asked.closing = balanceOption(request, "--solde-final");
  asked.record = given(request, "--pointer");
  if (request.operands.size() != 1) throw refused("nommez un relevé, un seul FICHIER");
  asked.statement = request.operands.front();
  return asked;
}

// The text ends by saying that nothing is changed, so it must be thrown before recordMatched runs.
WorkRefusal statementRefusal(const std::string& shown, const std::string& reason) {
  return {console::kExitWorkRefused, shown + " : " + reason + " ; rien n'est changé"};
}

// The book's side of a reconciliation: account N's candidates, and every
// account's entries of the period for the check of the statement's account.
struct BookSide {
  std::vector<NamedEntry> period[5];  // by account, the months covered
  std::vector<NamedEntry> carried;    // account N, open from before
};

// Tries the filter with each account number in turn, which leaves the rule to entryMatches; 0 when
// none of the five accepts the entry.
int accountOf(const BookEntry& entry) {
  for (int a = 1; a <= 5; ++a) {
    EntryFilter filter;
    filter.account = a;
    if (entryMatches(filter, entry)) return a;
  }
  return 0;
}

// Reads the book once, from January to the statement's last month. Entries from firstMonth on go
// to their account's period whether reconciled or not, so the same statement can be run again;
// earlier ones count for the asked account only.
BookSide readBookSide(console::RecordFiles& files, int account, int firstMonth, int lastMonth,
                      const ReconciledEntries& reconciled) {
  BookSide side;
  int firstReconciled = firstMonth;
  std::vector<NamedEntry> open;
  for (int month = 1; month <= lastMonth; ++month)
    forEachBookEntry(files, month, [&](const BookEntry& entry, std::size_t index) {
      // Names count from 1 within their month: index 16 of March is entry 3:17.
      const NamedEntry named{{month, index + 1}, entry};
      const int a = accountOf(entry);
      if (a == 0) return;
      if (month >= firstMonth) {
        side.period[a - 1].push_back(named);
      } else if (a == account) {
        if (!reconciled.contains(named.name))
          open.push_back(named);
        else
          firstReconciled = std::min(firstReconciled, month);
      }
    });
  // This waits for the end of the loop because a reconciled entry may follow an open one in the
  // same month. For an April statement with open entries in January and February and the first
  // reconciled one in February, firstReconciled is 2: January's is dropped, February's carried.
  // With none reconciled before April it stays 4 and nothing is carried.
  for (NamedEntry& named : open)
    if (named.name.month >= firstReconciled) side.carried.push_back(std::move(named));
  return side;
}

// A statement none of whose movements is in account N but some in another.
void checkStatementAccount(const std::vector<Movement>& movements, const BookSide& side,
                           int account, const Reconciliation& result, const std::string& shown) {
  // One match is enough to accept the account. When no other account matches either, the run goes
  // on with every movement left as statement only.
  if (!result.matched.empty()) return;
  for (int other = 1; other <= 5; ++other) {
    if (other == account) continue;
    const std::size_t found = reconcile(movements, side.period[other - 1], other).matched.size();
    if (found != 0)
      throw statementRefusal(shown, "c'est un relevé du compte " + std::to_string(other) + " (" +
                                        std::to_string(found) +
                                        " de ses mouvements y sont, aucun " + "au compte " +
                                        std::to_string(account) + ")");
  }
}

std::int64_t netOf(const std::vector<NamedEntry>& entries) {
  std::int64_t net = 0;
  for (const NamedEntry& e : entries) net += signedCents(e.entry);
  return net;
}

// A balance given wins; one the statement states comes next. The closing
// balance is otherwise computed from the opening one and the movements.
Balance balanceOf(const std::optional<std::int64_t>& given,
                  const std::optional<bookimport::StatementBalance>& stated) {
  Balance balance;
  if (given) {
    balance.cents = *given;
    balance.source = BalanceSource::Given;
    // With 1250.00 given and 1240.00 stated, cents is 125000 and statedOtherwise 124000, which
    // keeps the disagreement in the facts.
    if (stated && stated->cents != *given) balance.statedOtherwise = stated->cents;
  } else if (stated) {
    balance.cents = stated->cents;
    balance.source = BalanceSource::Statement;
    balance.date = stated->date;
  }
  return balance;
}

ReconciliationFacts factsOf(const ReconcileRequest& asked, const std::string& shown,
                            const ReconciledStatement& statement, const BookSide& side,
                            Reconciliation result) {
  ReconciliationFacts f;
  f.account = asked.account;
  f.statement = shown;
  f.statementAccount = asked.statementAccount;
  const std::vector<Movement>& movements = statement.movements;
  // front() needs a movement, and readReconciledStatement refuses a statement without one. Nothing
  // sorts the movements, so the first and last dates are searched for.
  f.first = f.last = movements.front().date;
  std::int64_t statementNet = 0;
  for (const Movement& m : movements) {
    if (m.date.number() < f.first.number()) f.first = m.date;
    if (m.date.number() > f.last.number()) f.last = m.date;
    statementNet += m.cents;
  }
  f.opening = balanceOf(asked.opening, statement.opening);
  f.closing = balanceOf(asked.closing, statement.closing);
  // Opening at 1000.00 with movements of -12.50 and 50.00 gives 100000 + 3750 = 103750 cents;
  // f.opening must therefore be settled first.
  if (f.closing.source == BalanceSource::Missing) {
    f.closing.cents = f.opening.cents + statementNet;
    f.closing.source = BalanceSource::Computed;
  }
  const std::vector<NamedEntry>& period = side.period[asked.account - 1];
  f.periodEntries = static_cast<long>(period.size());
  f.periodCents = netOf(period);
  f.carriedEntries = static_cast<long>(side.carried.size());
  f.carriedCents = netOf(side.carried);
  f.result = std::move(result);
  return f;
}

void recordMatched(console::RecordFiles& files, const ReconciliationFacts& facts,
                   const ReconciledEntries& reconciled) {
  // Entries already reconciled keep their earlier date, and when nothing new was matched no save
  // is made.
  std::vector<EntryName> names;
  for (const MatchedEntry& m : facts.result.matched)
    if (!reconciled.contains(m.entry.name)) names.push_back(m.entry.name);
  if (!names.empty())
    saveReconciledEntries(files, reconciled, names, bookimport::entryDate(facts.last));
}

void report(const fs::path& folder, const console::CommandLineRequest& request,
            const ReconciliationFacts& facts, ReportForm form, std::ostream& out) {
  writeReconciliation(out, facts, form);
  if (!given(request, "--imprimer")) return;
  // The printer gets the table even when the output is CSV. Its error is turned into a refusal
  // here, since the caller would report a RunTimeError as one of the books.
  try {
    PrintedReport printed(folder);
    writeReconciliation(printed.stream(), facts, ReportForm::Table);
    printed.finish();
  } catch (const console::RunTimeError& e) {
    throw printerRefusal(e);
  }
}

int reconcileUnderLock(const fs::path& folder, const console::CommandLineRequest& request,
                       const ReconcileRequest& asked, ReportForm form, std::ostream& out) {
  const std::string shown = bookimport::shownText(asked.statement.string(), 60);
  const ReconciledStatement statement =
      readReconciledStatement(asked.statement, shown, asked.statementAccount, asked.account);
  const std::vector<Movement>& movements = statement.movements;
  // Reversed extremes let the first movement set both: movements in March and April give 3 and 4.
  // Months alone can be compared because the statement holds one year.
  int firstMonth = 12, lastMonth = 1;
  for (const Movement& m : movements) {
    firstMonth = std::min(firstMonth, m.date.month);
    lastMonth = std::max(lastMonth, m.date.month);
  }
  console::RecordFiles files(folder);
  try {
    const ReconciledEntries reconciled = readReconciledEntries(files);
    const BookSide side = readBookSide(files, asked.account, firstMonth, lastMonth, reconciled);
    // Carried entries come first because the matcher takes the first free entry of a key: of two
    // that fit one movement, the older month's is taken.
    std::vector<NamedEntry> candidates = side.carried;
    const std::vector<NamedEntry>& period = side.period[asked.account - 1];
    candidates.insert(candidates.end(), period.begin(), period.end());
    Reconciliation result = reconcile(movements, candidates, asked.account);
    checkStatementAccount(movements, side, asked.account, result, shown);
    const ReconciliationFacts facts = factsOf(asked, shown, statement, side, std::move(result));
    // This comes after the account check, so a statement of another account records nothing, and
    // before the report, so a failed print leaves the record saved.
    if (asked.record) recordMatched(files, facts, reconciled);
    report(folder, request, facts, form, out);
  } catch (const ReconciledEntriesDamaged& d) {
    throw WorkRefusal{console::kExitWorkBooksUnsaved,
                      std::string(datafiles::kReconciledEntries) + ", ligne " +
                          std::to_string(d.line) +
                          " : ne nomme aucune écriture ; rien n'est changé"};
  } catch (const console::RunTimeError& e) {
    throw booksRefusal(e);
  }
  return console::kExitSuccess;
}

}  // namespace

int runReconciliation(const fs::path& folder, const console::CommandLineRequest& request,
                      bool outputIsTerminal, std::ostream& out, std::ostream& err) {
  try {
    const ReconcileRequest asked = readRequest(request);
    int status = 0;
    // Only a run that records takes the start meant for writing. The lock lives until this block
    // is left, which covers the reading, the save and the report.
    std::optional<console::DataFolderLock> lock =
        asked.record ? console::startInDataFolder(folder, kReconcileProgram, err, status)
                     : console::startReadingDataFolder(folder, kReconcileProgram, err, status);
    if (!lock) return status;
    return reconcileUnderLock(folder, request, asked, formAsked(request, outputIsTerminal), out);
  } catch (const WorkRefusal& refusal) {
    out << std::flush;
    err << kReconcileProgram << " : " << refusal.line << '\n' << std::flush;
    return refusal.status;
  }
}

}  // namespace bankwork
