#include "bankwork/entry_reversal.h"

#include "datafiles/data_file_names.h"
#include "import/book_text.h"

namespace bankwork {

namespace {

// The entry named `name`, or a refusal saying how many the month holds.
BookEntry originalEntry(console::RecordFiles& files, const EntryName& name) {
  std::optional<BookEntry> found;
  const std::size_t count = [&] {
    std::size_t seen = 0;
    forEachBookEntry(files, name.month, [&](const BookEntry& entry, std::size_t index) {
      if (index + 1 == name.line) found = entry;
      ++seen;
    });
    return seen;
  }();
  if (!found)
    throw ReversalRefused{"aucune écriture " + nameText(name) + " : " +
                          datafiles::monthFileName(name.month) + " en a " + std::to_string(count)};
  return *found;
}

// The entry of the books whose label reverses `name`, if any.
std::optional<EntryName> reversalOf(console::RecordFiles& files, const EntryName& name) {
  std::optional<EntryName> found;
  for (int month = 1; month <= 12 && !found; ++month)
    forEachBookEntry(files, month, [&](const BookEntry& entry, std::size_t index) {
      if (!found && reversedBy(entry.label) == name) found = EntryName{month, index + 1};
    });
  return found;
}

}  // namespace

PlannedReversal planReversal(console::RecordFiles& files, const EntryName& name,
                             const bookimport::CalendarDate& date) {
  const BookEntry original = originalEntry(files, name);
  if (const std::optional<EntryName> reversed = reversedBy(original.label))
    throw ReversalRefused{"l'écriture " + nameText(name) + " annule elle-même l'écriture " +
                          nameText(*reversed) + " : elle ne s'annule pas"};
  if (const std::optional<EntryName> by = reversalOf(files, name))
    throw ReversalRefused{"l'écriture " + nameText(name) + " est déjà annulée par l'écriture " +
                          nameText(*by)};
  BookEntry reversal = original;
  reversal.kind = isExpenseKind(original.kind) ? "R" : "D";
  reversal.label = reversalLabel(name, original.label, bookimport::kLongestField);
  reversal.date = bookimport::entryDate(date);
  const EntryName taken{date.month, bookEntryCount(files, date.month) + 1};
  return {{name, original}, {taken, reversal}};
}

void saveReversal(console::RecordFiles& files, const PlannedReversal& planned) {
  Counter counter = readCounter(files);
  counter.number += 1;
  counter.row += 1;
  console::SaveUnit unit(files);
  try {
    appendWithCounter(files, planned.reversal.entry, planned.reversal.name.month, counter, unit);
    unit.commit();
  } catch (...) {
    files.abandonAll();
    throw;
  }
}

}  // namespace bankwork
