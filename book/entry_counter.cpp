/*
 * Keeps the entry counter, a number and a row, on one line of a file that each save rewrites. Both
 * writers fill it through one helper and differ only in the closing: at once, or into a save unit
 * that the caller still has to commit.
 */
#include "book/entry_counter.h"

#include <array>

#include "console/storage/number_line.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

namespace {

// The two numbers in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<double EntryCounter::*, 2> kCounterFields = {&EntryCounter::number,
                                                                  &EntryCounter::row};

// Returns the file still open; the caller must close it or hand it to a unit.
console::RecordFile& writtenCounterFile(console::RecordFiles& files, const EntryCounter& counter,
                                        int number) {
  console::RecordFile& file =
      files.open(number, datafiles::kEntryCounter, console::FileMode::Output);
  console::writeNumberLine(file, counter, kCounterFields);
  return file;
}

}  // namespace

EntryCounter readEntryCounter(console::RecordFiles& files, CounterFields fields, int number) {
  EntryCounter counter;
  console::RecordFile& file =
      files.open(number, datafiles::kEntryCounter, console::FileMode::Input);
  file.readItem(counter.number);
  // With the number alone asked for, a line lacking the second field still reads, and row stays as
  // EntryCounter starts it.
  if (fields == CounterFields::NumberAndRow) file.readItem(counter.row);
  file.close();
  return counter;
}

void countEntries(EntryCounter& counter, double added) {
  // Both advance by the same step: number 5 and row 3 with 2 added become 7 and 5.
  counter.number += added;
  counter.row += added;
}

void writeEntryCounter(console::RecordFiles& files, const EntryCounter& counter, int number) {
  writtenCounterFile(files, counter, number).close();
}

void writeEntryCounter(console::RecordFiles& files, const EntryCounter& counter,
                       console::SaveUnit& unit, int number) {
  unit.closeInto(writtenCounterFile(files, counter, number));
}

}  // namespace tresovia
