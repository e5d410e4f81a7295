/*
 * Reads a balance out of one row of split fields, or finds that the row states none. The first
 * filled field is folded to words and judged as a title before an amount is looked for, so a row
 * whose title fails is left at once. The amount, its sign and the date are then taken from the
 * same row, and no state is kept between calls.
 */
#include "bookimport/csv_balance_line.h"

#include <sstream>

#include "bookimport/column_names.h"

namespace bookimport {

namespace {

bool filled(const std::string& field) {
  return field.find_first_not_of(" \t") != std::string::npos;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool holds(const std::vector<std::string>& words, std::initializer_list<const char*> any) {
  for (const std::string& word : words)
    for (const char* wanted : any)
      if (word == wanted) return true;
  return false;
}

// The end the folded words of a balance's title name; false when they are
// not a balance's title at all.
bool balanceTitle(const std::vector<std::string>& words, std::optional<BalanceEnd>& end) {
  // A filled field can still fold to no words, as "---" does, and words[0] needs one.
  if (words.empty()) return false;
  const bool titled = words[0] == "solde" || (words.size() > 1 && words[1] == "solde" &&
                                              (words[0] == "ancien" || words[0] == "nouveau"));
  if (!titled) return false;
  // The opening words are tried first and so win in a title holding both kinds; with neither,
  // `end` stays empty.
  if (holds(words, {"ancien", "initial", "precedent", "ouverture", "debut"}))
    end = BalanceEnd::Opening;
  else if (holds(words, {"nouveau", "final", "cloture", "fin"}))
    end = BalanceEnd::Closing;
  return true;
}

std::optional<CalendarDate> firstDate(const std::vector<std::string>& fields) {
  for (const std::string& field : fields)
    for (const std::string& word : wordsOf(field))
      if (std::optional<CalendarDate> date = readDate(word)) return date;
  return std::nullopt;
}

}  // namespace

std::optional<CsvBalanceLine> csvBalanceLine(const std::vector<std::string>& fields,
                                             DecimalMark usual, int debitColumn) {
  std::size_t first = 0;
  while (first < fields.size() && !filled(fields[first])) ++first;
  if (first == fields.size()) return std::nullopt;
  const std::vector<std::string> title = wordsOf(foldedName(fields[first]));
  CsvBalanceLine balance;
  if (!balanceTitle(title, balance.end)) return std::nullopt;
  std::optional<std::int64_t> cents;
  bool inDebit = false;
  // Runs to the end so that the last readable amount wins, and `inDebit` follows that same field:
  // with `debitColumn` 2, {"Solde", "", "150,00"} gives -15000.
  for (std::size_t k = first + 1; k < fields.size(); ++k)
    if (filled(fields[k]))
      if (std::optional<std::int64_t> read = readAmount(fields[k], usual)) {
        cents = read;
        inDebit = static_cast<int>(k) == debitColumn;
      }
  // Tried only when no later field read as an amount.
  if (const std::size_t colon = fields[first].rfind(':'); !cents && colon != std::string::npos)
    cents = readAmount(std::string_view(fields[first]).substr(colon + 1), usual);
  if (!cents) return std::nullopt;
  const bool debtor = inDebit || holds(title, {"debiteur"});
  balance.cents = debtor ? -std::abs(*cents) : *cents;
  balance.date = firstDate(fields);
  return balance;
}

}  // namespace bookimport
