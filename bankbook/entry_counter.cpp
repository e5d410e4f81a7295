// The entry counter and its capture-table row, kept in compteur.dat.
#include "bankbook/entry_counter.h"

#include "console/line_input.h"
#include "console/storage/number_line.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

using console::cp437;

namespace {

constexpr const char* kCounterFile = datafiles::kEntryCounter;

}  // namespace

void readEntryCounter(console::Console& con, EntryCounter& counter, CounterFields fields) {
  console::RecordFile& file = con.files.open(1, kCounterFile, console::FileMode::Input);
  file.readItem(counter.number);
  // With `Number`, the row is not read and `counter.row` keeps the value the caller passed in.
  if (fields == CounterFields::NumberAndRow) file.readItem(counter.row);
  file.close();
}

void adjustEntryCounter(console::Console& con, EntryCounter& counter) {
  console::Screen& screen = con.screen;
  con.speaker.play("mfo4l25efgefdc");
  screen.moveTo(1, 30);
  screen.setColours(15);
  // The typed value stands for the last number given out, not the next one: after typing 41,
  // `nextEntry` makes the following entry 42.
  counter.number =
      console::inputNumber(con, "Ajustement compteur fichier  ", console::QuestionMark::Hidden);
  screen.moveTo(2, 1);
  screen.setColours(14);
  screen.write(cp437("compteur début : "));
  screen.write(console::formatNumber(counter.number));
  screen.newLine();
}

void nextEntry(EntryCounter& counter) {
  counter.number += 1;
  counter.row += 1;
}

namespace {

// Returns the file still open on number 1. The caller must either close it or hand it to a save
// unit.
console::RecordFile& writtenCounterFile(console::Console& con, const EntryCounter& counter) {
  console::RecordFile& file = con.files.open(1, kCounterFile, console::FileMode::Output);
  // Both fields are written whatever was read before, so a counter filled with
  // `CounterFields::Number` would save its in-memory row over the stored one.
  const double numbers[] = {counter.number, counter.row};
  console::writeNumberLine(file, numbers);
  return file;
}

}  // namespace

void writeEntryCounter(console::Console& con, const EntryCounter& counter) {
  writtenCounterFile(con, counter).close();
}

void writeEntryCounter(console::Console& con, const EntryCounter& counter,
                       console::SaveUnit& unit) {
  // Does not commit: the caller still has to, as `saveLastEntry` does through `appendEntry`, which
  // opens its month file on number 1 after this call.
  unit.closeInto(writtenCounterFile(con, counter));
}

}  // namespace tresovia
