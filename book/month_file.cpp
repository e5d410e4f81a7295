/*
 * Adds entries to a month file, either as one appended line or by a whole rewrite. The rewrite
 * copies the old data when constructed, takes new lines through add(), and puts the old tail back
 * in finish(), which therefore has to follow the last add().
 */
#include "book/month_file.h"

#include <algorithm>
#include <string_view>

#include "console/storage/durable_file.h"
#include "console/storage/file_replacement.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

console::RecordFile& appendedMonthFile(console::RecordFiles& files, int month,
                                       const BookEntry& entry, int number) {
  console::RecordFile& file =
      files.open(number, datafiles::monthFileName(month), console::FileMode::Append);
  writeEntryLine(file, entry);
  return file;
}

MonthRewrite::MonthRewrite(console::RecordFiles& files, int month, int number) {
  const std::string name = datafiles::monthFileName(month);
  const std::string old = console::durable::readRegularFileWhole(files.directory() / name, name);
  // Without such a byte, find returns npos and min brings it down to the size: everything is data
  // and afterData_ stays empty.
  const std::size_t dataEnd = std::min(old.find(console::kEndOfDataByte), old.size());
  afterData_ = old.substr(dataEnd);
  oldSize_ = old.size();
  file_ = &files.open(number, name, console::FileMode::Output);
  if (dataEnd != 0) file_->writeItem(std::string_view(old).substr(0, dataEnd));
}

console::RecordFile& MonthRewrite::finish() {
  if (!afterData_.empty()) file_->writeItem(afterData_);
  // Emptied so that a second call does not write the tail twice.
  afterData_.clear();
  return *file_;
}

}  // namespace tresovia
