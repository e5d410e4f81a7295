/*
 * Decides which entries a filter lets through and walks the month files to hand them over. The
 * conditions of a filter add up: an entry must meet each one that is set. The books hold code page
 * 437 text while the filter comes in UTF-8, so labels are converted before they are compared.
 */
#include "bankwork/entry_search.h"

#include <cmath>

#include "bookimport/column_names.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"

namespace bankwork {

namespace {

// A text of blanks only becomes empty, so a search for an empty cheque number finds the entries
// that have none.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool accountIs(const BookEntry& entry, int account) {
  // Compared as numbers, so the blanks or zeros around the stored digits do not have to match.
  return console::numericValue(entry.account) == account;
}

bool labelHolds(const BookEntry& entry, const std::string& text) {
  // Both sides go through the same folding; folding only one would make case and accents count
  // again.
  const std::string wanted = bookimport::foldedName(text);
  return bookimport::foldedName(console::cp437ToUtf8(entry.label)).find(wanted) !=
         std::string::npos;
}

}  // namespace

std::optional<std::int64_t> entryCents(const BookEntry& entry) {
  const double value = std::fabs(console::numericValue(entry.amount));
  // Beyond a statement's largest amount, or not a number at all.
  if (!std::isfinite(value) || value > 1e12) return std::nullopt;
  // Rounded, not truncated: 0.29 * 100 is slightly below 29 in a double and would otherwise lose a
  // cent.
  return std::llround(value * 100);
}

bool entryMatches(const EntryFilter& filter, const BookEntry& entry) {
  if (filter.account && !accountIs(entry, *filter.account)) return false;
  if (!filter.text.empty() && !labelHolds(entry, filter.text)) return false;
  // An entry without a usable amount gives an empty optional, which differs from any amount
  // sought, so it is left out.
  if (filter.cents && entryCents(entry) != filter.cents) return false;
  if (filter.cheque && trimmed(entry.cheque) != trimmed(*filter.cheque)) return false;
  return true;
}

void forEachChosenEntry(console::RecordFiles& files, const EntryFilter& filter,
                        const std::function<void(const NamedEntry&)>& visit) {
  for (int month = 1; month <= 12; ++month) {
    // The other month files are not even opened, so an unreadable one does not stop a listing of a
    // single month.
    if (filter.month && *filter.month != month) continue;
    forEachBookEntry(files, month, [&](const BookEntry& entry, std::size_t index) {
      if (entryMatches(filter, entry)) visit({{month, index + 1}, entry});
    });
  }
}

}  // namespace bankwork
