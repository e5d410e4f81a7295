/*
 * Works out the role of each column of a statement, either from the header's own names or from a
 * list of names. Both ways fold the names first, so the words compared here are in small letters
 * without accents. Header names are matched loosely, by whole words and in order of preference,
 * while list names must match exactly. Both give one role per column, in column order, and an
 * empty vector when no usable set of columns comes out.
 */
#include "import/column_names.h"

#include <algorithm>

namespace bookimport {

namespace {

// The Latin-1 letters with accents a French header holds, and their letter.
char foldedLatin1(unsigned char code) {
  // The two strings run in parallel: the letter at a place in `to` replaces the byte at the same
  // place in `from`, so both must change together.
  static const std::string_view from =
      "\xE0\xE1\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFA\xFB\xFC\xFF";
  static const std::string_view to = "aaaaceeeeiioouuuuy";
  // Capitals lie 0x20 below their small letters: É (C9) becomes é (E9).
  if (code >= 0xC0 && code <= 0xDE) code = static_cast<unsigned char>(code + 0x20);
  std::size_t at = from.find(static_cast<char>(code));
  return at == std::string_view::npos ? 0 : to[at];
}

// The word must end at a blank or at the end of the name: "date valeur" passes for "date", "dates"
// does not.
bool startsWithWord(std::string_view name, std::string_view word) {
  return name == word ||
         (name.starts_with(word) && name.size() > word.size() && name[word.size()] == ' ');
}

bool holdsWord(std::string_view name, std::string_view word) {
  std::size_t at = 0;
  while ((at = name.find(word, at)) != std::string_view::npos) {
    bool before = at == 0 || name[at - 1] == ' ';
    bool after = at + word.size() == name.size() || name[at + word.size()] == ' ';
    if (before && after) return true;
    // A match inside a longer word does not rule out a whole one further on.
    ++at;
  }
  return false;
}

// The first column whose folded name passes `test`, or -1.
template <class Test>
int firstColumn(const std::vector<std::string>& names, Test test) {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (test(names[k])) return static_cast<int>(k);
  return -1;
}

}  // namespace

std::string foldedName(std::string_view utf8) {
  std::string folded;
  // A blank is held back until a kept character follows, so a run shrinks to one and none stays at
  // either end: " N° Chèque " gives "n cheque".
  bool blank = false;
  auto add = [&](char c) {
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
      // After C3, the second byte is the Latin-1 code less 0x40: é is C3 A9, and A9 + 40 gives E9.
      char letter = foldedLatin1(static_cast<unsigned char>(utf8[i + 1] + 0x40));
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
  const std::string name = foldedName(utf8);
  // A name without letters or digits, such as "-", means a column to leave out; an unknown name
  // gives nullopt instead.
  if (name.empty()) return ColumnRole::Ignored;
  if (name == "date") return ColumnRole::Date;
  if (name == "libelle") return ColumnRole::Label;
  if (name == "montant") return ColumnRole::Amount;
  if (name == "debit") return ColumnRole::Debit;
  if (name == "credit") return ColumnRole::Credit;
  if (name == "cheque") return ColumnRole::Cheque;
  return std::nullopt;
}

std::vector<ColumnRole> recognisedColumns(const std::vector<std::string>& header) {
  std::vector<std::string> names;
  for (const std::string& name : header) names.push_back(foldedName(name));
  // A value date is taken only for want of another: with "Date valeur" before "Date", the second
  // column is chosen.
  int date = firstColumn(names, [](const std::string& n) {
    return startsWithWord(n, "date") && !holdsWord(n, "valeur");
  });
  if (date < 0)
    date = firstColumn(names, [](const std::string& n) { return startsWithWord(n, "date"); });
  int label = firstColumn(names, [](const std::string& n) {
    return startsWithWord(n, "libelle") || startsWithWord(n, "intitule") ||
           startsWithWord(n, "description") || startsWithWord(n, "designation");
  });
  if (label < 0)
    label = firstColumn(names, [](const std::string& n) {
      return n == "operation" || n == "nature de l operation" || n == "nature operation";
    });
  const int amount =
      firstColumn(names, [](const std::string& n) { return startsWithWord(n, "montant"); });
  const int debit =
      firstColumn(names, [](const std::string& n) { return startsWithWord(n, "debit"); });
  const int credit =
      firstColumn(names, [](const std::string& n) { return startsWithWord(n, "credit"); });
  const int cheque =
      firstColumn(names, [](const std::string& n) { return holdsWord(n, "cheque"); });
  if (date < 0 || label < 0 || (amount < 0 && (debit < 0 || credit < 0))) return {};
  std::vector<ColumnRole> roles(header.size(), ColumnRole::Ignored);
  roles[static_cast<std::size_t>(date)] = ColumnRole::Date;
  roles[static_cast<std::size_t>(label)] = ColumnRole::Label;
  // A single amount column wins; debit and credit columns beside it stay Ignored.
  if (amount >= 0) {
    roles[static_cast<std::size_t>(amount)] = ColumnRole::Amount;
  } else {
    roles[static_cast<std::size_t>(debit)] = ColumnRole::Debit;
    roles[static_cast<std::size_t>(credit)] = ColumnRole::Credit;
  }
  // The cheque word may stand anywhere in a name, so it can fall on a column already in use, such
  // as "Libellé chèque", which then keeps its first role.
  if (cheque >= 0 && roles[static_cast<std::size_t>(cheque)] == ColumnRole::Ignored)
    roles[static_cast<std::size_t>(cheque)] = ColumnRole::Cheque;
  return roles;
}

std::vector<ColumnRole> columnsNamed(std::string_view list) {
  std::vector<ColumnRole> roles;
  std::size_t start = 0;
  while (true) {
    std::size_t end = std::min(list.find(',', start), list.size());
    std::optional<ColumnRole> role = roleNamed(list.substr(start, end - start));
    if (!role) return {};
    // Only Ignored may be repeated, since a lookup by role needs a single column.
    if (*role != ColumnRole::Ignored && std::count(roles.begin(), roles.end(), *role) != 0)
      return {};
    roles.push_back(*role);
    if (end == list.size()) break;
    start = end + 1;
  }
  auto has = [&](ColumnRole r) { return std::count(roles.begin(), roles.end(), r) != 0; };
  bool amounts = has(ColumnRole::Amount) ? !has(ColumnRole::Debit) && !has(ColumnRole::Credit)
                                         : has(ColumnRole::Debit) && has(ColumnRole::Credit);
  if (!has(ColumnRole::Date) || !has(ColumnRole::Label) || !amounts) return {};
  return roles;
}

}  // namespace bookimport
