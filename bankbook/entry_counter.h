// The running number of bank-book entries and its capture-table row, saved in
// compteur.dat.
#pragma once

#include "console/console.h"
#include "console/storage/save_unit.h"

namespace tresovia {

struct EntryCounter {
  double number = 0;  // the last number given out, shown to the user
  double row = 0;     // the capture-table row of the last entry; never shown
};

// compteur.dat holds one line: number, then row in the next 14-column zone.

// What a reading of compteur.dat sets: the number alone, or the row too.
enum class CounterFields { Number, NumberAndRow };

// Reads counter.number from compteur.dat, and counter.row too when `fields`
// is NumberAndRow (RunTimeError FileNotFound when the file is missing,
// InputPastEnd when short).
void readEntryCounter(console::Console& con, EntryCounter& counter, CounterFields fields);

// The correction dialogue: a tune, a number typed at (1, 30) in foreground 15
// replaces counter.number, shown at (2, 1) in 14. counter.row is left alone.
void adjustEntryCounter(console::Console& con, EntryCounter& counter);

// One more entry: counter.number and counter.row each go up by one.
void nextEntry(EntryCounter& counter);

// Rewrites compteur.dat with counter.number and counter.row.
void writeEntryCounter(console::Console& con, const EntryCounter& counter);
// The same new contents, closed into `unit`: compteur.dat changes only when
// the unit is committed, together with the unit's other files.
void writeEntryCounter(console::Console& con, const EntryCounter& counter, console::SaveUnit& unit);

}  // namespace tresovia
