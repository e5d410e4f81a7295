/*
 * Maps file numbers to data files and passes calls on to the file behind the number. Entries are
 * not erased here when a file closes, so a number is in use only while its file reports isOpen(),
 * not merely because files_ has an entry.
 */
#include "console/storage/record_files.h"

#include <optional>
#include <string>
#include <utility>

#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr int kHighestFileNumber = 255;

// The place an error names for a file number: "#3".
std::string numberPlace(int number) { return "#" + std::to_string(number); }

}  // namespace

RecordFiles::RecordFiles(fs::path directory) : directory_(std::move(directory)) {}

RecordFile& RecordFiles::open(int number, std::string_view name, FileMode mode) {
  if (number < 1 || number > kHighestFileNumber)
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number));
  // Adds a closed entry for a new number, which is why the range is checked first. If the open
  // below throws, the entry stays closed and the number can be tried again.
  RecordFile& file = files_[number];
  if (file.isOpen())
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number) + " " + file.name());
  file.open(directory_, name, mode);
  return file;
}

RecordFile& RecordFiles::file(int number) {
  auto found = files_.find(number);
  if (found == files_.end() || !found->second.isOpen())
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number));
  return found->second;
}

void RecordFiles::close(int number) {
  auto found = files_.find(number);
  if (found != files_.end()) found->second.close();
}

// One failing file does not keep the others from being closed; the first RunTimeError is thrown
// after the loop and later ones are dropped.
void RecordFiles::closeAll() {
  std::optional<RunTimeError> firstFailure;
  for (auto& [number, file] : files_) {
    try {
      file.close();
    } catch (const RunTimeError& error) {
      if (!firstFailure) firstFailure = error;
    }
  }
  if (firstFailure) throw *firstFailure;
}

void RecordFiles::abandonAll() noexcept {
  for (auto& [number, file] : files_) file.abandon();
}

}  // namespace console
