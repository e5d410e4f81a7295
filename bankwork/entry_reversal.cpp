/*
 * Plans the entry that cancels another and saves it with the counter. planReversal reads the books
 * once through surveyBooks, refuses what cannot be reversed and builds the new entry in memory;
 * saveReversal then writes it. The line number promised by the plan holds only while no other
 * entry is appended in between, so both calls belong under one folder lock.
 */
#include "bankwork/entry_reversal.h"

#include "bookimport/book_text.h"
#include "datafiles/data_file_names.h"

namespace bankwork {

namespace {

// What one reading of the twelve month files finds for a reversal.
struct BookSurvey {
  std::optional<BookEntry> mistaken;
  std::optional<EntryName> reverser;  // the entry whose label reverses the mistaken
  std::size_t counts[12] = {};        // the entries of each month
};

BookSurvey surveyBooks(console::RecordFiles& files, const EntryName& name) {
  BookSurvey found;
  for (int month = 1; month <= 12; ++month)
    forEachBookEntry(files, month, [&](const BookEntry& entry, std::size_t index) {
      const EntryName here{month, index + 1};
      if (here == name) found.mistaken = entry;
      // A label that is no reversal gives an empty optional, which never equals a name. The first
      // reversing entry met is the one kept for the message.
      if (!found.reverser && reversedBy(entry.label) == name) found.reverser = here;
      ++found.counts[month - 1];
    });
  return found;
}

}  // namespace

PlannedReversal planReversal(console::RecordFiles& files, const EntryName& name,
                             const bookimport::CalendarDate& date) {
  const BookSurvey books = surveyBooks(files, name);
  // The count in the message shows the user how far the month goes. It is indexed by month - 1, so
  // the name's month must be 1 to 12, as readEntryName ensures.
  if (!books.mistaken)
    throw ReversalRefused{"aucune écriture " + nameText(name) + " : " +
                          datafiles::monthFileName(name.month) + " en a " +
                          std::to_string(books.counts[name.month - 1])};
  const BookEntry& mistaken = *books.mistaken;
  if (const std::optional<EntryName> reversed = reversedBy(mistaken.label))
    throw ReversalRefused{"l'écriture " + nameText(name) + " annule elle-même l'écriture " +
                          nameText(*reversed) + " : elle ne s'annule pas"};
  if (books.reverser)
    throw ReversalRefused{"l'écriture " + nameText(name) + " est déjà annulée par l'écriture " +
                          nameText(*books.reverser)};
  // Starting from a copy keeps the account, cheque and amount text exactly as stored, so the two
  // entries cancel to the cent.
  BookEntry reversal = mistaken;
  reversal.kind = isExpenseKind(mistaken.kind) ? "R" : "D";
  reversal.label = reversalLabel(name, mistaken.label, bookimport::kLongestField);
  reversal.date = bookimport::entryDate(date);
  // The new entry goes after the last one: with 12 entries in April, a reversal dated in April is
  // named 4:13.
  const EntryName taken{date.month, books.counts[date.month - 1] + 1};
  return {{name, mistaken}, {taken, reversal}};
}

void saveReversal(console::RecordFiles& files, const PlannedReversal& planned) {
  Counter counter = readCounter(files);
  tresovia::countEntries(counter);
  console::SaveUnit unit(files);
  try {
    appendWithCounter(files, planned.reversal.entry, planned.reversal.name.month, counter, unit);
    unit.commit();
  } catch (...) {
    // The files are let go before the same error is passed on, so that the caller can still report
    // its cause.
    files.abandonAll();
    throw;
  }
}

}  // namespace bankwork
