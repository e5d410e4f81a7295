#include "bankwork/book_access.h"

#include "book/entry_amount.h"
#include "book/month_entries.h"
#include "console/storage/number_line.h"
#include "datafiles/data_file_names.h"

namespace bankwork {

namespace {

// The numbers the daily work opens its files under, apart from the ones a
// dialogue of tresovia uses.
constexpr int kReadingNumber = 21;
constexpr int kMonthNumber = 22;
constexpr int kCounterNumber = 23;

}  // namespace

void forEachBookEntry(console::RecordFiles& files, int month, const EntryVisit& visit) {
  tresovia::forEachMonthEntry(files, kReadingNumber, month, visit);
}

bool isExpenseKind(std::string_view kind) { return tresovia::isExpense(kind); }

double countedAmount(const BookEntry& entry) { return tresovia::signedAmount(entry); }

Counter readCounter(console::RecordFiles& files) {
  Counter counter;
  console::RecordFile& file =
      files.open(kReadingNumber, datafiles::kEntryCounter, console::FileMode::Input);
  try {
    file.readItem(counter.number);
    file.readItem(counter.row);
  } catch (...) {
    file.abandon();
    throw;
  }
  file.close();
  return counter;
}

void appendWithCounter(console::RecordFiles& files, const BookEntry& entry, int month,
                       const Counter& counter, console::SaveUnit& unit) {
  console::RecordFile& counterFile =
      files.open(kCounterNumber, datafiles::kEntryCounter, console::FileMode::Output);
  const double numbers[] = {counter.number, counter.row};
  console::writeNumberLine(counterFile, numbers);
  unit.closeInto(counterFile);
  console::RecordFile& monthFile =
      files.open(kMonthNumber, datafiles::monthFileName(month), console::FileMode::Append);
  tresovia::writeEntryLine(monthFile, entry);
  unit.closeInto(monthFile);
}

}  // namespace bankwork
