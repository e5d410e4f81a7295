#include "console/storage/data_folder_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/storage/durable_file.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr int kHighestSuffix = 99;
constexpr std::string_view kBackupStem = "sauvegarde-";

// True for ".sauvegarde-....xxxxxxxx.tmp": a backup's hidden working folder.
bool isWorkingBackupName(std::string_view name) {
  const std::optional<std::string_view> backup = nameOfTemporary(name);
  return backup && backup->size() > kBackupStem.size() && backup->starts_with(kBackupStem);
}

std::string stampOf(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[32];
  std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

bool isRegularFile(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void flushFolder(const fs::path& folder) {
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Copies the regular file `from` to the new file `to`; 0 or the system's
// error number. A node that is no regular file is not copied (0).
int copyFile(const fs::path& from, const fs::path& to) {
  int source = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (source < 0) return errno;
  struct stat status {};
  if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(source);
    return 0;
  }
  // Created private, then given the original's permissions before any byte
  // is written, so the copy is never readable by more users than the original.
  int copy = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (copy < 0) {
    int error = errno;
    ::close(source);
    return error;
  }
  int error = ::fchmod(copy, status.st_mode & 07777) == 0 ? 0 : errno;
  char buffer[64 * 1024];
  while (error == 0) {
    ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    std::string_view bytes(buffer, static_cast<std::size_t>(got));
    while (error == 0 && !bytes.empty()) {
      ssize_t written = ::write(copy, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        error = errno;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  if (error == 0 && ::fsync(copy) != 0 && errno != EINVAL) error = errno;
  if (::close(copy) != 0 && error == 0) error = errno;
  ::close(source);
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
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) ::chmod(working.c_str(), status.st_mode & 07777);
  flushFolder(working);
  flushFolder(folder);
  return PreparedBackup{backup, working};
}

std::optional<std::string> backUpDataFiles(const fs::path& folder,
                                           std::span<const std::string> names, std::time_t when) {
  std::optional<PreparedBackup> prepared = prepareBackup(folder, names, when);
  if (!prepared) return std::nullopt;
  if (::rename(prepared->working.c_str(), (folder / prepared->name).c_str()) != 0) {
    int error = errno;
    removeBackup(folder, prepared->working.filename().string());
    throw RunTimeError(codeForSystemError(error), prepared->name);
  }
  flushFolder(folder);
  return prepared->name;
}

void removeStaleBackupFolders(const fs::path& folder) noexcept {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!isWorkingBackupName(name)) continue;
    std::error_code kind;
    if (entry->symlink_status(kind).type() != fs::file_type::directory) continue;
    removeBackup(folder, name);
  }
}

void removeBackup(const fs::path& folder, const std::string& name) noexcept {
  std::error_code ignored;
  fs::remove_all(folder / name, ignored);
}

}  // namespace console
