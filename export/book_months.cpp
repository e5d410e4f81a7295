#include "export/book_months.h"

#include <string>

#include "console/data_file_names.h"
#include "console/record_file.h"
#include "console/run_time_error.h"

namespace bookexport {

namespace {

// Hands every entry of `month` to `visitor`.
void readMonth(console::RecordFiles& files, int month, BookVisitor& visitor) {
  const std::string name = console::data_files::monthFileName(month);
  console::RecordFile& file = files.open(1, name, console::FileMode::Input);
  std::size_t index = 0;
  while (!file.atEnd()) {
    // A short last line: say which entry, so that the user finds it.
    const tresovia::BookEntry entry =
        atPlace(entryPlace(month, index), [&] { return tresovia::readEntryLine(file); });
    visitor.entry(EntryAt{month, index, entry});
    ++index;
  }
  file.close();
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
  const auto status =
      std::filesystem::symlink_status(folder / console::data_files::kAccountNames, error);
  if (status.type() == std::filesystem::file_type::not_found) return names;
  console::RecordFiles files(folder);
  console::RecordFile& file =
      files.open(1, console::data_files::kAccountNames, console::FileMode::Input);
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
  return console::data_files::monthFileName(month) + ", écriture " + std::to_string(index + 1);
}

}  // namespace bookexport
