/*
 * Turns the facts of a reconciliation into French text, either a table for reading or CSV records.
 * writeReconciliation picks the form, and both forms take the expected balance and the difference
 * from expectedClosing and difference, so they agree on the result. Entries and movements are
 * listed first, then the balance lines run from the opening balance to the difference. Amounts
 * stay whole cents until centsText writes them, so the sums are exact. Nothing is kept between
 * calls: the ReconciliationFacts passed in must already hold the matched lists and the sums.
 */
#include "bankwork/reconciliation_report.h"

#include <vector>

#include "bankwork/entry_table.h"
#include "bookexport/csv_text.h"
#include "bookimport/book_text.h"
#include "bookimport/statement_error.h"
#include "console/text/cp437.h"

namespace bankwork {

namespace {

using bookimport::Movement;

// Entries get their sign from signedCents, while movements carry theirs in cents already. Both
// must follow one sign convention, since expectedClosing subtracts one sum and adds the other. An
// empty list gives zero.
std::int64_t netOf(const std::vector<NamedEntry>& entries) {
  std::int64_t net = 0;
  for (const NamedEntry& e : entries) net += signedCents(e.entry);
  return net;
}

std::int64_t netOf(const std::vector<Movement>& movements) {
  std::int64_t net = 0;
  for (const Movement& m : movements) net += m.cents;
  return net;
}

// The book's texts are in code page 437 and column() counts UTF-8 characters, so the conversion
// has to come before the cut to width. Movement texts go through shown() instead.
std::string utf8(const std::string& cp437Text) { return console::cp437ToUtf8(cp437Text); }

// A statement's text as the report shows it: its control characters as '?',
// so that no byte of the bank's file drives the terminal it is shown on.
std::string shown(const std::string& statementText) {
  return bookimport::shownText(statementText, bookimport::kLongestField);
}

// One line of an entry: name, label, cheque, amount, date.
std::string entryLine(const NamedEntry& e) {
  // The name and label take 8 + 1 + 30 characters, the line number and label of movementLine 10 +
  // 1 + 28, both 39, so cheques, amounts and dates of the two kinds of line fall in the same
  // columns. A width changed here needs the same change there.
  return "  " + column(nameText(e.name), 8, Align::Left) + " " +
         column(utf8(e.entry.label), 30, Align::Left) + " " +
         column(utf8(e.entry.cheque), 8, Align::Left) + " " +
         column(centsText(signedCents(e.entry)), 12, Align::Right) + " " + utf8(e.entry.date);
}

std::string movementLine(const Movement& m) {
  return "  " + column("ligne " + std::to_string(m.line), 10, Align::Left) + " " +
         column(shown(m.label), 28, Align::Left) + " " + column(shown(m.cheque), 8, Align::Left) +
         " " + column(centsText(m.cents), 12, Align::Right) + " " + bookimport::entryDate(m.date);
}

std::string balanceLine(const std::string& what, std::int64_t cents) {
  return column(what, 60, Align::Left) + column(centsText(cents), 14, Align::Right);
}

std::string counted(const std::string& what, std::size_t count) {
  return what + " (" + std::to_string(count) + ")";
}

// The import adds every movement it does not find by its own rule: a cheque
// matched here by its number alone it would add a second time.
void writeImportAdvice(std::ostream& out, const ReconciliationFacts& f) {
  bool byCheque = false;
  // One match by cheque is enough to withhold the command: |= keeps the flag set whatever the
  // later matches are.
  for (const MatchedEntry& m : f.result.matched) byCheque |= m.kind == MatchKind::ByCheque;
  if (!byCheque) {
    // The import refuses a statement of several accounts unless the same
    // account is named.
    const std::string number =
        f.statementAccount.empty() ? "" : "=" + bookimport::shownText(f.statementAccount, 40);
    // Account 3 named with number 00123 gives "--compte 3=00123 ", and "--compte 3 " when no
    // number was named.
    out << "  Pour les ajouter au livre : tresovia_import --compte " << f.account << number << " "
        << f.statement << '\n';
    return;
  }
  out << "  Pour les ajouter au livre, saisissez-les (tresovia_import ajouterait aussi les\n"
         "  chèques pointés ici par leur seul numéro)\n";
}

const char* sourceName(BalanceSource source) {
  switch (source) {
    case BalanceSource::Given:
      return "donné";
    case BalanceSource::Statement:
      return "du relevé";
    case BalanceSource::Computed:
      return "calculé";
    // Missing leaves the switch for the return below it, which also serves a value outside the
    // enumeration.
    case BalanceSource::Missing:
      break;
  }
  return "non donné";
}

// "Solde final du relevé (du relevé, au 31/01/2027)".
std::string balanceTitle(const std::string& what, const Balance& balance) {
  std::string title = what + " (" + sourceName(balance.source);
  // The date is shown only for a balance the statement itself states; beside one given or computed
  // it is left out even when set.
  if (balance.source == BalanceSource::Statement && balance.date)
    title += ", au " + bookimport::entryDate(*balance.date);
  return title + ")";
}

// The statement's own balance where the one given differs from it: the
// user typed one, the bank says another, and the report keeps both in view.
void writeStatedOtherwise(std::ostream& out, const char* end, const Balance& balance) {
  if (!balance.statedOtherwise) return;
  out << balanceLine(std::string("  le relevé donne un solde ") + end + " autre, non retenu",
                     *balance.statedOtherwise)
      << '\n';
}

void writeTable(std::ostream& out, const ReconciliationFacts& f) {
  const Reconciliation& r = f.result;
  out << "ÉTAT DE RAPPROCHEMENT, compte " << f.account << ", relevé du "
      << bookimport::entryDate(f.first) << " au " << bookimport::entryDate(f.last) << '\n'
      << "Relevé : " << f.statement << "\n\n";
  out << counted("Écritures pointées sur le relevé", r.matched.size()) << '\n';
  for (const MatchedEntry& m : r.matched) out << entryLine(m.entry) << '\n';
  out << counted("Écritures du livre absentes du relevé", r.bookOnly.size()) << '\n';
  for (const NamedEntry& e : r.bookOnly) out << entryLine(e) << '\n';
  out << counted("Mouvements du relevé absents du livre", r.statementOnly.size()) << '\n';
  for (const Movement& m : r.statementOnly) out << movementLine(m) << '\n';
  // The advice tells how to add the movements just listed, so it has no place when that list is
  // empty.
  if (!r.statementOnly.empty()) writeImportAdvice(out, f);
  out << '\n'
      << balanceLine(balanceTitle("Solde initial du relevé", f.opening), f.opening.cents) << '\n';
  writeStatedOtherwise(out, "initial", f.opening);
  out << balanceLine(counted("+ Écritures du livre de la période", f.periodEntries), f.periodCents)
      << '\n';
  // The line is left out when no entry is carried, yet expectedClosing adds carriedCents in either
  // case: the printed lines add up only if carriedCents is zero whenever carriedEntries is.
  if (f.carriedEntries != 0)
    out << balanceLine(counted("+ Écritures ouvertes des mois précédents", f.carriedEntries),
                       f.carriedCents)
        << '\n';
  // The amount is printed as it enters the sum, with its sign already reversed: an uncashed cheque
  // of -40.00 shows as 40.00, so a reader adds the whole column and subtracts nothing.
  out << balanceLine(counted("- Écritures du livre absentes du relevé", r.bookOnly.size()),
                     -netOf(r.bookOnly))
      << '\n'
      << balanceLine(counted("+ Mouvements du relevé absents du livre", r.statementOnly.size()),
                     netOf(r.statementOnly))
      << '\n'
      << balanceLine("= Solde attendu au relevé", expectedClosing(f)) << '\n'
      << balanceLine(balanceTitle("Solde final du relevé", f.closing), f.closing.cents) << '\n';
  writeStatedOtherwise(out, "final", f.closing);
  out << balanceLine("Écart", difference(f)) << '\n';
}

void csvRecord(std::ostream& out, const std::vector<std::string>& cells) {
  std::vector<bookexport::CsvField> fields;
  // Cells 4 and 6, counted from zero, are the amount and the statement's line, by the header
  // record of writeCsv. A column added or moved there must be followed here and in each list of
  // seven cells.
  for (std::size_t k = 0; k < cells.size(); ++k)
    fields.push_back(
        {cells[k], k == 4 || k == 6 ? bookexport::FieldKind::Number : bookexport::FieldKind::Text});
  std::string record;
  bookexport::appendCsvRecord(record, fields, {});
  out << record;
}

// The label and date are the entry's own, even for a match by cheque where the movement's may
// differ; the movement gives only its line number. A null `m` leaves that cell empty, for an entry
// the statement lacks.
void csvEntry(std::ostream& out, const char* part, const NamedEntry& e, const Movement* m) {
  csvRecord(
      out, {part, nameText(e.name), utf8(e.entry.label), utf8(e.entry.cheque),
            centsText(signedCents(e.entry)), utf8(e.entry.date), m ? std::to_string(m->line) : ""});
}

// The source goes in the label cell. The statement's differing balance gets a record of its own,
// its name ending in "_releve", so the balance retained can still be found by its plain name.
void csvBalance(std::ostream& out, const std::string& part, const Balance& balance) {
  csvRecord(out, {part, "", sourceName(balance.source), "", centsText(balance.cents),
                  balance.source == BalanceSource::Statement && balance.date
                      ? bookimport::entryDate(*balance.date)
                      : "",
                  ""});
  if (balance.statedOtherwise)
    csvRecord(
        out, {part + "_releve", "", "non retenu", "", centsText(*balance.statedOtherwise), "", ""});
}

void writeCsv(std::ostream& out, const ReconciliationFacts& f) {
  const Reconciliation& r = f.result;
  csvRecord(out, {"rubrique", "ecriture", "libelle", "cheque", "montant", "date", "ligne_releve"});
  for (const MatchedEntry& m : r.matched) csvEntry(out, "pointee", m.entry, &m.movement);
  for (const NamedEntry& e : r.bookOnly) csvEntry(out, "livre_seul", e, nullptr);
  for (const Movement& m : r.statementOnly)
    csvRecord(out, {"releve_seul", "", shown(m.label), shown(m.cheque), centsText(m.cents),
                    bookimport::entryDate(m.date), std::to_string(m.line)});
  csvBalance(out, "solde_initial", f.opening);
  csvRecord(out, {"solde_attendu", "", "", "", centsText(expectedClosing(f)), "", ""});
  csvBalance(out, "solde_final", f.closing);
  csvRecord(out, {"ecart", "", "", "", centsText(difference(f)), "", ""});
}

}  // namespace

// An entry in bookOnly must also be counted in periodCents or carriedCents, otherwise subtracting
// it removes what was never added. In cents, an opening of 100000, a period of 25000, 0 carried,
// book-only entries of -4000 and statement-only movements of -500 give 100000 + 25000 + 4000 - 500
// = 128500.
std::int64_t expectedClosing(const ReconciliationFacts& f) {
  return f.opening.cents + f.periodCents + f.carriedCents - netOf(f.result.bookOnly) +
         netOf(f.result.statementOnly);
}

// Positive when the statement closes above what the book explains: a closing of 128700 against
// 128500 expected leaves 200, shown as 2.00.
std::int64_t difference(const ReconciliationFacts& f) {
  return f.closing.cents - expectedClosing(f);
}

void writeReconciliation(std::ostream& out, const ReconciliationFacts& facts, ReportForm form) {
  if (form == ReportForm::Csv)
    writeCsv(out, facts);
  else
    writeTable(out, facts);
  // Pushes out what the stream still buffers, so that a failed write can show in its state by the
  // time the caller gets it back.
  out << std::flush;
}

}  // namespace bankwork
