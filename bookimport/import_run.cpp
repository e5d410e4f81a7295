#include "bookimport/import_run.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "book/closed_months.h"
#include "book/entry_counter.h"
#include "book/month_entries.h"
#include "book/month_file.h"
#include "bookimport/import_plan.h"
#include "bookimport/import_report.h"
#include "bookimport/progress_line.h"
#include "bookimport/statement_error.h"
#include "console/storage/data_folder_start.h"
#include "console/storage/durable_file.h"
#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "console/text/exit_status.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookimport {

namespace {

namespace fs = std::filesystem;

constexpr int kReadingFileNumber = 20;
constexpr int kCounterFileNumber = 13;

struct Statement {
  std::string shown;  // the name as given, safe to write
  std::unique_ptr<StatementFile> file;
  std::vector<StatementAccount> accounts;  // in the order the statement names them
};

// The statement account of `number` in `statement`, added when new.
StatementAccount& accountOf(Statement& statement, const std::string& number) {
  for (StatementAccount& account : statement.accounts)
    if (account.number == number) return account;
  return statement.accounts.emplace_back(StatementAccount{number, 0, 0});
}

// What the first reading found, year by year.
struct YearSurvey {
  long movements = 0;
  unsigned months = 0;  // bit m - 1 for month m
};

// A refusal with its place, for the one line on standard error.
struct Refusal {
  int status;
  std::string line;
};

Refusal statementRefusal(const Statement& statement, const StatementError& e) {
  std::string place = statement.shown;
  if (e.line > 0) place += ", ligne " + std::to_string(e.line);
  return {console::kExitStatementRefused, place + " : " + e.reason + " ; rien n'est importé"};
}

std::vector<Statement> openStatements(const ImportRequest& request) {
  std::vector<Statement> statements;
  for (const fs::path& path : request.statements) {
    Statement statement{shownText(path.string(), 60), nullptr, {}};
    try {
      statement.file = std::make_unique<StatementFile>(path);
    } catch (const StatementError& e) {
      throw statementRefusal(statement, e);
    }
    statements.push_back(std::move(statement));
  }
  return statements;
}

// The first reading: every statement checked whole, its movements counted by year.
std::map<int, YearSurvey> survey(std::vector<Statement>& statements, const ImportRequest& request,
                                 ProgressLine& progress) {
  std::map<int, YearSurvey> years;
  for (Statement& statement : statements) {
    progress.restart();
    try {
      readStatement(*statement.file, request.columns, request.dates, [&](const Movement& m) {
        YearSurvey& year = years[m.date.year];
        ++year.movements;
        year.months |= 1u << (m.date.month - 1);
        ++accountOf(statement, m.account).movements;
        progress.movement(statement.shown, "vérifiés");
      });
    } catch (const StatementError& e) {
      throw statementRefusal(statement, e);
    }
  }
  return years;
}

// The year imported; refuses statements of several years without --annee.
int chosenYear(const std::map<int, YearSurvey>& years, const ImportRequest& request) {
  if (request.year) return *request.year;
  if (years.size() <= 1) return years.empty() ? 0 : years.begin()->first;
  std::string found;
  for (const auto& [year, survey] : years)
    found += (found.empty() ? "" : ", ") + std::to_string(year) + " : " +
             std::to_string(survey.movements);
  throw Refusal{console::kExitStatementRefused,
                "mouvements de plusieurs années (" + found +
                    ") : nommez l'année à importer avec --annee AAAA ; rien n'est importé"};
}

std::string shownNumber(const std::string& number) {
  return number.empty() ? "sans numéro" : shownText(number, 40);
}

std::string accountsListed(const Statement& statement) {
  std::string listed;
  for (const StatementAccount& account : statement.accounts)
    listed += (listed.empty() ? "" : ", ") + shownNumber(account.number) + " : " +
              std::to_string(account.movements) +
              (account.movements > 1 ? " mouvements" : " mouvement");
  return listed;
}

const AccountChoice* chosen(const ImportRequest& request, const std::string& number) {
  for (const AccountChoice& choice : request.accountsByNumber)
    if (!number.empty() && choice.statementAccount == number) return &choice;
  return nullptr;
}

// Every --compte N=NUMERO names an account of some statement: a number
// mistyped would otherwise leave that account's movements aside unsaid.
void checkChoicesUsed(const std::vector<Statement>& statements, const ImportRequest& request) {
  for (const AccountChoice& choice : request.accountsByNumber) {
    std::string found;
    bool used = false;
    for (const Statement& statement : statements)
      for (const StatementAccount& account : statement.accounts) {
        used = used || account.number == choice.statementAccount;
        if (!account.number.empty())
          found += (found.empty() ? "" : ", ") + shownNumber(account.number);
      }
    if (!used)
      throw Refusal{console::kExitStatementRefused,
                    "--compte " + std::to_string(choice.account) + "=" +
                        shownNumber(choice.statementAccount) + " : aucun relevé n'a ce compte (" +
                        (found.empty() ? "les relevés ne nomment aucun compte"
                                       : "comptes des relevés : " + found) +
                        ") ; rien n'est importé"};
  }
}

// The book account of each statement account. A statement of several
// accounts is refused unless at least one of them is chosen by its number;
// those not chosen then go to the plain --compte N, or are left aside.
void routeAccounts(std::vector<Statement>& statements, const ImportRequest& request) {
  checkChoicesUsed(statements, request);
  for (Statement& statement : statements) {
    long named = 0;
    for (const StatementAccount& account : statement.accounts)
      named += chosen(request, account.number) != nullptr;
    if (statement.accounts.size() > 1 && named == 0) {
      std::string example;
      int n = 1;
      for (const StatementAccount& account : statement.accounts)
        example +=
            " --compte " + std::to_string(std::min(n++, 5)) + "=" + shownNumber(account.number);
      throw Refusal{console::kExitStatementRefused,
                    statement.shown + " : relevé de " + std::to_string(statement.accounts.size()) +
                        " comptes (" + accountsListed(statement) +
                        ") : nommez le compte du livre de chacun, par exemple" + example +
                        " ; rien n'est importé"};
    }
    for (StatementAccount& account : statement.accounts) {
      if (const AccountChoice* choice = chosen(request, account.number))
        account.bookAccount = choice->account;
      else if (request.account != 0)
        account.bookAccount = request.account;
      else if (named == 0)
        throw Refusal{console::kExitRefusedCommandLine,
                      statement.shown +
                          " : le compte du livre est à nommer : --compte N (1 à 5) ; "
                          "rien n'est importé"};
    }
  }
}

Refusal booksRefusal(const console::RunTimeError& e) {
  return {console::kExitBooksUnsaved,
          e.place + " : " + std::string(console::errorMessage(e.code)) + " ; rien n'est importé"};
}

// The years the books' entries carry (an entry dated without its year, or
// unreadably, carries none).
std::set<int> bookYears(console::RecordFiles& files) {
  std::set<int> years;
  for (int month = 1; month <= 12; ++month)
    tresovia::forEachMonthEntry(files, kReadingFileNumber, month,
                                [&](const tresovia::BookEntry& entry, std::size_t) {
                                  if (auto date = readDate(entry.date)) years.insert(date->year);
                                });
  return years;
}

// Statements of a year the books do not hold go in only when --annee says
// these books are that year's: a statement of last year into this year's
// books would mix two years in one set of month files.
void checkYearOfBooks(console::RecordFiles& files, int year, const ImportRequest& request) {
  if (request.year || year == 0) return;
  const std::set<int> years = bookYears(files);
  if (years.empty() || years.contains(year)) return;
  std::string held;
  for (int y : years) held += (held.empty() ? "" : ", ") + std::to_string(y);
  throw Refusal{console::kExitStatementRefused,
                "relevés de " + std::to_string(year) + ", livres de " + held +
                    " : ce ne sont pas les livres de la même année ; --annee " +
                    std::to_string(year) +
                    " pour les importer dans ces livres quand même ; rien "
                    "n'est importé"};
}

// The months ttg.dat holds as closed (bit m - 1 for month m); none when the
// year file is missing, as the month closing creates it. A last line cut
// short ends the list: the lines before it still name closed months.
unsigned closedMonths(console::RecordFiles& files) {
  tresovia::MonthClosings closings;
  try {
    closings = tresovia::readMonthClosings(files, kReadingFileNumber,
                                           tresovia::CutClosing::EndsTheClosings);
  } catch (const console::RunTimeError& e) {
    if (e.code == console::ErrorCode::FileNotFound) return 0;
    throw;
  }
  unsigned months = 0;
  for (int month = 1; month <= 12; ++month)
    if (closings.of(month) > 0) months |= 1u << (month - 1);
  return months;
}

// The entries of the months `months` (bits as in YearSurvey), as present.
void readBooks(console::RecordFiles& files, unsigned months, PresentEntries& present) {
  for (int month = 1; month <= 12; ++month) {
    if ((months & (1u << (month - 1))) == 0) continue;
    tresovia::forEachMonthEntry(files, kReadingFileNumber, month,
                                [&](const tresovia::BookEntry& entry, std::size_t) {
                                  if (auto key = keyOf(entry)) present.add(*key);
                                });
  }
}

// The second reading: each movement planned, its entry written or its row shown.
class Planner {
 public:
  Planner(const ImportRequest& request, int year, console::RecordFiles& files,
          PresentEntries& present, ImportReport& report, ProgressLine& progress)
      : request_(request),
        year_(year),
        files_(files),
        present_(present),
        report_(report),
        progress_(progress) {}

