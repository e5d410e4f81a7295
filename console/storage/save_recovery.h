// The start-up step that puts a data folder back in order after a save was
// interrupted: every file of a save unit all old or all new, no temporary
// left. What it does in each state the folder may be in:
// docs/save-protocol.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace console {

// What recoverInterruptedSaves found that the user must hear of.
struct RecoveryReport {
  // Why an intent record could not be followed ("" when there was none, or
  // it was followed), and the dated name it was set aside under (nullopt
  // when the folder refused that rename: it then stays, followed by no start).
  std::string setAsideCause;
  std::optional<std::string> setAsideName;
  // The same for an append record that did not fit the files it names.
  std::string appendSetAsideCause;
  std::optional<std::string> appendSetAsideName;
};

// The start-up step of both programs, to run under the folder's lock
// (DataFolderLock) before anything in `folder` is read: follows a trusted
// intent record (console/storage/intent_record.h) or sets it aside as
// "sauvegarde-en-cours-ecartee-AAAAMMJJ-HHMMSS", follows or sets aside the
// append record (console/storage/append_recovery.h), then removes the stale
// temporary files of the program's own. Throws RunTimeError (naming the
// file) only when a followed record's renames cannot be done (AccessDenied
// in a read-only folder, root's run included): the files of that unit are
// then mixed and must not be read; the record stays for a later start. A
// temporary file that cannot be removed is left, silently.
RecoveryReport recoverInterruptedSaves(const std::filesystem::path& folder);

// True when `folder` holds an intent record, complete or not (a regular file
// of that name), or an append record the start would act on: the files of a
// save may then be mixed until a start has run recoverInterruptedSaves.
// Changes nothing.
bool interruptedSavePending(const std::filesystem::path& folder);

}  // namespace console
