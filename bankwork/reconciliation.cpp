#include "bankwork/reconciliation.h"

#include <deque>
#include <map>
#include <optional>
#include <tuple>

#include "bookimport/import_plan.h"

namespace bankwork {

namespace {

using bookimport::EntryKey;
using bookimport::Movement;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A movement's entry, as the import would write it, and its key.
struct MovementEntry {
  BookEntry entry;
  std::optional<EntryKey> key;
};

MovementEntry movementEntry(const Movement& movement, int account) {
  const bookimport::PlannedEntry planned = bookimport::plannedEntry(movement, account);
  return {planned.entry, bookimport::keyOf(planned.entry)};
}

// What a cheque is found by: its number, account, amount and kind, the date
// and label set aside.
using ChequeKey = std::tuple<std::string, int, std::int64_t, bool>;

// The account, amount and kind are read by the import's rule; the date is
// not, so that a cheque typed with a date of the capture's free form
// ("20/01", no year) is found by its number all the same.
std::optional<ChequeKey> chequeKeyOf(const BookEntry& entry) {
  const std::string_view cheque = trimmed(entry.cheque);
  if (cheque.empty()) return std::nullopt;
  BookEntry undated = entry;
  undated.date = "01/01/2000";
  const std::optional<EntryKey> key = bookimport::keyOf(undated);
  if (!key) return std::nullopt;
  return ChequeKey{std::string(cheque), key->account, key->cents, key->expense};
}

class Matcher {
 public:
  Matcher(const std::vector<NamedEntry>& entries, int account) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::optional<EntryKey> key = bookimport::keyOf(entries[k].entry);
      if (key && key->account == account) byKey_[*key].push_back(k);
      const std::optional<ChequeKey> cheque = chequeKeyOf(entries[k].entry);
      if (cheque && std::get<1>(*cheque) == account) byCheque_[*cheque].push_back(k);
    }
    taken_.assign(entries.size(), false);
  }

  // The first entry not taken with `key`, taken.
  std::optional<std::size_t> byKey(const EntryKey& key) { return firstFree(byKey_, key); }

  // The first entry not taken with the movement's cheque, amount and kind.
  std::optional<std::size_t> byCheque(const MovementEntry& movement) {
    const std::optional<ChequeKey> key = chequeKeyOf(movement.entry);
    return key ? firstFree(byCheque_, *key) : std::nullopt;
  }

  bool taken(std::size_t k) const { return taken_[k]; }

 private:
  // Each index is looked at once in each list: one taken is dropped for good.
  template <typename Key>
  std::optional<std::size_t> firstFree(std::map<Key, std::deque<std::size_t>>& lists,
                                       const Key& key) {
    auto at = lists.find(key);
    while (at != lists.end() && !at->second.empty()) {
      const std::size_t k = at->second.front();
      at->second.pop_front();
      if (!taken_[k]) {
        taken_[k] = true;
        return k;
      }
    }
    return std::nullopt;
  }
  std::map<EntryKey, std::deque<std::size_t>> byKey_;
  std::map<ChequeKey, std::deque<std::size_t>> byCheque_;
  std::vector<bool> taken_;
};

}  // namespace

Reconciliation reconcile(const std::vector<Movement>& movements,
                         const std::vector<NamedEntry>& entries, int account) {
  Matcher matcher(entries, account);
  std::vector<std::optional<std::size_t>> found(movements.size());
  std::vector<MatchKind> kinds(movements.size(), MatchKind::Exact);
  std::vector<MovementEntry> planned;
  planned.reserve(movements.size());
  for (std::size_t m = 0; m < movements.size(); ++m) {
    planned.push_back(movementEntry(movements[m], account));
    if (planned[m].key) found[m] = matcher.byKey(*planned[m].key);
  }
  // Cheques last, so that an exact match is never taken by a cheque's.
  for (std::size_t m = 0; m < movements.size(); ++m)
    if (!found[m] && planned[m].key) {
      found[m] = matcher.byCheque(planned[m]);
      kinds[m] = MatchKind::ByCheque;
    }
  Reconciliation result;
  for (std::size_t m = 0; m < movements.size(); ++m) {
    if (found[m])
      result.matched.push_back({entries[*found[m]], movements[m], kinds[m]});
    else
      result.statementOnly.push_back(movements[m]);
  }
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (!matcher.taken(k)) result.bookOnly.push_back(entries[k]);
  return result;
}

}  // namespace bankwork
