/*
 * Takes a single item from the letterhead file, sorting failures by error code into those that
 * mean no name and those passed on to the caller.
 */
#include "bookexport/letterhead_name.h"

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookexport {

std::string readBusinessName(const std::filesystem::path& folder) {
  std::string name;
  console::RecordFiles files(folder);
  // A pointer, so that the opened file can be used after the try block.
  console::RecordFile* opened = nullptr;
  try {
    opened = &files.open(1, datafiles::kLetterhead, console::FileMode::Input);
  } catch (const console::RunTimeError& e) {
    if (e.code == console::ErrorCode::FileNotFound) return name;
    throw;
  }
  console::RecordFile& file = *opened;
  if (!file.atEnd()) {
    try {
      file.readItem(name);
    } catch (const console::RunTimeError& e) {
      if (e.code != console::ErrorCode::InputPastEnd) throw;
    }
  }
  file.close();
  return name;
}

}  // namespace bookexport
