/*
 * Carries out one listing, search or reversal, from the parsed command line to the exit status.
 * runEntries checks the subcommand, takes the folder's lock and hands over to runUnderLock, which
 * either fills a filter for showEntries or goes on to reverseEntry. Refusals travel as thrown
 * WorkRefusal values, which runEntries turns into one line on err and a status. Errors met while
 * reading or saving the books are converted to such refusals where they are caught, because only
 * there is it known whether the books, the printer or the request was at fault.
 */
#include "bankwork/ecritures_run.h"

#include <optional>

#include "bankwork/entry_reversal.h"
#include "bankwork/entry_table.h"
#include "bankwork/work_options.h"
#include "bankwork/work_refusal.h"
#include "bookimport/statement_error.h"
#include "console/storage/data_folder_start.h"
#include "console/text/cp437.h"
#include "console/text/exit_status.h"

namespace bankwork {

namespace {

namespace fs = std::filesystem;

WorkRefusal refused(const std::string& reason) {
  return commandLineRefusal(kEntriesProgram, reason);
}

// --mois and --compte, for a listing or a search.
void takeScope(const console::CommandLineRequest& request, EntryFilter& filter) {
  if (auto month = valueOf(request, "--mois")) {
    // An absent option leaves the field empty, which asks nothing of an entry. A value that is
    // given but not accepted must be refused, since an empty field would silently widen the
    // listing to the whole year.
    filter.month = wholeNumberIn(*month, 1, 12);
    if (!filter.month)
      throw refused("--mois attend un mois de 1 à 12 : " + bookimport::quotedInMessage(*month));
  }
  if (auto account = valueOf(request, "--compte")) {
    filter.account = wholeNumberIn(*account, 1, 5);
    if (!filter.account)
      throw refused("--compte attend un numéro de compte de 1 à 5 : " +
                    bookimport::quotedInMessage(*account));
  }
}

// What `cherche` looks for: a text, an amount or a cheque number, one of them.
void takeSought(const console::CommandLineRequest& request, EntryFilter& filter) {
  const auto& operands = request.operands;
  // The first operand is the subcommand itself, so a search for one text has two. A third appears
  // when a text of several words is typed without quotes.
  if (operands.size() > 2) throw refused("cherche attend un seul TEXTE (entre guillemets)");
  if (operands.size() == 2) filter.text = operands[1];
  if (auto amount = valueOf(request, "--montant")) {
    const std::optional<std::int64_t> cents = amountIn(*amount);
    if (!cents)
      throw refused("--montant attend un montant, 12,50 ou 12.50 : " +
                    bookimport::quotedInMessage(*amount));
    // entryCents gives amounts without sign, so the sign typed is dropped as well: -12,50 becomes
    // 1250 and finds both an expense and a receipt of 12,50.
    filter.cents = *cents < 0 ? -*cents : *cents;
  }
  filter.cheque = valueOf(request, "--cheque");
  // An empty TEXTE counts as no criterion, because entryMatches skips an empty text and the search
  // would then show every entry in scope.
  if (filter.text.empty() && !filter.cents && !filter.cheque)
    throw refused("cherche attend un TEXTE, --montant X ou --cheque N");
}

// The same entries as a table on the printer.
void printEntries(const fs::path& folder, console::RecordFiles& files, const EntryFilter& filter) {
  PrintedReport printed(folder);
  try {
    EntryTable table(printed.stream(), ReportForm::Table);
    forEachChosenEntry(files, filter, [&](const NamedEntry& named) { table.add(named); });
    table.finish();
    printed.finish();
  } catch (const console::RunTimeError& e) {
    // The books are read while the report is being written, so either side can raise this error;
    // refused() tells which one did and so which refusal the user sees.
    throw printed.refused() ? printerRefusal(e) : booksRefusal(e);
  }
}

// Gives nothing when the folder cannot be entered; `status` then holds the exit status that the
// run must return.
std::optional<console::DataFolderLock> lockFolder(const fs::path& folder, bool writes,
                                                  std::ostream& err, int& status) {
  return writes ? console::startInDataFolder(folder, kEntriesProgram, err, status)
                : console::startReadingDataFolder(folder, kEntriesProgram, err, status);
}

// The chosen entries as a table or CSV on `out`. The books are read through
// once first, so that a month file that cannot be read stops the run before
// a line is written, and the memory stays that of one entry.
int showEntries(const fs::path& folder, const console::CommandLineRequest& request,
                const EntryFilter& filter, ReportForm form, std::ostream& out) {
  console::RecordFiles files(folder);
  try {
    forEachChosenEntry(files, filter, [](const NamedEntry&) {});
    EntryTable table(out, form);
    forEachChosenEntry(files, filter, [&](const NamedEntry& named) { table.add(named); });
    table.finish();
  } catch (const console::RunTimeError& e) {
    throw booksRefusal(e);
  }
  // The paper copy reads the books once more. It comes after the listing, so a printer failure
  // ends the run with a refusal although `out` already has the full report.
  if (given(request, "--imprimer")) printEntries(folder, files, filter);
  return console::kExitSuccess;
}

// The date also decides which month file takes the reversal: an entry of March cancelled with a
// date in May goes to the end of May's file.
bookimport::CalendarDate reversalDate(const console::CommandLineRequest& request) {
  const std::optional<std::string> text = valueOf(request, "--date");
  if (!text) return today();
  const std::optional<bookimport::CalendarDate> date = bookimport::readDate(*text);
  if (!date)
    throw refused("--date attend une date JJ/MM/AAAA : " + bookimport::quotedInMessage(*text));
  return *date;
}

// Plans the reversal, saves it unless this is a trial, then shows the mistaken entry and its
// reversal one under the other.
int reverseEntry(const fs::path& folder, const console::CommandLineRequest& request,
                 ReportForm form, std::ostream& out) {
  if (request.operands.size() != 2) throw refused("annule attend le nom d'une écriture, M:K");
  const std::optional<EntryName> name = readEntryName(request.operands[1]);
  if (!name) throw refused("annule attend le nom d'une écriture, M:K (3:17 par exemple)");
  const bookimport::CalendarDate date = reversalDate(request);
  const bool trial = given(request, "--essai");
  console::RecordFiles files(folder);
  PlannedReversal planned;
  try {
    planned = planReversal(files, *name, date);
    // Planning only reads, so leaving out this one call is what makes a trial change nothing.
    if (!trial) saveReversal(files, planned);
  } catch (const ReversalRefused& r) {
    // planReversal raises this before saveReversal is reached, which is why the message can say
    // that nothing has changed.
    throw WorkRefusal{console::kExitWorkRefused, r.reason + " ; rien n'est changé"};
  } catch (const console::RunTimeError& e) {
    throw booksRefusal(e);
  }
  // The report starts only once the save has gone through, so a failed save does not show a
  // reversal as if it were in the books.
  EntryTable table(out, form);
  table.add(planned.mistaken);
  table.add(planned.reversal);
  table.finish();
  // The closing sentence is kept out of the CSV form, where it would be read as one more record.
  if (form == ReportForm::Table)
    out << (trial ? "Essai : l'écriture " : "L'écriture ") << nameText(planned.reversal.name)
        << (trial ? " annulerait " : " annule ") << nameText(*name)
        << (trial ? " ; rien n'est changé.\n" : ".\n") << std::flush;
  return console::kExitSuccess;
}

int runUnderLock(const fs::path& folder, const console::CommandLineRequest& request,
                 ReportForm form, std::ostream& out) {
  // runEntries has already refused an empty operand list, which front() relies on.
  const std::string& command = request.operands.front();
  EntryFilter filter;
  if (command == "liste") {
    if (request.operands.size() != 1) throw refused("liste ne prend pas d'autre argument");
    takeScope(request, filter);
    return showEntries(folder, request, filter, form, out);
  }
  if (command == "cherche") {
    takeScope(request, filter);
    takeSought(request, filter);
    return showEntries(folder, request, filter, form, out);
  }
  // Only annule is left here, because runEntries lets just three subcommands through. A new one
  // needs a branch here as well as a place in that check, or it would be run as a reversal.
  return reverseEntry(folder, request, form, out);
}

}  // namespace

int runEntries(const fs::path& folder, const console::CommandLineRequest& request,
               bool outputIsTerminal, std::ostream& out, std::ostream& err) {
  try {
    // Checked before the lock is asked for, so a mistyped subcommand is reported even when another
    // program holds the folder.
    if (request.operands.empty() ||
        (request.operands[0] != "liste" && request.operands[0] != "cherche" &&
         request.operands[0] != "annule"))
      throw refused("nommez ce qu'il faut faire : liste, cherche ou annule");
    // A trial reversal counts as a reader, like a listing, and so starts the folder without the
    // repairs that a writer makes first.
    const bool writes = request.operands[0] == "annule" && !given(request, "--essai");
    int status = 0;
    // The lock lives in this local variable until runUnderLock has returned, which keeps it held
    // through the save and the report.
    std::optional<console::DataFolderLock> lock = lockFolder(folder, writes, err, status);
    if (!lock) return status;
    return runUnderLock(folder, request, formAsked(request, outputIsTerminal), out);
  } catch (const WorkRefusal& refusal) {
    // Whatever part of the report is already written goes out first, so that the refusal follows
    // it when both streams share a terminal.
    out << std::flush;
    err << kEntriesProgram << " : " << refusal.line << '\n' << std::flush;
    return refusal.status;
  }
}

}  // namespace bankwork
