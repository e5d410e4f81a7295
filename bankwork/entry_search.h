// Which entries a listing or a search shows, and the book read for them one
// entry at a time, so that memory does not grow with the month files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bankwork/book_access.h"
#include "bankwork/entry_name.h"

namespace bankwork {

struct NamedEntry {
  EntryName name;
  BookEntry entry;
};

// What an entry must have to be shown; a field left empty asks nothing.
struct EntryFilter {
  std::optional<int> month;           // only that month file
  std::optional<int> account;         // the account's number, 1 to 5
  std::string text;                   // in the label, case and accents aside (UTF-8)
  std::optional<std::int64_t> cents;  // the amount without sign, to the cent
  std::optional<std::string> cheque;  // the cheque number, blanks around it aside
};

// True when `entry` (its texts in code page 437) has what `filter` asks.
bool entryMatches(const EntryFilter& filter, const BookEntry& entry);

// The amount of `entry` in whole cents, without sign, or nothing when its
// text holds no amount a statement could have.
std::optional<std::int64_t> entryCents(const BookEntry& entry);

// Hands each entry that `filter` lets through to `visit`, month by month and
// line by line. Throws RunTimeError naming the month file that cannot be read.
void forEachChosenEntry(console::RecordFiles& files, const EntryFilter& filter,
                        const std::function<void(const NamedEntry&)>& visit);

}  // namespace bankwork
