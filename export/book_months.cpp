/*
 * Passes the twelve months, in order, from the record files straight to a visitor, entry by entry,
 * and tells it when each month ends. An exception from the reader or the visitor ends the pass at
 * once, so later months are not read. Account names are read apart and more leniently, since a
 * short or absent list is accepted.
 */
#include "export/book_months.h"

#include <string>

#include "bankbook/month_entries.h"
#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookexport {

namespace {

// Hands every entry of `month` to `visitor`, one at a time, as the bank
// book reads them.
void readMonth(console::RecordFiles& files, int month, BookVisitor& visitor) {
  tresovia::forEachMonthEntry(files, 1, month,
                              [&](const tresovia::BookEntry& entry, std::size_t index) {
                                // EntryAt holds a reference, so a visitor that needs the entry
                                // after this call must copy it.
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
  std::array<std::string, 5> names;
  std::error_code error;
  // symlink_status does not follow links: a link whose target is gone counts as present, and the
  // open below then reports it.
  const auto status = std::filesystem::symlink_status(folder / datafiles::kAccountNames, error);
  if (status.type() == std::filesystem::file_type::not_found) return names;
  console::RecordFiles files(folder);
  console::RecordFile& file = files.open(1, datafiles::kAccountNames, console::FileMode::Input);
  for (std::string& name : names) {
    if (file.atEnd()) break;
    try {
      file.readItem(name);
    } catch (const console::RunTimeError& e) {
      if (e.code != console::ErrorCode::InputPastEnd) throw;
      break;  // only blanks after the last name
    }
  }
  file.close();
  return names;
}

std::string entryPlace(int month, std::size_t index) {
  return tresovia::monthEntryPlace(month, index);
}

}  // namespace bookexport
