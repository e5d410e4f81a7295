/*
 * Passes the daily work's requests on to the bank book's own functions, reading under one file
 * number and saving the counter and the month file under two others.
 */
#include "bankwork/book_access.h"

#include "book/entry_amount.h"
#include "book/entry_counter.h"
#include "book/month_entries.h"
#include "book/month_file.h"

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
  return tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow, kReadingNumber);
}

void appendWithCounter(console::RecordFiles& files, const BookEntry& entry, int month,
                       const Counter& counter, console::SaveUnit& unit) {
  // Both files are only closed into the caller's unit here. Nothing takes effect until the caller
  // commits it, so a caller that forgets commit() has appended no entry and moved no counter.
  tresovia::writeEntryCounter(files, counter, unit, kCounterNumber);
  unit.closeInto(tresovia::appendedMonthFile(files, month, entry, kMonthNumber));
}

}  // namespace bankwork