  void plan(Statement& statement, bool laterStatements) {
    report_.startStatement(statement.shown, formatOf(*statement.file), statement.file->encoding());
    StatementNotes notes;
    progress_.restart();
    try {
      notes =
          readStatement(*statement.file, request_.columns, request_.dates, [&](const Movement& m) {
            planMovement(m, accountOf(statement, m.account).bookAccount, laterStatements);
            progress_.movement(statement.shown, "importés");
          });
    } catch (const StatementError& e) {
      throw statementRefusal(statement, e);
    }
    present_.endStatement();
    report_.endStatement(statement.accounts, notes);
  }

  // The month files given entries, by month, each finished (its old bytes
  // from its byte 26 on put back) once every statement is planned.
  std::map<int, tresovia::MonthRewrite>& written() { return written_; }

 private:
  void planMovement(const Movement& movement, int account, bool laterStatements) {
    const PlannedEntry planned = plannedEntry(movement, account == 0 ? 1 : account);
    if (account == 0) {
      report_.movement(movement, planned, Decision::LeftAside);
      return;
    }
    if (movement.date.year != year_) {
      report_.movement(movement, planned, Decision::OtherYear);
      return;
    }
    const std::optional<EntryKey> key = keyOf(planned.entry);
    if (key && present_.match(*key)) {
      report_.movement(movement, planned, Decision::Present);
      return;
    }
    if (key) present_.added(*key, laterStatements);
    countBytes(planned);
    if (!request_.dryRun) monthFile(planned.month).add(planned.entry);
    report_.movement(movement, planned, Decision::Added);
  }

