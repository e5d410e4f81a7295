/*
 * Works out which column of a statement holds which role, either from the names in its header
 * (recognisedColumns) or from a comma-separated list of roles (columnsNamed). Names first pass
 * through foldedName, which leaves lower-case words without accents, so the tables need one
 * spelling per name. The header path looks names up in the wide kKnownNames table and settles
 * rivals by rank; the list path uses the short exact table of roleNamed and refuses duplicates.
 * Both demand a date, a label and either an amount or a debit with a credit, and return an empty
 * vector otherwise.
 */
#include "bookimport/column_names.h"

#include <algorithm>

namespace bookimport {

namespace {

// The Latin-1 letters with accents a French header holds, and their letter.
char foldedLatin1(unsigned char code) {
  // `from` and `to` run in parallel: the letter at one position of `from` becomes the one at the
  // same position of `to`, so both must grow together.
  static const std::string_view from =
      "\xE0\xE1\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFA\xFB\xFC\xFF";
  static const std::string_view to = "aaaaceeeeiioouuuuy";
  // In Latin-1 a capital lies 0x20 below its small letter: É is C9 and é is E9. The table
  // therefore needs only the small ones.
  if (code >= 0xC0 && code <= 0xDE) code = static_cast<unsigned char>(code + 0x20);
  std::size_t at = from.find(static_cast<char>(code));
  // 0 means that the code has no letter here; foldedName then treats it as a break between words.
  return at == std::string_view::npos ? 0 : to[at];
}

// The word must end where the match ends: "debit euros" starts with "debit", but "debits" does
// not, which is why the table lists it separately.
bool startsWithWord(std::string_view name, std::string_view word) {
  return name == word ||
         (name.starts_with(word) && name.size() > word.size() && name[word.size()] == ' ');
}

// Exact wants the whole folded name; Leading also accepts further words after it.
enum class Match { Exact, Leading };

// One name a header column may carry, French or English, folded. A column
// takes the role of the first line of the table its name matches (so that
// "date valeur" is a value date before it is a date, and "montant debit"
// a debit before it is an amount); a role goes to the column of its best
// rank, the leftmost on a tie.
struct KnownName {
  Match match;
  // Must be spelled as foldedName would return it, in lower case, without accents and with single
  // blanks, or it can never match. "Nature de l'opération", for one, folds to "nature de l
  // operation".
  std::string_view name;
  ColumnRole role;
  int rank;  // 0 the usual name, higher a name taken only when no better one
};

// The search stops at the first match, so a longer name with another role has to stand above the
// Leading line that would take it: below "montant", "montant du debit" would be read as an amount.
constexpr KnownName kKnownNames[] = {
    {Match::Exact, "date de valeur", ColumnRole::Date, 1},
    {Match::Exact, "date valeur", ColumnRole::Date, 1},
    {Match::Exact, "valeur", ColumnRole::Date, 1},
    {Match::Exact, "value date", ColumnRole::Date, 1},
    {Match::Leading, "date", ColumnRole::Date, 0},
    {Match::Exact, "transaction date", ColumnRole::Date, 0},
    {Match::Exact, "posting date", ColumnRole::Date, 0},
    {Match::Exact, "posted date", ColumnRole::Date, 0},
    {Match::Exact, "booking date", ColumnRole::Date, 0},
    {Match::Leading, "libelle", ColumnRole::Label, 0},
    {Match::Leading, "intitule", ColumnRole::Label, 0},
    {Match::Leading, "description", ColumnRole::Label, 0},
    {Match::Leading, "designation", ColumnRole::Label, 0},
    {Match::Exact, "transaction description", ColumnRole::Label, 0},
    {Match::Exact, "payee", ColumnRole::Label, 1},
    {Match::Exact, "beneficiaire", ColumnRole::Label, 1},
    {Match::Exact, "details", ColumnRole::Label, 1},
    {Match::Exact, "narrative", ColumnRole::Label, 1},
    {Match::Exact, "memo", ColumnRole::Label, 2},
    {Match::Exact, "operation", ColumnRole::Label, 3},
    {Match::Exact, "nature de l operation", ColumnRole::Label, 3},
    {Match::Exact, "nature operation", ColumnRole::Label, 3},
    {Match::Exact, "montant debit", ColumnRole::Debit, 0},
    {Match::Exact, "montant du debit", ColumnRole::Debit, 0},
    {Match::Exact, "montant credit", ColumnRole::Credit, 0},
    {Match::Exact, "montant du credit", ColumnRole::Credit, 0},
    {Match::Leading, "montant", ColumnRole::Amount, 0},
    {Match::Leading, "amount", ColumnRole::Amount, 0},
    {Match::Leading, "debit", ColumnRole::Debit, 0},
    {Match::Exact, "debits", ColumnRole::Debit, 0},
    {Match::Exact, "withdrawal", ColumnRole::Debit, 0},
    {Match::Exact, "withdrawals", ColumnRole::Debit, 0},
    {Match::Exact, "paid out", ColumnRole::Debit, 0},
    {Match::Exact, "money out", ColumnRole::Debit, 0},
    {Match::Leading, "credit", ColumnRole::Credit, 0},
    {Match::Exact, "credits", ColumnRole::Credit, 0},
    {Match::Exact, "deposit", ColumnRole::Credit, 0},
    {Match::Exact, "deposits", ColumnRole::Credit, 0},
    {Match::Exact, "paid in", ColumnRole::Credit, 0},
    {Match::Exact, "money in", ColumnRole::Credit, 0},
    // The cheque number: only a name that says so, never one that merely
    // holds the word ("Nb chèques", "Remise de chèque" count, not number).
    {Match::Exact, "cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "n cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "no cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "num cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "numero cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "n de cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "n du cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "numero de cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "numero du cheque", ColumnRole::Cheque, 0},
    {Match::Exact, "cheque n", ColumnRole::Cheque, 0},
    {Match::Exact, "cheque no", ColumnRole::Cheque, 0},
    {Match::Exact, "cheque number", ColumnRole::Cheque, 0},
    {Match::Exact, "check", ColumnRole::Cheque, 0},
    {Match::Exact, "check number", ColumnRole::Cheque, 0},
    {Match::Exact, "check no", ColumnRole::Cheque, 0},
    {Match::Exact, "reference", ColumnRole::Cheque, 1},
    {Match::Exact, "ref", ColumnRole::Cheque, 1},
};

// The line of kKnownNames a folded column name matches, or nothing.
const KnownName* knownName(std::string_view folded) {
  for (const KnownName& known : kKnownNames)
    if (known.match == Match::Exact ? folded == known.name : startsWithWord(folded, known.name))
      return &known;
  // An unknown name is no error: its column simply ends up Ignored.
  return nullptr;
}

// The column of `role` with the best rank in `known`, or -1.
int bestColumn(const std::vector<const KnownName*>& known, ColumnRole role) {
  int best = -1;
  for (std::size_t k = 0; k < known.size(); ++k) {
    if (known[k] == nullptr || known[k]->role != role) continue;
    // The strict comparison keeps the leftmost column on a tie. With "Date valeur" (rank 1)
    // followed by "Date" (rank 0), the second column wins.
    if (best < 0 || known[k]->rank < known[static_cast<std::size_t>(best)]->rank)
      best = static_cast<int>(k);
  }
  return best;
}

}  // namespace

// "N° Chèque" folds to "n cheque": the two bytes of "°" and the space make a single blank, and "è"
// becomes "e".
std::string foldedName(std::string_view utf8) {
  std::string folded;
  bool blank = false;
  auto add = [&](char c) {
    // A blank is only remembered when met and written just before the next letter or digit, so
    // runs of separators shrink to one and none is left at either end.
    if (blank && !folded.empty()) folded += ' ';
    blank = false;
    folded += c;
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'A' && c <= 'Z')
      add(static_cast<char>(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      add(static_cast<char>(c));
    else if (c == 0xC3 && i + 1 < utf8.size()) {
      // After the byte C3, the second byte plus 0x40 is the Latin-1 code: é is C3 A9, and A9 + 40
      // gives E9.
      char letter = foldedLatin1(static_cast<unsigned char>(utf8[i + 1] + 0x40));
      // The second byte is used up here; otherwise the next turn would take it for a separator and
      // split the word.
      ++i;
      if (letter != 0)
        add(letter);
      else
        blank = true;
    } else {
      blank = true;
    }
  }
  return folded;
}

std::optional<ColumnRole> roleNamed(std::string_view utf8) {
  struct Named {
    std::string_view name;
    ColumnRole role;
  };
  static constexpr Named kNames[] = {
      {"date", ColumnRole::Date},      {"libelle", ColumnRole::Label},
      {"label", ColumnRole::Label},    {"description", ColumnRole::Label},
      {"montant", ColumnRole::Amount}, {"amount", ColumnRole::Amount},
      {"debit", ColumnRole::Debit},    {"credit", ColumnRole::Credit},
      {"cheque", ColumnRole::Cheque},  {"check", ColumnRole::Cheque},
  };
  const std::string name = foldedName(utf8);
  // An empty name is a valid way to skip a column: "date,,libelle,montant" ignores the second one.
  // An unknown name gives nullopt instead, which makes columnsNamed refuse the whole list.
  if (name.empty()) return ColumnRole::Ignored;
  for (const Named& named : kNames)
    if (name == named.name) return named.role;
  return std::nullopt;
}

std::vector<ColumnRole> recognisedColumns(const std::vector<std::string>& header) {
  std::vector<const KnownName*> known;
  // Unmatched names are stored as nullptr, so that an index in `known` stays the index of the
  // column in the header.
  for (const std::string& name : header) known.push_back(knownName(foldedName(name)));
  const int date = bestColumn(known, ColumnRole::Date);
  const int label = bestColumn(known, ColumnRole::Label);
  const int amount = bestColumn(known, ColumnRole::Amount);
  const int debit = bestColumn(known, ColumnRole::Debit);
  const int credit = bestColumn(known, ColumnRole::Credit);
  const int cheque = bestColumn(known, ColumnRole::Cheque);
  // A debit column without a credit column, or the reverse, is not enough when there is no amount
  // column.
  if (date < 0 || label < 0 || (amount < 0 && (debit < 0 || credit < 0))) return {};
  std::vector<ColumnRole> roles(header.size(), ColumnRole::Ignored);
  auto give = [&](int column, ColumnRole role) {
    if (column >= 0) roles[static_cast<std::size_t>(column)] = role;
  };
  give(date, ColumnRole::Date);
  give(label, ColumnRole::Label);
  // An amount column takes precedence: debit and credit columns beside it stay Ignored, so amounts
  // come from one source only.
  if (amount >= 0) {
    give(amount, ColumnRole::Amount);
  } else {
    give(debit, ColumnRole::Debit);
    give(credit, ColumnRole::Credit);
  }
  give(cheque, ColumnRole::Cheque);
  return roles;
}

std::vector<ColumnRole> columnsNamed(std::string_view list) {
  std::vector<ColumnRole> roles;
  std::size_t start = 0;
  while (true) {
    // At the last name find returns npos, which min brings down to the length of the list.
    std::size_t end = std::min(list.find(',', start), list.size());
    std::optional<ColumnRole> role = roleNamed(list.substr(start, end - start));
    if (!role) return {};
    // A role may be given once, whereas any number of columns may be Ignored.
    if (*role != ColumnRole::Ignored && std::count(roles.begin(), roles.end(), *role) != 0)
      return {};
    roles.push_back(*role);
    if (end == list.size()) break;
    // After a trailing comma `start` equals the length of the list; the next turn reads an empty
    // name and adds one more Ignored column.
    start = end + 1;
  }
  auto has = [&](ColumnRole r) { return std::count(roles.begin(), roles.end(), r) != 0; };
  // Unlike recognisedColumns, which sets them aside, a list that names an amount together with a
  // debit or a credit is refused.
  bool amounts = has(ColumnRole::Amount) ? !has(ColumnRole::Debit) && !has(ColumnRole::Credit)
                                         : has(ColumnRole::Debit) && has(ColumnRole::Credit);
  // An empty list also ends here: it yields a single Ignored column, hence no date.
  if (!has(ColumnRole::Date) || !has(ColumnRole::Label) || !amounts) return {};
  return roles;
}

}  // namespace bookimport
