// Entry capture (bank-book menu item 3): bank-book entries typed one after
// the other and appended to the month files cb1.dat to cb12.dat.
#pragma once

#include "book/account_names.h"
#include "book/book_entry.h"
#include "book/entry_counter.h"
#include "console/console.h"
#include "console/storage/save_unit.h"
#include "ui/ui_context.h"

namespace tresovia {

// The capture dialogue over the names of `accountNames` (loaded by the
// caller): reads both fields of `counter` from compteur.dat, asks its
// correction, then one entry after the other into `currentEntry`, each
// confirmed one appended to the month file of its month; on the final check
// the counter is written back and the last entry appended, as one save
// (console/storage/save_unit.h): after a failure or a kill, compteur.dat and the
// month file are both as they were or both saved, so the counter never runs
// ahead of the entries.
void captureEntries(const UiContext& ui, const AccountNames& accountNames, EntryCounter& counter,
                    BookEntry& currentEntry);

// Shows "ENREGISTREMENT" at (12, 18), appends `entry` as one quoted line to
// the month file of `month` (1 to 12), then waits on the banner.
void appendEntry(console::Console& con, const BookEntry& entry, int month);
// The same, with the line closed into `unit`, which is then committed before
// the banner: the month file changes together with the unit's other files.
void appendEntry(console::Console& con, const BookEntry& entry, int month, console::SaveUnit& unit);

}  // namespace tresovia
