// The reconciliation's matching over arbitrary books and statements.
//
// Each group of four bytes is one entry of the book (first bit of the first
// byte clear) or one movement of the statement (set): its day (1 to 4), its
// amount among a few (some equal to the cent in other forms: "12", "12.00",
// "12.0"), its kind, its label among a few, its cheque number among a few
// (or none), and for an entry its account (mostly 1) and whether its date
// has its year (the capture's free form may leave it out). A small alphabet makes matches and near
// misses common. Never a crash, and the result must be a matching:
//   - every entry and every movement is on exactly one side (matched, or
//     left on its own side), in its own order;
//   - a matched pair has the same account, amount to the cent and kind, and
//     either the same date and label or the same cheque number;
//   - the exact pairs of each key are as many as the fewer of its entries
//     and its movements (counted here independently of the matcher);
//   - no movement left over could still be matched with an entry left over.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bankwork/reconciliation.h"
#include "fuzz/fuzz_support.h"

namespace {

using bankwork::NamedEntry;
using bookimport::Movement;
using fuzzing::finding;

constexpr int kAccount = 1;
const char* const kAmounts[] = {"12", "12.00", "12.0", "7.5", "0.01", "1250.50", "x", "12.001"};
const std::int64_t kCents[] = {1200, 1200, 1200, 750, 1, 125050, 0, 1200};
const char* const kLabels[] = {"LOYER", "loyer", "FRAIS", ""};
const char* const kCheques[] = {"", "1234", " 1234 ", "99"};

// What a pair is compared by, from the groups' own choices (not the matcher's).
struct Facts {
  int account, day;
  std::int64_t cents;
  bool expense, amountValid;
  bool dated;  // an entry's date with its year; one without matches by its cheque only
  std::string label, cheque;
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Facts factsOf(const std::uint8_t* g) {
  const int amount = (g[1] >> 3) & 7;
  // Only 12.001 is no whole number of cents, and "x" no number at all.
  return {(g[3] & 7) == 7 ? 2 : kAccount,
          1 + ((g[0] >> 1) & 3),
          kCents[amount],
          (g[1] & 1) != 0,
          amount != 6 && amount != 7,
          (g[3] & 8) == 0,
          kLabels[(g[2] >> 2) & 3],
          trimmed(kCheques[(g[2] >> 4) & 3])};
}

NamedEntry entryOf(const std::uint8_t* g, std::size_t line) {
  const Facts f = factsOf(g);
  const char* kind = (g[1] & 1) != 0 ? ((g[1] & 2) != 0 ? "d" : "D") : "R";
  return {{1, line},
          {std::to_string(f.account), f.label, kCheques[(g[2] >> 4) & 3], kAmounts[(g[1] >> 3) & 7],
           kind, "0" + std::to_string(f.day) + (f.dated ? "/01/2027" : "/01")}};
}

Movement movementOf(const std::uint8_t* g, int line) {
  const Facts f = factsOf(g);
  // A statement always holds a valid amount: take the cents the choice names.
  const std::int64_t cents = f.cents == 0 ? 1200 : f.cents;
  return {line, {2027, 1, f.day}, f.expense ? -cents : cents, f.label, f.cheque, ""};
}

using Key = std::tuple<int, int, std::int64_t, bool, std::string>;

struct Side {
  std::vector<Facts> facts;
  std::vector<NamedEntry> entries;
  std::vector<Movement> movements;
};

void checkPair(const Facts& e, const Facts& m) {
  if (!e.amountValid || e.account != m.account || e.cents != m.cents || e.expense != m.expense)
    finding("une paire qui diffère par le compte, le montant ou le sens");
  const bool exact = e.dated && e.day == m.day && e.label == m.label;
  const bool cheque = !e.cheque.empty() && e.cheque == m.cheque;
  if (!exact && !cheque) finding("une paire sans même date et libellé ni même chèque");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Facts> entryFacts, movementFacts;
  std::vector<NamedEntry> entries;
  std::vector<Movement> movements;
  for (std::size_t at = 0; at + 4 <= size && at < 4 * 200; at += 4) {
    if ((data[at] & 1) == 0) {
      entries.push_back(entryOf(data + at, entries.size() + 1));
      entryFacts.push_back(factsOf(data + at));
    } else {
      movements.push_back(movementOf(data + at, static_cast<int>(movements.size()) + 2));
      // A movement is of the statement's account, with an amount always.
      Facts f = factsOf(data + at);
      f.account = kAccount;
      f.amountValid = true;
      f.dated = true;
      if (f.cents == 0) f.cents = 1200;
      movementFacts.push_back(f);
    }
  }
  const bankwork::Reconciliation r = bankwork::reconcile(movements, entries, kAccount);

  if (r.matched.size() + r.statementOnly.size() != movements.size() ||
      r.matched.size() + r.bookOnly.size() != entries.size())
    finding("une écriture ou un mouvement perdu ou compté deux fois");
  std::set<std::size_t> entryTaken;
  std::set<int> movementTaken;
  std::map<Key, long> exactPairs;
  int lastMovement = 0;
  for (const bankwork::MatchedEntry& m : r.matched) {
    if (m.movement.line <= lastMovement) finding("les pointées hors de l'ordre du relevé");
    lastMovement = m.movement.line;
    if (!entryTaken.insert(m.entry.name.line).second ||
        !movementTaken.insert(m.movement.line).second)
      finding("une écriture ou un mouvement pointé deux fois");
    const Facts& e = entryFacts[m.entry.name.line - 1];
    const Facts& mv = movementFacts[static_cast<std::size_t>(m.movement.line - 2)];
    checkPair(e, mv);
    if (m.kind == bankwork::MatchKind::Exact)
      ++exactPairs[{e.account, e.day, e.cents, e.expense, e.label}];
  }
  std::map<Key, long> entryKeys, movementKeys;
  for (const Facts& e : entryFacts)
    if (e.amountValid && e.dated && e.account == kAccount)
      ++entryKeys[{e.account, e.day, e.cents, e.expense, e.label}];
  for (const Facts& m : movementFacts)
    ++movementKeys[{m.account, m.day, m.cents, m.expense, m.label}];
  for (const auto& [key, count] : movementKeys) {
    const long expected = std::min(count, entryKeys[key]);
    if (exactPairs[key] != expected) finding("des paires exactes en trop ou en moins");
  }
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entryTaken.contains(k + 1)) continue;
    const Facts& e = entryFacts[k];
    for (std::size_t m = 0; m < movements.size(); ++m) {
      if (movementTaken.contains(static_cast<int>(m) + 2)) continue;
      const Facts& mv = movementFacts[m];
      const bool sameMoney =
          e.amountValid && e.account == kAccount && e.cents == mv.cents && e.expense == mv.expense;
      if (sameMoney && ((e.dated && e.day == mv.day && e.label == mv.label) ||
                        (!e.cheque.empty() && e.cheque == mv.cheque)))
        finding("un mouvement et une écriture laissés qui se rapprochent");
    }
  }
  return 0;
}
