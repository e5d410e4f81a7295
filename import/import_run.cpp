/*
 * Imports bank statements into the month files of a data folder, under the folder's lock, and
 * gives back the exit status. Each statement is read twice: a first reading checks them all and
 * counts their movements by year, then the books' entries for the months concerned are loaded, and
 * a second reading plans each movement as present, added or of another year. New entries go to
 * rewritten month files that are saved with the entry counter in one unit at the end. Failures
 * become a Refusal, thrown up to the entry point, which prints its line.
 */
#include "import/import_run.h"

#include <map>
#include <memory>
#include <optional>

#include "book/entry_counter.h"
#include "book/month_entries.h"
#include "book/month_file.h"
#include "console/storage/data_folder_start.h"
#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "console/text/exit_status.h"
#include "console/text/run_time_error.h"
#include "import/import_plan.h"
#include "import/import_report.h"
#include "import/statement_error.h"

namespace bookimport {

namespace {

namespace fs = std::filesystem;

// Kept apart from the numbers open during the save: 1 to 12 for the month files, each under its
// month, and 13 for the counter.
constexpr int kReadingFileNumber = 20;
constexpr int kCounterFileNumber = 13;

struct Statement {
  std::string shown;  // the name as given, safe to write
  std::unique_ptr<StatementFile> file;
};

// What the first reading found, year by year.
struct YearSurvey {
  long movements = 0;
  // Months 1 and 3 give binary 101, that is 5.
  unsigned months = 0;  // bit m - 1 for month m
};

// A refusal with its place, for the one line on standard error.
struct Refusal {
  // Becomes the exit status of the run.
  int status;
  std::string line;
};

Refusal statementRefusal(const Statement& statement, const StatementError& e) {
  std::string place = statement.shown;
  if (e.line > 0) place += ", ligne " + std::to_string(e.line);
  return {console::kExitStatementRefused, place + " : " + e.reason + " ; rien n'est importé"};
}

// Opens every statement before any is read, so one that cannot be opened refuses the whole run at
// once.
std::vector<Statement> openStatements(const ImportRequest& request) {
  std::vector<Statement> statements;
  for (const fs::path& path : request.statements) {
    Statement statement{shownText(path.string(), 60), nullptr};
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
std::map<int, YearSurvey> survey(std::vector<Statement>& statements, const ImportRequest& request) {
  std::map<int, YearSurvey> years;
  for (Statement& statement : statements) {
    try {
      // Only counts are kept, not the movements, which is why the planner has to read the file
      // again.
      readStatement(*statement.file, request.columns, [&](const Movement& m) {
        YearSurvey& year = years[m.date.year];
        ++year.movements;
        year.months |= 1u << (m.date.month - 1);
      });
    } catch (const StatementError& e) {
      throw statementRefusal(statement, e);
    }
  }
  return years;
}

// The year imported; refuses statements of several years without --annee.
int chosenYear(const std::map<int, YearSurvey>& years, const ImportRequest& request) {
  // A year that was asked for is taken even if no movement has it; each movement is then reported
  // as of another year and nothing is written. With no movement at all and no year asked for, the
  // year is 0.
  if (request.year) return *request.year;
  if (years.size() <= 1) return years.empty() ? 0 : years.begin()->first;
  std::string found;
  // The map is ordered, so the years come out ascending, as in "2026 : 12, 2027 : 3".
  for (const auto& [year, survey] : years)
    found += (found.empty() ? "" : ", ") + std::to_string(year) + " : " +
             std::to_string(survey.movements);
  throw Refusal{console::kExitStatementRefused,
                "mouvements de plusieurs années (" + found +
                    ") : nommez l'année à importer avec --annee AAAA ; rien n'est importé"};
}

Refusal booksRefusal(const console::RunTimeError& e) {
  return {console::kExitBooksUnsaved,
          e.place + " : " + std::string(console::errorMessage(e.code)) + " ; rien n'est importé"};
}

// The entries of the months `months` (bits as in YearSurvey), as present.
void readBooks(console::RecordFiles& files, unsigned months, PresentEntries& present) {
  for (int month = 1; month <= 12; ++month) {
    // Months without a movement of the chosen year are not opened at all.
    if ((months & (1u << (month - 1))) == 0) continue;
    tresovia::forEachMonthEntry(files, kReadingFileNumber, month,
                                [&](const tresovia::BookEntry& entry, std::size_t) {
                                  // An entry without a key is left out and so can match no
                                  // movement.
                                  if (auto key = keyOf(entry)) present.add(*key);
                                });
  }
}

// The second reading: each movement planned, its entry written or its row shown.
class Planner {
 public:
  // Holds references only: the request, files, present entries and report must outlive the
  // planner.
  Planner(const ImportRequest& request, int year, console::RecordFiles& files,
          PresentEntries& present, ImportReport& report)
      : request_(request), year_(year), files_(files), present_(present), report_(report) {}

  void plan(Statement& statement, bool laterStatements) {
    report_.startStatement(statement.shown, formatOf(*statement.file), statement.file->encoding());
    try {
      readStatement(*statement.file, request_.columns,
                    [&](const Movement& m) { planMovement(m, laterStatements); });
    } catch (const StatementError& e) {
      throw statementRefusal(statement, e);
    }
    // Reached only when the statement was read to its end; a refusal leaves through the exception
    // above.
    present_.endStatement();
    report_.endStatement();
  }

  // The month files given entries, by month, each finished (its old bytes
  // from its byte 26 on put back) once every statement is planned.
  std::map<int, tresovia::MonthRewrite>& written() { return written_; }

 private:
  void planMovement(const Movement& movement, bool laterStatements) {
    // Planned before any test because the report shows the planned entry for every decision.
    const PlannedEntry planned = plannedEntry(movement, request_.account);
    // Comes before the match, so that a movement of another year cannot be paired with an entry of
    // this one.
    if (movement.date.year != year_) {
      report_.movement(movement, planned, Decision::OtherYear);
      return;
    }
    const std::optional<EntryKey> key = keyOf(planned.entry);
    if (key && present_.match(*key)) {
      report_.movement(movement, planned, Decision::Present);
      return;
    }
    // Reached only when no present entry matched. A movement without a key skips both steps and is
    // added every time.
    if (key) present_.added(*key, laterStatements);
    // A dry run never asks for a month file, so none is rewritten, yet the decisions reported are
    // worked out the same way.
    if (!request_.dryRun) monthFile(planned.month).add(planned.entry);
    report_.movement(movement, planned, Decision::Added);
  }

  // The month file of `month`, rewritten whole with the new entries after
  // its old data (book/month_file.h), under the month's own file number.
  tresovia::MonthRewrite& monthFile(int month) {
    auto at = written_.find(month);
    // The rewrite is built in place at the first entry added for the month. Map nodes do not move,
    // so the reference returned stays good when other months are added.
    if (at == written_.end()) at = written_.try_emplace(month, files_, month, month).first;
    return at->second;
  }
  const ImportRequest& request_;
  int year_;
  console::RecordFiles& files_;
  PresentEntries& present_;
  ImportReport& report_;
  std::map<int, tresovia::MonthRewrite> written_;
};

// Saves the month files given entries and the counter as one unit.
void saveImport(console::RecordFiles& files, std::map<int, tresovia::MonthRewrite>& written,
                const tresovia::EntryCounter& counter) {
  console::SaveUnit unit(files);
  // Each rewrite is finished before it joins the unit, and the counter joins last, so that entries
  // and counter are committed together.
  for (auto& [month, file] : written) unit.closeInto(file.finish());
  tresovia::writeEntryCounter(files, counter, unit, kCounterFileNumber);
  unit.commit();
}

Refusal saveRefusal(const console::RunTimeError& e) {
  const std::string place = e.place;
  const std::string message(console::errorMessage(e.code));
  // Here the save is completed by the next start of the program, so the message must not say that
  // nothing was imported.
  if (place.ends_with(console::kFinishedAtNextStart))
    return {console::kExitBooksUnsaved, "sauvegarde interrompue : " + message + " (" + place +
                                            ") : lancez tresovia, qui l'achève"};
  return {console::kExitBooksUnsaved,
          "sauvegarde impossible : " + message + " (" + place + ") ; rien n'est importé"};
}

int importUnderLock(const fs::path& folder, const ImportRequest& request, std::ostream& out) {
  std::vector<Statement> statements = openStatements(request);
  const std::map<int, YearSurvey> years = survey(statements, request);
  const int year = chosenYear(years, request);
  // The chosen year may be absent from the survey when it came from --annee; no month is read
  // then.
  const unsigned months = years.contains(year) ? years.at(year).months : 0;
  console::RecordFiles files(folder);
  PresentEntries present;
  tresovia::EntryCounter counter;
  // Has its own handler because an error here is one of reading the books, whereas the same type
  // thrown further down is reported as a failed save.
  try {
    readBooks(files, months, present);
    counter = tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow,
                                         kReadingFileNumber);
  } catch (const console::RunTimeError& e) {
    throw booksRefusal(e);
  }
  ImportReport report(out, request, year, counter.number);
  Planner planner(request, year, files, present, report);
  try {
    for (std::size_t k = 0; k < statements.size(); ++k)
      planner.plan(statements[k], k + 1 < statements.size());
    // Without a new entry neither the month files nor the counter are touched.
    if (!request.dryRun && report.added() != 0) {
      tresovia::countEntries(counter, static_cast<double>(report.added()));
      saveImport(files, planner.written(), counter);
    }
  } catch (const console::RunTimeError& e) {
    files.abandonAll();
    throw saveRefusal(e);
  } catch (...) {
    // A statement refused during the second reading passes here as a Refusal, perhaps with month
    // files half rewritten; they are abandoned before it goes on up.
    files.abandonAll();
    throw;
  }
  // Comes after the save, so the report is not closed for an import that failed.
  report.finish();
  return 0;
}

}  // namespace

int runImport(const fs::path& folder, const ImportRequest& request, std::ostream& out,
              std::ostream& err) {
  int refusalStatus = 0;
  // Held until the function returns, so it covers both readings and the save.
  std::optional<console::DataFolderLock> lock =
      console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
  if (!lock) return refusalStatus;
  try {
    return importUnderLock(folder, request, out);
  } catch (const Refusal& refusal) {
    // Flushed first so that report lines already written come before the refusal when both streams
    // go to the same terminal.
    out << std::flush;
    err << kProgramName << " : " << refusal.line << '\n' << std::flush;
    return refusal.status;
  }
}

}  // namespace bookimport
