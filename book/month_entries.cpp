/*
 * Steps through one month file, one entry per call. MonthEntryReader opens the file when
 * constructed, and next() fills the caller's entry until the data ends; forEachMonthEntry runs
 * that loop around a callback. file_ is also the state: null once the file is closed, after which
 * next() only returns false.
 */
#include "book/month_entries.h"

#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

std::string monthEntryPlace(int month, std::size_t index) {
  return datafiles::monthFileName(month) + ", écriture " + std::to_string(index + 1);
}

MonthEntryReader::MonthEntryReader(console::RecordFiles& files, int number, int month)
    : file_(&files.open(number, datafiles::monthFileName(month), console::FileMode::Input)),
      month_(month) {}

MonthEntryReader::~MonthEntryReader() {
  if (file_ != nullptr) file_->abandon();
}

void MonthEntryReader::abandonFile() noexcept {
  file_->abandon();
  file_ = nullptr;
}

bool MonthEntryReader::next(BookEntry& entry) {
  if (file_ == nullptr) return false;
  if (file_->atEnd()) {
    // Reading changes nothing: closing an Input file cannot fail.
    console::RecordFile* file = file_;
    // Cleared before the close, so that the destructor does not abandon a file already closed.
    file_ = nullptr;
    file->close();
    return false;
  }
  try {
    readEntryLine(*file_, entry);
  } catch (const console::RunTimeError& e) {
    // A short last line: say which entry, so that the user finds it.
    abandonFile();
    throw console::RunTimeError(e.code, monthEntryPlace(month_, index_));
  } catch (...) {
    abandonFile();
    throw;
  }
  // Raised only after a full read, so the handler above still sees the failing entry's index:
  // after two good entries it is 2, shown as écriture 3.
  ++index_;
  return true;
}

void forEachMonthEntry(console::RecordFiles& files, int number, int month,
                       const std::function<void(const BookEntry&, std::size_t)>& visit) {
  MonthEntryReader reader(files, number, month);
  BookEntry entry;
  while (reader.next(entry)) visit(entry, reader.index());
}

}  // namespace tresovia
