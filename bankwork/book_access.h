// The bank book as the daily work reaches it: the entries of a month file,
// the entry counter, and an entry appended together with the counter as one
// save. Every call into the bank book's own files goes through here, so that
// a change of how the bank book opens its files is a change of this unit only.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "book/book_entry.h"
#include "book/entry_counter.h"
#include "console/storage/record_files.h"
#include "console/storage/save_unit.h"

namespace bankwork {

using tresovia::BookEntry;

using EntryVisit = std::function<void(const BookEntry&, std::size_t)>;

// Hands each entry of the month file of `month` (1 to 12) to `visit` with its
// index from 0, in the order of its lines. Throws RunTimeError naming the
// file (missing, unreadable) or the entry (a short line).
void forEachBookEntry(console::RecordFiles& files, int month, const EntryVisit& visit);

// The bank book's counting rule (bankbook/entry_amount.h): whether `kind`
// marks an expense, and the amount an entry counts for, negative for an
// expense (RunTimeError Overflow for a number too large for a double).
bool isExpenseKind(std::string_view kind);
double countedAmount(const BookEntry& entry);

// compteur.dat's number and row (book/entry_counter.h).
using Counter = tresovia::EntryCounter;

// Reads compteur.dat (RunTimeError naming it when missing or short).
Counter readCounter(console::RecordFiles& files);

// `entry` appended to the month file of `month` and compteur.dat rewritten
// with `counter`, both closed into `unit`: they change together when the
// unit is committed, as a capture's last entry and its counter do.
void appendWithCounter(console::RecordFiles& files, const BookEntry& entry, int month,
                       const Counter& counter, console::SaveUnit& unit);

}  // namespace bankwork
