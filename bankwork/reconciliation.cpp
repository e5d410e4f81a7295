#include "bankwork/reconciliation.h"

#include <deque>
#include <map>
#include <optional>

#include "import/import_plan.h"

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

// The same cheque, account, amount and kind: the date and label set aside.
bool sameCheque(const EntryKey& a, const BookEntry& entryA, const EntryKey& b,
                const BookEntry& entryB) {
  const std::string_view cheque = trimmed(entryA.cheque);
  return !cheque.empty() && cheque == trimmed(entryB.cheque) && a.account == b.account &&
         a.cents == b.cents && a.expense == b.expense;
}

class Matcher {
 public:
  Matcher(const std::vector<NamedEntry>& entries, int account) : entries_(entries) {
    keys_.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
      keys_.push_back(bookimport::keyOf(entries[k].entry));
      if (keys_[k] && keys_[k]->account == account) byKey_[*keys_[k]].push_back(k);
    }
    taken_.assign(entries.size(), false);
  }

  std::optional<std::size_t> byKey(const EntryKey& key) {
    auto at = byKey_.find(key);
    while (at != byKey_.end() && !at->second.empty()) {
      const std::size_t k = at->second.front();
      at->second.pop_front();
      if (!taken_[k]) return take(k);
    }
    return std::nullopt;
  }

  std::optional<std::size_t> byCheque(const MovementEntry& movement) {
    for (std::size_t k = 0; k < entries_.size(); ++k)
      if (!taken_[k] && keys_[k] &&
          sameCheque(*movement.key, movement.entry, *keys_[k], entries_[k].entry))
        return take(k);
    return std::nullopt;
  }

  bool taken(std::size_t k) const { return taken_[k]; }

 private:
  std::size_t take(std::size_t k) {
    taken_[k] = true;
    return k;
  }
  const std::vector<NamedEntry>& entries_;
  std::vector<std::optional<EntryKey>> keys_;
  std::map<EntryKey, std::deque<std::size_t>> byKey_;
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