  // A month file may not grow past the size every reader of the books
  // accepts: an import that would take it there is refused before its save,
  // rather than leave books no program can read again.
  void countBytes(const PlannedEntry& planned) {
    const int month = planned.month;
    if (!monthBytes_.contains(month)) {
      const std::string name = datafiles::monthFileName(month);
      monthBytes_[month] =
          request_.dryRun
              ? console::durable::readRegularFileWhole(files_.directory() / name, name).size()
              : monthFile(month).oldSize();
    }
    const tresovia::BookEntry& e = planned.entry;
    // Six quoted fields, five commas, CR LF.
    monthBytes_[month] += e.account.size() + e.label.size() + e.cheque.size() + e.amount.size() +
                          e.kind.size() + e.date.size() + 19;
    if (monthBytes_[month] > console::kLargestDataFile)
      throw Refusal{console::kExitStatementRefused,
                    datafiles::monthFileName(month) + " passerait à " +
                        std::to_string(monthBytes_[month]) +
                        " octets, au-delà des 64 Mio qu'un fichier de données peut avoir : "
                        "importez ce mois dans d'autres livres ; rien n'est importé"};
  }

  // The month file of `month`, rewritten whole with the new entries after
  // its old data (book/month_file.h), under the month's own file number.
  tresovia::MonthRewrite& monthFile(int month) {
    auto at = written_.find(month);
    if (at == written_.end()) at = written_.try_emplace(month, files_, month, month).first;
    return at->second;
  }
  const ImportRequest& request_;
  int year_;
  console::RecordFiles& files_;
  PresentEntries& present_;
  ImportReport& report_;
  ProgressLine& progress_;
  std::map<int, tresovia::MonthRewrite> written_;
  std::map<int, std::size_t> monthBytes_;  // each month file's size with the entries planned
};

// Saves the month files given entries and the counter as one unit.
void saveImport(console::RecordFiles& files, std::map<int, tresovia::MonthRewrite>& written,
                const tresovia::EntryCounter& counter) {
  console::SaveUnit unit(files);
  for (auto& [month, file] : written) unit.closeInto(file.finish());
  tresovia::writeEntryCounter(files, counter, unit, kCounterFileNumber);
  unit.commit();
}

Refusal saveRefusal(const console::RunTimeError& e) {
  const std::string place = e.place;
  const std::string message(console::errorMessage(e.code));
  if (place.ends_with(console::kFinishedAtNextStart))
    return {console::kExitBooksUnsaved, "sauvegarde interrompue : " + message + " (" + place +
                                            ") : lancez tresovia, qui l'achève"};
  return {console::kExitBooksUnsaved,
          "sauvegarde impossible : " + message + " (" + place + ") ; rien n'est importé"};
}

int importUnderLock(const fs::path& folder, const ImportRequest& request, std::ostream& out,
                    std::ostream& err) {
  ProgressLine progress(err);
  std::vector<Statement> statements = openStatements(request);
  const std::map<int, YearSurvey> years = survey(statements, request, progress);
  routeAccounts(statements, request);
  const int year = chosenYear(years, request);
  const unsigned months = years.contains(year) ? years.at(year).months : 0;
  console::RecordFiles files(folder);
  PresentEntries present;
  tresovia::EntryCounter counter;
  unsigned closed = 0;
  try {
    checkYearOfBooks(files, year, request);
    readBooks(files, months, present);
    counter = tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow,
                                         kReadingFileNumber);
    closed = closedMonths(files);
  } catch (const console::RunTimeError& e) {
    throw booksRefusal(e);
  }
  ImportReport report(out, request, year, counter.number, closed);
  Planner planner(request, year, files, present, report, progress);
  try {
    for (std::size_t k = 0; k < statements.size(); ++k)
      planner.plan(statements[k], k + 1 < statements.size());
    if (!request.dryRun && report.added() != 0) {
      tresovia::countEntries(counter, static_cast<double>(report.added()));
      saveImport(files, planner.written(), counter);
    }
  } catch (const console::RunTimeError& e) {
    files.abandonAll();
    throw saveRefusal(e);
  } catch (...) {
    files.abandonAll();
    throw;
  }
  report.finish();
  return 0;
}

}  // namespace

int runImport(const fs::path& folder, const ImportRequest& request, std::ostream& out,
              std::ostream& err) {
  int refusalStatus = 0;
  std::optional<console::DataFolderLock> lock =
      console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
  if (!lock) return refusalStatus;
  try {
    return importUnderLock(folder, request, out, err);
  } catch (const Refusal& refusal) {
    out << std::flush;
    err << kProgramName << " : " << refusal.line << '\n' << std::flush;
    return refusal.status;
  }
}

}  // namespace bookimport
