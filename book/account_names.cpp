/*
 * Moves the five account names between compte.dat and memory, with two readers that differ in how
 * they take a missing or short file. The strict one lets each error out, so its caller gets five
 * names or an exception. The lenient one stops at the first name it cannot find and returns what
 * it has.
 */
#include "book/account_names.h"

#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace tresovia {

AccountNames loadAccountNames(console::RecordFiles& files, int number) {
  AccountNames accountNames;
  console::RecordFile& file =
      files.open(number, datafiles::kAccountNames, console::FileMode::Input);
  for (std::string& name : accountNames.names) file.readItem(name);
  file.close();
  accountNames.known = true;
  return accountNames;
}

namespace {

console::RecordFile* openedIfThere(console::RecordFiles& files, int number) {
  try {
    return &files.open(number, datafiles::kAccountNames, console::FileMode::Input);
  } catch (const console::RunTimeError& e) {
    // Only a missing file becomes a null pointer; another error goes on, so an unreadable file is
    // not taken for an absent one.
    if (e.code != console::ErrorCode::FileNotFound) throw;
    return nullptr;
  }
}

}  // namespace

AccountNames loadAccountNamesLabels(console::RecordFiles& files, int number) {
  AccountNames accountNames;
  console::RecordFile* file = openedIfThere(files, number);
  if (file == nullptr) return accountNames;
  for (std::string& name : accountNames.names) {
    // A file of three names fills names[0] to names[2] and leaves the last two empty.
    if (file->atEnd()) break;
    try {
      file->readItem(name);
    } catch (const console::RunTimeError& e) {
      if (e.code != console::ErrorCode::InputPastEnd) {
        // Given up here because the rethrow skips the close after the loop.
        file->abandon();
        throw;
      }
      break;  // only blanks after the last name
    }
  }
  file->close();
  accountNames.known = true;
  return accountNames;
}

void writeAccountNames(console::RecordFiles& files, const AccountNames& accountNames, int number) {
  console::RecordFile& file =
      files.open(number, datafiles::kAccountNames, console::FileMode::Output);
  for (const std::string& name : accountNames.names) {
    file.writeTextItem(name);
    file.endLine();
  }
  file.close();
}

}  // namespace tresovia
