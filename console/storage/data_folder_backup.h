// A copy of the data files of a folder, kept in a dated backup folder inside
// it before something replaces them all (the set-up utility run again, or by
// mistake in a folder that holds a year of books).
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A backup made complete under a hidden working name, not yet in place.
struct PreparedBackup {
  std::string name;               // the dated name it is to take in the folder
  std::filesystem::path working;  // ".NAME.xxxxxxxx.tmp" in the folder, holding every copy
};

// Copies each of `names` that is a regular file of `folder` (a symbolic link
// to one counts, and its contents are copied) into a backup that is to be
// named "sauvegarde-AAAAMMJJ-HHMMSS", the local time of `when`; when that
// name is taken in `folder`, "-2", "-3"... up to "-99" is added, so an
// earlier backup is never touched. Each copy has the permissions of its
// original from its creation on, and is flushed to disk; the backup folder
// gets the permissions of `folder` (no wider access than the originals
// have), and both folders are flushed. Returns nullopt when none of `names`
// is there (then nothing is created). Anything but a regular file (a FIFO, a
// device) is left out, never opened. A failure throws RunTimeError
// (DiskFull, AccessDenied...) naming the file being copied, after removing
// the partial backup: the originals are never changed.
//
// The copies are left, complete and flushed, in a hidden working folder
// named as a save names its temporary file, so that a save unit can rename
// it into place with the files it replaces: a kill before the unit is
// decided then leaves no backup once the next start has removed the working
// folder (removeStaleBackupFolders).
std::optional<PreparedBackup> prepareBackup(const std::filesystem::path& folder,
                                            std::span<const std::string> names, std::time_t when);

// True for a backup folder's name: "sauvegarde-AAAAMMJJ-HHMMSS", with "-2"
// to "-99" after it when that name was taken.
bool isBackupFolderName(std::string_view name);

// Removes every hidden working folder of a backup (".sauvegarde-....tmp",
// the temporary name of a backup folder's name) that `folder` holds: what a
// set-up killed before its unit was decided left. Only real folders of that
// name that belong to the running user are touched, whatever their mode, and
// only when everything in them is a copy a backup makes (a regular file
// named as a data file, the user's, with one link); any other such folder is
// left as it was, and its name returned for the caller to tell. Never throws.
std::vector<std::string> removeStaleBackupFolders(const std::filesystem::path& folder) noexcept;

// Removes the backup folder `name` of `folder` and its copies, whatever the
// folder's mode, for a caller whose replacement failed and left every
// original as it was. Never throws.
void removeBackup(const std::filesystem::path& folder, const std::string& name) noexcept;

}  // namespace console
