/*
 * Makes a finished backup in one call: the copies are prepared under a working name, renamed to
 * the final one, then the parent folder is flushed. A failed rename removes the working folder and
 * throws.
 */
#include "tests/support/backup_in_place.h"

#include <cerrno>
#include <cstdio>

#include "console/storage/data_folder_backup.h"
#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"

namespace testing_support {

namespace fs = std::filesystem;

std::optional<std::string> backUpDataFiles(const fs::path& folder,
                                           std::span<const std::string> names, std::time_t when) {
  std::optional<console::PreparedBackup> prepared = console::prepareBackup(folder, names, when);
  if (!prepared) return std::nullopt;
  if (::rename(prepared->working.c_str(), (folder / prepared->name).c_str()) != 0) {
    // Read before removeBackup runs, since its own system calls may overwrite errno.
    int error = errno;
    console::removeBackup(folder, prepared->working.filename().string());
    throw console::RunTimeError(console::codeForSystemError(error), prepared->name);
  }
  console::durable::flushDirectory(folder);
  return prepared->name;
}

}  // namespace testing_support
