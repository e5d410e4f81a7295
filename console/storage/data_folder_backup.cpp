#include "console/storage/data_folder_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/storage/date_stamp.h"
#include "console/storage/durable_file.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr int kHighestSuffix = 99;
constexpr std::string_view kBackupStem = "sauvegarde-";

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

bool isRegularFile(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void flushFolder(const fs::path& folder) { durable::flushDirectory(folder); }

// Copies the bytes of `source` into `copy`; 0 or the system's error number.
int copyBytes(int source, int copy) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = durable::readSome(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (int error =
            durable::writeAll(copy, std::string_view(buffer, static_cast<std::size_t>(got)));
        error != 0)
      return error;
  }
}

// Copies the regular file `from` to the new file `to` through the durable
// file layer (a failing write, flush or close is heard); 0 or the system's
// error number. A node that is no regular file is not copied (0).
int copyFile(const fs::path& from, const fs::path& to) {
  int source = durable::openRetrying(from, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (source < 0) return errno;
  struct stat status {};
  if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(source);
    return 0;
  }
  // Created private, then given the original's permissions before any byte
  // is written, so the copy is never readable by more users than the original.
  int copy = durable::openRetrying(
      to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (copy < 0) {
    int error = errno;
    ::close(source);
    return error;
  }
  int error = durable::changePermissions(copy, status.st_mode & 07777);
  if (error == 0) error = copyBytes(source, copy);
  if (error == 0) error = durable::flushFile(copy);
  // A copy whose close fails may lack bytes that never reached the disk:
  // the backup would not be whole, so the set-up must not go on.
  if (int closed = durable::closeFile(copy); error == 0) error = closed;
  ::close(source);
  return error;
}

// Gives the backup folder `working` the permissions of `folder`, so the
// copies are open to nobody the originals were closed to; its owner keeps
// the right to list and empty it (a data folder of mode 0300 would otherwise
// give a backup he could not even read). The mode is set on the folder
// opened, never through a link put in its place, and through the file
// layer's table like every mode a save sets. 0 or the system's error number.
int giveFolderPermissions(const fs::path& folder, const fs::path& working) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return errno;
  int descriptor =
      durable::openRetrying(working, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (descriptor < 0) return errno;
  int error = durable::changePermissions(descriptor, (status.st_mode & 07777) | S_IRWXU);
  ::close(descriptor);
  return error;
}

}  // namespace

std::optional<PreparedBackup> prepareBackup(const fs::path& folder,
                                            std::span<const std::string> names, std::time_t when) {
  std::vector<std::string> present;
  for (const std::string& name : names)
    if (isRegularFile(folder / name)) present.push_back(name);
  if (present.empty()) return std::nullopt;

  const std::string stamp = std::string(kBackupStem) + stampOf(when);
  std::string backup;
  for (int suffix = 1;; ++suffix) {
    backup = suffix == 1 ? stamp : stamp + "-" + std::to_string(suffix);
    if (!durable::entryExists(folder / backup)) break;
    if (suffix == kHighestSuffix) throw RunTimeError(codeForSystemError(EEXIST), backup);
  }
  fs::path working;
  for (int attempt = 0;; ++attempt) {
    working = folder / temporaryNameFor(backup);
    if (::mkdir(working.c_str(), 0700) == 0) break;
    if (errno != EEXIST || attempt == kHighestSuffix)
      throw RunTimeError(codeForSystemError(errno), backup);
  }
  const std::string workingName = working.filename().string();
  for (const std::string& name : present) {
    if (int error = copyFile(folder / name, working / name); error != 0) {
      removeBackup(folder, workingName);
      throw RunTimeError(codeForSystemError(error), name);
    }
  }
  if (int error = giveFolderPermissions(folder, working); error != 0) {
    removeBackup(folder, workingName);
    throw RunTimeError(codeForSystemError(error), backup);
  }
  flushFolder(working);
  flushFolder(folder);
  return PreparedBackup{backup, working};
}

bool isBackupFolderName(std::string_view name) {
  // "sauvegarde-" AAAAMMJJ "-" HHMMSS, then "-2" to "-99" when taken
  if (name.substr(0, kBackupStem.size()) != kBackupStem) return false;
  std::string_view stamp = name.substr(kBackupStem.size());
  if (stamp.size() < 15 || !allDigits(stamp.substr(0, 8)) || stamp[8] != '-' ||
      !allDigits(stamp.substr(9, 6)))
    return false;
  std::string_view more = stamp.substr(15);
  if (more.empty()) return true;
  return more.size() <= 3 && more[0] == '-' && allDigits(more.substr(1)) && more[1] != '0' &&
         more != "-1";
}

namespace {

// True when each entry of `working` is a copy a backup makes: a regular file
// named as a data file, the running user's, with no other name.
bool holdsOnlyCopies(const fs::path& working) {
  std::error_code error;
  fs::directory_iterator entry(working, error);
  for (fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
    struct stat status {};
    if (!datafiles::isDataFileName(entry->path().filename().string()) ||
        ::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_nlink != 1)
      return false;
  }
  return !error;
}

}  // namespace

std::vector<std::string> removeStaleBackupFolders(const fs::path& folder) noexcept {
  std::vector<std::string> left;
  std::error_code error;
  std::vector<std::string> candidates;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const std::optional<std::string_view> of = nameOfTemporary(name);
    if (!of || !isBackupFolderName(*of)) continue;
    // Only a real folder of the running user's: a link is not followed, and
    // another user's folder of that name is none of this program's.
    struct stat status {};
    if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
      continue;
    candidates.push_back(name);
  }
  for (const std::string& name : candidates) {
    const fs::path working = folder / name;
    struct stat status {};
    if (::lstat(working.c_str(), &status) != 0) continue;
    // Its mode may keep even its owner from listing it (0300): opened up to
    // be looked into, and given its mode back when it is left.
    ::chmod(working.c_str(), 0700);
    if (holdsOnlyCopies(working)) {
      removeBackup(folder, name);
    } else {
      ::chmod(working.c_str(), status.st_mode & 07777);
      try {
        left.push_back(name);
      } catch (...) {
      }
    }
  }
  return left;
}

void removeBackup(const fs::path& folder, const std::string& name) noexcept {
  // The folder was given the data folder's permissions, which may not let
  // even its owner list it (mode 0300): it is opened up first, or its copies
  // would stay.
  ::chmod((folder / name).c_str(), 0700);
  std::error_code ignored;
  fs::remove_all(folder / name, ignored);
}

}  // namespace console
