/*
 * Feeds the twelve month files to a visitor in calendar order and reads the account names. Each
 * call opens its own RecordFiles on the folder, so nothing is shared between calls.
 */
#include "bookexport/book_months.h"

#include <string>

#include "book/account_names.h"
#include "book/month_entries.h"
#include "console/storage/record_file.h"

namespace bookexport {

namespace {

// Hands every entry of `month` to `visitor`, one at a time, as the bank
// book reads them.
void readMonth(console::RecordFiles& files, int month, BookVisitor& visitor) {
  // File number 1 serves every month in turn: the reader closes one file before the next is
  // opened.
  tresovia::forEachMonthEntry(files, 1, month,
                              [&](const tresovia::BookEntry& entry, std::size_t index) {
                                // EntryAt only refers to the entry, which the next reading
                                // overwrites; a visitor that needs it later has to copy it.
                                visitor.entry(EntryAt{month, index, entry});
                              });
  visitor.monthRead(month);
}

}  // namespace

void readBookMonths(const std::filesystem::path& folder, BookVisitor& visitor) {
  console::RecordFiles files(folder);
  for (int month = 1; month <= 12; ++month) readMonth(files, month, visitor);
}

std::array<std::string, 5> readAccountNames(const std::filesystem::path& folder) {
  console::RecordFiles files(folder);
  return tresovia::loadAccountNamesLabels(files).names;
}

std::string entryPlace(int month, std::size_t index) {
  return tresovia::monthEntryPlace(month, index);
}

}  // namespace bookexport
