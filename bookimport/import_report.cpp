/*
 * Writes the progress and outcome of an import as French text, and keeps the tallies its closing
 * lines are made from. Each statement goes through startStatement, then movement for each of its
 * movements, then endStatement; finish comes once, after the last. A dry run writes its table and
 * counts as they come, while a real run holds the statement lines in summaries_ until finish, so
 * that they appear only after the save. The month and account bits set by added movements tell
 * finish which files, accounts and closed months to name.
 */
#include "bookimport/import_report.h"

#include "bookimport/statement_error.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "datafiles/data_file_names.h"

namespace bookimport {

namespace {

// `utf8` padded with blanks, or cut, to `width` characters.
std::string fitted(const std::string& utf8, std::size_t width) {
  // The width is in characters, not bytes: "é" takes two bytes in UTF-8 but one column, and
  // padding by size() would shift the columns after it.
  std::string result;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size() && characters < width; ++characters) {
    std::size_t length = 1;
    // Bytes of the form 10xxxxxx continue a character and are taken along with its first byte, so
    // a cut never falls inside one.
    while (i + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
      ++length;
    result.append(utf8, i, length);
    i += length;
  }
  // The loop stops at `width` characters at the latest, so this unsigned subtraction cannot wrap.
  result.append(width - characters, ' ');
  return result;
}

// A text wider than `width` comes back whole: a large amount pushes its row out of line rather
// than lose digits.
std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A number in its plain form without the sign blank and trailing blank.
std::string plainNumber(double value) {
  // The text has to hold something other than blanks, or substr throws. For " 125 " the first and
  // last positions are 1 and 3, which gives "125".
  std::string text = console::formatNumber(value);
  const std::size_t first = text.find_first_not_of(' ');
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Zero takes the singular, as French has it: "0 mouvement", "1 mouvement", "2 mouvements".
std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

}  // namespace

// `out` and `request` are kept by reference and must outlive the report.
ImportReport::ImportReport(std::ostream& out, const ImportRequest& request, int year,
                           double counterStart, unsigned closedMonths)
    : out_(out),
      request_(request),
      year_(year),
      counterStart_(counterStart),
      closedMonths_(closedMonths) {
  if (request_.dryRun) {
    // "Compte 1", "Compte 1, compte 3 pour 4970", "Compte 2 pour 22222222".
    std::string accounts;
    if (request_.account != 0) accounts = "compte " + std::to_string(request_.account);
    for (const AccountChoice& choice : request_.accountsByNumber)
      accounts += (accounts.empty() ? "compte " : ", compte ") + std::to_string(choice.account) +
                  " pour " + shownText(choice.statementAccount, 40);
    accounts[0] = 'C';
    out_ << "Essai : rien n'est changé. " << accounts;
    // The year is 0 when --annee was not given and no statement held a movement.
    if (year_ != 0) out_ << ", année " << year_;
    out_ << ".\n";
  }
}

void ImportReport::startStatement(const std::string& shownName, StatementFormat format,
                                  TextEncoding encoding) {
  statement_ = shownName;
  // Only these counts start afresh; added_, monthsWritten_ and accountsWritten_ run on over all
  // the statements, as finish tells of the whole.
  counts_ = {};
  // A real run needs no table heading: the few rows it writes begin with the statement's name
  // instead.
  if (!request_.dryRun) return;
  out_ << '\n'
       << shownName << " (" << formatName(format)
       << (format == StatementFormat::Csv || format == StatementFormat::Qif
               ? encoding == TextEncoding::Utf8 ? ", UTF-8" : ", Windows-1252"
               : "")
       << ") :\n";
  out_ << "  Ligne  Date        Montant      D/R  Libellé                         Suite\n";
}

// Tallies first, row second: the early return below skips the row of most movements in a real run,
// and their counts must be in by then.
void ImportReport::movement(const Movement& movement, const PlannedEntry& planned,
                            Decision decision) {
  ++counts_.movements;
  // Adds one for a movement whose label, cheque number or both were cut, whereas `replaced` adds
  // up characters.
  counts_.cut += planned.cut;
  counts_.replaced += static_cast<long>(planned.replaced);
  std::string outcome;
  switch (decision) {
    case Decision::Added:
      ++counts_.added;
      ++added_;
      // Bit 0 is January, so an entry of March sets bit 2, the layout closedMonths_ also has.
      monthsWritten_ |= 1u << (planned.month - 1);
      outcome = std::string(request_.dryRun ? "à ajouter (" : "ajouté (") +
                datafiles::monthFileName(planned.month) + ")";
      break;
    case Decision::Present:
      ++counts_.present;
      outcome = "déjà présent";
      break;
    case Decision::OtherYear:
      ++counts_.otherYear;
      outcome = "hors de l'année " + std::to_string(year_);
      break;
    case Decision::LeftAside:
      ++counts_.leftAside;
      outcome = "laissé (compte du relevé " + shownText(movement.account, 20) + ")";
      break;
  }
  // Restricted to added movements because the planner gives a movement left aside account 1 merely
  // to build its entry; its bit would name an account that received nothing. plannedEntry writes
  // the account as a plain number, which std::stoi reads back.
  if (decision == Decision::Added) accountsWritten_ |= 1u << (std::stoi(planned.entry.account) - 1);
  if (!request_.dryRun && decision != Decision::OtherYear) return;
  if (planned.cut) outcome += ", libellé coupé";
  if (planned.replaced != 0)
    outcome += ", " + plural(static_cast<long>(planned.replaced), "caractère remplacé",
                             "caractères remplacés");
  // The label is held in code page 437 and has to become UTF-8 before fitted, which counts UTF-8
  // characters.
  out_ << (request_.dryRun ? "" : statement_ + ", ")
       << rightAligned(std::to_string(movement.line), 7) << "  " << planned.entry.date << "  "
       << rightAligned(planned.entry.amount, 11) << "  " << planned.entry.kind << "    "
       << fitted(console::cp437ToUtf8(planned.entry.label), 30) << "  " << outcome << '\n';
}

// Movements, additions and entries present are told even at zero, the other counts only when there
// are some. The cut and replaced counts cover every movement read, including those not added.
std::string ImportReport::countsLine(const Counts& counts) const {
  std::string line = statement_ + " : " + plural(counts.movements, "mouvement", "mouvements") +
                     ", " +
                     (request_.dryRun ? std::to_string(counts.added) + " à ajouter"
                                      : plural(counts.added, "ajouté", "ajoutés")) +
                     ", " + plural(counts.present, "déjà présent", "déjà présents");
  if (counts.otherYear != 0)
    line += ", " + std::to_string(counts.otherYear) + " hors de l'année " + std::to_string(year_);
  if (counts.leftAside != 0)
    line += ", " + plural(counts.leftAside, "laissé", "laissés") + " de côté";
  if (counts.cut != 0)
    line += ", " + plural(counts.cut, "libellé coupé", "libellés coupés") + " à 255 caractères";
  if (counts.replaced != 0)
    line += ", " + plural(counts.replaced, "caractère remplacé", "caractères remplacés") +
            " (? sans équivalent, ' pour un guillemet)";
  return line;
}

void ImportReport::endStatement(const std::vector<StatementAccount>& accounts,
                                const StatementNotes& notes) {
  std::vector<std::string> lines{countsLine(counts_)};
  // A single account with an empty number means that the statement names none, so it gets no
  // account line.
  const bool named = accounts.size() > 1 || (accounts.size() == 1 && !accounts[0].number.empty());
  for (const StatementAccount& account : accounts) {
    if (!named) break;
    std::string line = "  compte du relevé " +
                       (account.number.empty() ? "sans numéro" : shownText(account.number, 40)) +
                       " : " + plural(account.movements, "mouvement", "mouvements");
    if (account.bookAccount != 0)
      line += " -> compte " + std::to_string(account.bookAccount) + " du livre";
    else
      line += std::string(account.movements > 1 ? " laissés" : " laissé") +
              " de côté (--compte N=" + shownText(account.number, 40) + " pour les importer)";
    lines.push_back(line);
  }
  if (notes.datesAmbiguous)
    lines.push_back(
        "  dates lues jour d'abord (JJ/MM/AA) : rien dans le relevé ne dit leur ordre ; "
        "--dates mja pour les lire mois d'abord");
  // The lines are the same in both modes; only the moment differs, at once under the table or kept
  // for finish.
  for (const std::string& line : lines) {
    if (request_.dryRun)
      out_ << "  " << line << '\n';
    else
      summaries_.push_back(line);
  }
}

// "au compte 1" or "aux comptes 1 et 2", the accounts given entries.
std::string ImportReport::accountsAdded() const {
  std::vector<int> accounts;
  for (int n = 1; n <= 5; ++n)
    if (accountsWritten_ & (1u << (n - 1))) accounts.push_back(n);
  // When nothing was added no bit is set, and the account asked for is named instead: the plain
  // one first, else the first chosen by number.
  if (accounts.size() <= 1)
    return "au compte " + std::to_string(!accounts.empty() ? accounts[0]
                                         : request_.account != 0
                                             ? request_.account
                                             : request_.accountsByNumber[0].account);
  std::string text = "aux comptes ";
  // Accounts 1, 2 and 5 read "1, 2 et 5": the last is joined by "et", the others by a comma.
  for (std::size_t k = 0; k < accounts.size(); ++k)
    text += (k == 0 ? "" : k + 1 == accounts.size() ? " et " : ", ") + std::to_string(accounts[k]);
  return text;
}

// In a real run this must follow the save, as its lines speak of the entries as added.
void ImportReport::finish() {
  for (const std::string& summary : summaries_) out_ << summary << '\n';
  // Going through the bits lists the month files in calendar order, whatever the order of the
  // movements.
  std::string months;
  for (int m = 1; m <= 12; ++m)
    if (monthsWritten_ & (1u << (m - 1)))
      months += (months.empty() ? "" : ", ") + datafiles::monthFileName(m);
  const std::string counter = plainNumber(counterStart_);
  // Worked out from the counter read before the import: a start of 120 and 3 entries added give
  // "120 -> 123".
  const std::string after = plainNumber(counterStart_ + static_cast<double>(added_));
  if (request_.dryRun) {
    out_ << '\n'
         << "Essai : " << plural(added_, "écriture serait ajoutée", "écritures seraient ajoutées")
         << " " << accountsAdded();
    if (added_ != 0) out_ << " (" << months << ", compteur " << counter << " -> " << after << ")";
    out_ << " ; rien n'est changé.\n";
  } else if (added_ == 0) {
    out_ << "Aucune écriture ajoutée : rien n'est changé.\n";
  } else {
    out_ << plural(added_, "écriture ajoutée", "écritures ajoutées") << " " << accountsAdded()
         << " (" << months << ") ; compteur " << counter << " -> " << after << ".\n";
  }
  tellClosedMonths();
  out_ << std::flush;
}

// A month already closed that gets entries: its totals in ttg.dat are now
// old, so the general closing and the annual bulletin would show it wrong
// until it is shown and closed again.
void ImportReport::tellClosedMonths() {
  static const char* const kMonthNames[] = {"janvier",   "février", "mars",     "avril",
                                            "mai",       "juin",    "juillet",  "août",
                                            "septembre", "octobre", "novembre", "décembre"};
  // Only months both closed and given entries count: with January to March closed (binary 111) and
  // entries in March and April (1100), March alone remains (100).
  const unsigned reopened = closedMonths_ & monthsWritten_;
  if (reopened == 0) return;
  std::string months;
  int count = 0;
  for (int m = 1; m <= 12; ++m)
    if (reopened & (1u << (m - 1))) {
      months += std::string(months.empty() ? "" : ", ") + kMonthNames[m - 1] + " (" +
                datafiles::monthFileName(m) + ")";
      ++count;
    }
  // A dry run speaks in the conditional, as the entries have not been written; `count` then sets
  // the number of the verb and of the words that follow.
  const char* const receives = request_.dryRun ? (count > 1 ? "recevraient" : "recevrait")
                                               : (count > 1 ? "reçoivent" : "reçoit");
  out_ << (count > 1 ? "Mois déjà clôturés" : "Mois déjà clôturé") << " qui " << receives
       << " des écritures : " << months << " ; montrez " << (count > 1 ? "leur" : "son")
       << " TABLEAU MENSUEL puis refaites " << (count > 1 ? "leur" : "sa")
       << " CLOTURE MOIS, et la CLOTURE GENERALE si elle est faite.\n";
}

}  // namespace bookimport
