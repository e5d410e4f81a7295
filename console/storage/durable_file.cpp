#include "console/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include "console/storage/date_stamp.h"
#include "console/storage/system_calls.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace durable {

bool isDirectory(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

fs::path directoryOf(const fs::path& file) {
  fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Writes all of `bytes`, going on after short writes; 0 on success, else the
// system's error number.
int writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = systemCalls().write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

ssize_t readSome(int descriptor, char* into, std::size_t size) {
  return systemCalls().read(descriptor, into, size);
}

// Makes a rename inside `directory` durable. File systems that cannot flush a
// directory say so with EINVAL; there is nothing more to do on them.
int flushDirectory(const fs::path& directory) {
  int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int result = systemCalls().flushFolder(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  return result == EINVAL ? 0 : result;
}

int flushFile(int descriptor) { return systemCalls().flushFile(descriptor) == 0 ? 0 : errno; }

int closeFile(int descriptor) { return systemCalls().close(descriptor) == 0 ? 0 : errno; }

int changePermissions(int descriptor, mode_t permissions) {
  return systemCalls().changeMode(descriptor, permissions) == 0 ? 0 : errno;
}

int renameFile(const fs::path& from, const fs::path& to) {
  return systemCalls().rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// open(), tried again when a signal interrupts it. A signal that ends the
// run ends it here: it is no file error, and must not be reported as one.
int openRetrying(const fs::path& path, int flags, mode_t permissions) {
  for (;;) {
    const int descriptor = systemCalls().open(path.c_str(), flags, permissions);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
    actOnPendingSignal();
  }
}

// The process's file creation mask; reading it means setting it, so it is
// put straight back (the program has a single thread).
mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool entryExists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> setAsideUnderDatedName(const fs::path& folder, std::string_view name,
                                                  std::string_view stem) {
  const std::string stamp = std::string(stem) + stampOf(std::time(nullptr));
  for (int suffix = 1; suffix <= 99; ++suffix) {
    std::string setAside = suffix == 1 ? stamp : stamp + "-" + std::to_string(suffix);
    if (entryExists(folder / setAside)) continue;
    if (renameFile(folder / name, folder / setAside) != 0) return std::nullopt;
    flushDirectory(folder);
    return setAside;
  }
  return std::nullopt;
}

bool isTemporaryNameOf(std::string_view candidate, std::string_view name) {
  const std::optional<std::string_view> of = nameOfTemporary(candidate);
  return !name.empty() && of && *of == name;
}

int writeRefusal(const fs::path& place, int access) {
  struct stat status {};
  if (::stat(place.c_str(), &status) != 0) return errno;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  return ::faccessat(AT_FDCWD, place.c_str(), access, AT_EACCESS) == 0 ? 0 : errno;
}

namespace {

// Files are read in pieces of this size.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

int openRegularFileToRead(const fs::path& target, const std::string& place, off_t& size) {
  // A FIFO, a device or a socket is never opened, so that none blocks the
  // program or feels an opening; the check after the opening (which cannot
  // block: O_NONBLOCK) catches a node put there in between.
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    int error = errno;
    if (error == ENOENT && isDirectory(directoryOf(target)))
      throw RunTimeError(ErrorCode::FileNotFound, place);
    throw RunTimeError(codeForSystemError(error), place);
  }
  if (!S_ISREG(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, place);
  int descriptor = openRetrying(target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) throw RunTimeError(codeForSystemError(errno), place);
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw RunTimeError(ErrorCode::FileAccessError, place);
  }
  size = status.st_size;
  return descriptor;
}

std::string readRegularFileWhole(const fs::path& target, const std::string& place) {
  off_t size = 0;
  int descriptor = openRegularFileToRead(target, place, size);
  // The size the system states is only a hint: the file may grow while it is
  // read. The bound is on the bytes actually read.
  std::string data;
  data.reserve(std::min(static_cast<std::size_t>(std::max<off_t>(size, 0)), kLargestDataFile));
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    ssize_t got = readSome(descriptor, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        // A signal that ends the run ends the reading, not as a file error.
        if (pendingSignal() != 0) {
          ::close(descriptor);
          actOnPendingSignal();
        }
        continue;
      }
      int error = errno;
      ::close(descriptor);
      throw RunTimeError(codeForSystemError(error), place);
    }
    if (got == 0) break;
    if (data.size() + static_cast<std::size_t>(got) > kLargestDataFile) {
      ::close(descriptor);
      throw RunTimeError(ErrorCode::OutOfMemory, place);
    }
    data.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return data;
}

}  // namespace durable

bool isOwnTemporaryName(std::string_view name) {
  const std::optional<std::string_view> of = nameOfTemporary(name);
  return of && (datafiles::isDataFileName(*of) || *of == datafiles::kIntentRecord);
}

std::vector<std::string> staleTemporaryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (!isOwnTemporaryName(name)) continue;
    // Only a regular file of the running user's with no other name: another
    // user's file of the same shape is none of this program's, whatever its
    // name says, and one linked elsewhere is some other file too.
    struct stat status {};
    if (::lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && status.st_nlink == 1)
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void removeStaleTemporaryFiles(const fs::path& folder) {
  std::optional<RunTimeError> firstFailure;
  for (const std::string& name : staleTemporaryFiles(folder)) {
    if (::unlink((folder / name).c_str()) != 0 && errno != ENOENT && !firstFailure)
      firstFailure = RunTimeError(codeForSystemError(errno), name);
  }
  if (firstFailure) throw *firstFailure;
}

}  // namespace console
