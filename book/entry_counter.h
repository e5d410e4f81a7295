// The running number of bank-book entries and its capture-table row, saved in
// compteur.dat as one line: the number, then the row in the next 14-column
// zone. Every program that gives out entries reads and writes it here.
#pragma once

#include "console/storage/record_files.h"
#include "console/storage/save_unit.h"

namespace tresovia {

struct EntryCounter {
  double number = 0;  // the last number given out, shown to the user
  double row = 0;     // the capture-table row of the last entry; never shown
};

// What a reading of compteur.dat sets: the number alone, or the row too.
enum class CounterFields { Number, NumberAndRow };

// Reads compteur.dat under file `number` of `files` (closed again): the
// number, and the row too when `fields` is NumberAndRow (0 otherwise).
// RunTimeError FileNotFound when the file is missing, InputPastEnd when short.
EntryCounter readEntryCounter(console::RecordFiles& files, CounterFields fields, int number = 1);

// `added` more entries: the number and the row each go up by `added`.
void countEntries(EntryCounter& counter, double added = 1);

// Rewrites compteur.dat with `counter`, under file `number`.
void writeEntryCounter(console::RecordFiles& files, const EntryCounter& counter, int number = 1);
// The same new contents, closed into `unit`: compteur.dat changes only when
// the unit is committed, together with the unit's other files.
void writeEntryCounter(console::RecordFiles& files, const EntryCounter& counter,
                       console::SaveUnit& unit, int number = 1);

}  // namespace tresovia
