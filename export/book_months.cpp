#include "export/book_months.h"

#include <string>

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookexport {

BookMonths readBookMonths(const std::filesystem::path& folder) {
  BookMonths book;
  console::RecordFiles files(folder);
  for (int month = 1; month <= 12; ++month) {
    const std::string name = datafiles::monthFileName(month);
    console::RecordFile& file = files.open(1, name, console::FileMode::Input);
    std::vector<tresovia::BookEntry>& entries = book.entries[static_cast<std::size_t>(month - 1)];
    while (!file.atEnd()) {
      try {
        entries.push_back(tresovia::readEntryLine(file));
      } catch (const console::RunTimeError& e) {
        // A short last line: say which entry, so that the user finds it.
        throw console::RunTimeError(e.code, entryPlace(month, entries.size()));
      }
    }
    file.close();
  }
  return book;
}

std::string entryPlace(int month, std::size_t index) {
  return datafiles::monthFileName(month) + ", écriture " + std::to_string(index + 1);
}

}  // namespace bookexport
