/*
 * Walks a month file entry by entry, handing each one to a callback and labelling read errors with
 * the entry's place.
 */
#include "bankbook/month_entries.h"

#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

std::string monthEntryPlace(int month, std::size_t index) {
  return datafiles::monthFileName(month) + ", écriture " + std::to_string(index + 1);
}

void forEachMonthEntry(console::RecordFiles& files, int number, int month,
                       const std::function<void(const BookEntry&, std::size_t)>& visit) {
  console::RecordFile& file =
      files.open(number, datafiles::monthFileName(month), console::FileMode::Input);
  try {
    for (std::size_t index = 0; !file.atEnd(); ++index) {
      // A short last line: say which entry, so that the user finds it.
      const BookEntry entry = console::placingErrorsAt(
          [&] { return monthEntryPlace(month, index); }, [&] { return readEntryLine(file); });
      // Runs while the file is still open under `number`, and outside the place labelling, so an
      // error from `visit` keeps its own place.
      visit(entry, index);
    }
  } catch (...) {
    // Reached for a failed read as well as for a throwing `visit`.
    file.abandon();
    throw;
  }
  file.close();
}

}  // namespace tresovia
