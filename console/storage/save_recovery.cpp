#include "console/storage/save_recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include "console/storage/append_recovery.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/intent_record.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

using durable::entryExists;
using durable::renameFile;

namespace {

// The name an intent record not followed is set aside under, with the
// moment and, when taken, "-2", "-3"...
constexpr std::string_view kSetAsideStem = "sauvegarde-en-cours-ecartee-";

// Renames every temporary file still there over its file; 0, or the first
// refusal of the system with `failedName` set to the file's name.
int finishRenames(const std::vector<IntentRename>& renames, const fs::path& folder,
                  std::string& failedName) {
  for (const IntentRename& rename : renames) {
    const fs::path temporary = folder / rename.temporary;
    // A temporary file already gone was renamed before the interruption.
    if (!entryExists(temporary)) continue;
    if (int error = renameFile(temporary, folder / rename.target); error != 0) {
      failedName = rename.target;
      return error;
    }
  }
  return 0;
}

// Renames the record of `folder` to a dated name the user can open; that
// name, or nullopt when the folder refuses the rename.
std::optional<std::string> setRecordAside(const fs::path& folder) {
  return durable::setAsideUnderDatedName(folder, kIntentRecordName, kSetAsideStem);
}

// Does the renames of a record that may be followed, under the read-only
// rule of the saves: a folder without a single write bit is not written,
// root's run included. Throws RunTimeError naming the file whose rename was
// refused; the record then stays for a later start.
void finishRecord(const std::vector<IntentRename>& renames, const fs::path& folder) {
  if (int error = durable::writeRefusal(folder, W_OK | X_OK); error != 0)
    throw RunTimeError(codeForSystemError(error), renames.front().target);
  std::string failedName;
  if (int error = finishRenames(renames, folder, failedName); error != 0)
    throw RunTimeError(codeForSystemError(error), failedName);
  if (int error = removeAppendRecord(folder); error != 0)
    throw RunTimeError(codeForSystemError(error), kAppendRecordName);
  closeIntentRecord({}, folder);
}

}  // namespace

RecoveryReport recoverInterruptedSaves(const fs::path& folder) {
  RecoveryReport report;
  std::string cause;
  std::optional<std::string> record = readIntentRecord(folder, cause);
  std::optional<std::vector<IntentRename>> steps;
  if (record && cause.empty()) {
    steps = readIntentRecordText(*record);
    if (!steps) cause = "enregistrement incomplet ou abîmé";
  }
  if (record && cause.empty()) cause = whyNotFollowed(*steps, folder);
  if (record && cause.empty()) {
    // The unit was decided: its renames are finished and its appends stand.
    finishRecord(*steps, folder);
  } else {
    if (record) {
      // Nothing of it is followed: the files stay as they are, and the
      // record is kept, out of the way, for the user to look at.
      report.setAsideCause = cause;
      report.setAsideName = setRecordAside(folder);
    }
    // Appends that no decided unit covers are truncated away.
    AppendSetAside appendRecord = undoInterruptedAppends(folder);
    report.appendSetAsideCause = std::move(appendRecord.cause);
    report.appendSetAsideName = std::move(appendRecord.name);
  }
  try {
    removeStaleTemporaryFiles(folder);
  } catch (const RunTimeError&) {
    // A temporary file that cannot be removed hides nothing; the program
    // reads the files themselves.
  }
  return report;
}

bool interruptedSavePending(const fs::path& folder) {
  struct stat status {};
  return (::lstat((folder / kIntentRecordName).c_str(), &status) == 0 && S_ISREG(status.st_mode)) ||
         appendRecordUnsettled(folder);
}

}  // namespace console
