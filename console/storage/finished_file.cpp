#include "console/storage/finished_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "console/storage/byte_stream.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/system_calls.h"
#include "console/storage/temporary_name.h"
#include "console/storage/trusted_link.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

// The longest name a folder entry may have (NAME_MAX on Linux).
constexpr std::size_t kLongestName = 255;
constexpr int kMostAttempts = 100;

// A data file, or a record the programs keep beside them.
bool isBooksName(std::string_view name) {
  return datafiles::isDataFileName(name) || name == datafiles::kIntentRecord ||
         name == kAppendRecordName;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `file` is the very file of a data file of `folder`.
bool isDataFileIn(const fs::path& folder, const struct stat& file) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!isBooksName(entry->path().filename().string())) continue;
    struct stat status {};
    if (::stat(entry->path().c_str(), &status) == 0 && sameFile(status, file)) return true;
  }
  return false;
}

std::string kindRefusal(mode_t mode) {
  if (S_ISDIR(mode)) return "c'est un dossier, non remplacé";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "c'est un périphérique, non remplacé";
  if (S_ISFIFO(mode)) return "c'est un tube nommé, non remplacé";
  if (S_ISSOCK(mode)) return "c'est une socket, non remplacée";
  if (S_ISLNK(mode)) return "trop de liens symboliques à suivre";
  return "ce n'est pas un fichier ordinaire, non remplacé";
}

constexpr const char* kBooksRefusal =
    "c'est un fichier des données de la comptabilité, non remplacé";

}  // namespace

bool isDataFileTarget(const fs::path& target, const fs::path& dataFolder) {
  fs::path untrusted;
  const fs::path followed = followTrustedLinks(target, untrusted).value_or(target);
  if (isBooksName(target.filename().string()) || isBooksName(followed.filename().string()))
    return true;
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return false;
  for (const fs::path& folder :
       {dataFolder, durable::directoryOf(followed), durable::directoryOf(target)})
    if (isDataFileIn(folder, status)) return true;
  return false;
}

std::string outputRefusal(const fs::path& target, const fs::path& dataFolder) {
  fs::path untrusted;
  const std::optional<fs::path> followed = followTrustedLinks(target, untrusted);
  if (!followed) return untrustedLinkText(untrusted);
  if (isDataFileTarget(target, dataFolder)) return kBooksRefusal;
  struct stat status {};
  if (::lstat(followed->c_str(), &status) != 0)
    return "";  // nothing there yet, or the system's say
  if (!S_ISREG(status.st_mode)) return kindRefusal(status.st_mode);
  return "";
}

std::string outputTemporaryNameFor(std::string_view name) {
  const std::size_t around = 1 + 1 + kTemporarySuffixLength + kOutputTemporaryEnding.size();
  std::size_t keep = std::min(name.size(), kLongestName - around);
  // Never inside a UTF-8 character: the name stays readable.
  while (keep > 1 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xc0u) == 0x80u)
    --keep;
  return temporaryNameFor(name.substr(0, keep), kOutputTemporaryEnding);
}

bool isOutputTemporaryName(std::string_view name) {
  return nameOfTemporary(name, kOutputTemporaryEnding).has_value();
}

std::string leftTemporaryText(const std::string& name) {
  return "fichier temporaire à plusieurs liens laissé tel quel : " + name;
}

namespace {

enum class Stale { Removed, InUse, SharedWithAnotherName, NotOurs };

// Removes `path` when it is a temporary a killed run of this user left.
Stale removeIfStale(const fs::path& path) {
  const int descriptor =
      durable::openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) return Stale::NotOurs;
  Stale verdict = Stale::NotOurs;
  struct stat status {};
  struct stat named {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid()) {
    verdict = Stale::NotOurs;
  } else if (status.st_nlink > 1) {
    verdict = Stale::SharedWithAnotherName;
  } else if (systemCalls().lock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    verdict = Stale::InUse;  // a run writing it now
  } else if (::lstat(path.c_str(), &named) == 0 && sameFile(named, status) &&
             systemCalls().remove(path.c_str()) == 0) {
    verdict = Stale::Removed;
  }
  systemCalls().close(descriptor);
  return verdict;
}

}  // namespace

std::vector<std::string> removeStaleOutputTemporaries(const fs::path& folder) noexcept {
  std::vector<std::string> left;
  try {
    std::error_code error;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
      if (isOutputTemporaryName(entry->path().filename().string()))
        candidates.push_back(entry->path());
    for (const fs::path& candidate : candidates)
      if (removeIfStale(candidate) == Stale::SharedWithAnotherName)
        left.push_back(candidate.filename().string());
  } catch (...) {
    // Memory gone while listing: what is left stays for the next start.
  }
  return left;
}

void FinishedFile::open(const fs::path& target, const fs::path& dataFolder,
                        const std::string& place) {
  abandon();
  place_ = place;
  dataFolder_ = dataFolder;
  if (std::string refusal = outputRefusal(target, dataFolder); !refusal.empty())
    throw OutputRefused(refusal);
  fs::path untrusted;
  target_ = followTrustedLinks(target, untrusted).value_or(target);
  struct stat status {};
  const bool replaces = ::stat(target_.c_str(), &status) == 0;
  // A file replaced keeps its permissions: a private report stays private.
  create(durable::directoryOf(target_), target_.filename().string(),
         replaces ? (status.st_mode & 0777) : (0666 & ~durable::currentUmask()));
}

void FinishedFile::openInFolder(const fs::path& folder, std::string_view firstName,
                                const std::string& place) {
  abandon();
  place_ = place;
  target_.clear();
  create(folder, firstName, 0666 & ~durable::currentUmask());
}

void FinishedFile::create(const fs::path& folder, std::string_view name, mode_t permissions) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) throw RunTimeError(codeForSystemError(errno), place_);
  if (!S_ISDIR(status.st_mode)) throw RunTimeError(ErrorCode::PathNotFound, place_);
  left_ = removeStaleOutputTemporaries(folder);
  for (int attempt = 0;; ++attempt) {
    const fs::path candidate = folder / outputTemporaryNameFor(name);
    const int descriptor = durable::openRetrying(
        candidate, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST && attempt < kMostAttempts) continue;
    if (descriptor < 0) throw RunTimeError(codeForSystemError(errno), place_);
    descriptor_ = descriptor;
    temporary_ = candidate;
    break;
  }
  flushed_ = false;
  // Locked for as long as it is ours, so no clean-up takes it for a
  // leftover: through a second descriptor of the same opening, which keeps
  // the lock once the written one is closed (before the rename, so that a
  // failing close fails the output).
  if (systemCalls().lock(descriptor_, LOCK_EX | LOCK_NB) != 0) fail(errno);
  lockHolder_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (lockHolder_ < 0) fail(errno);
  if (int error = durable::changePermissions(descriptor_, permissions); error != 0) fail(error);
}

void FinishedFile::write(std::string_view bytes) {
  if (descriptor_ < 0) throw RunTimeError(ErrorCode::BadFileMode, place_);
  if (int error = writeToStream(descriptor_, bytes); error != 0) fail(error);
}

void FinishedFile::flushOnce() {
  if (flushed_) return;
  if (descriptor_ < 0) throw RunTimeError(ErrorCode::BadFileMode, place_);
  if (int error = durable::flushFile(descriptor_); error != 0) fail(error);
  const int written = descriptor_;
  descriptor_ = -1;
  // A close error may stand for bytes that never reached the disk.
  if (int error = durable::closeFile(written); error != 0) fail(error);
  flushed_ = true;
}

void FinishedFile::finish() {
  if (target_.empty()) throw RunTimeError(ErrorCode::BadFileMode, place_);
  flushOnce();
  // What stands at the name may have changed while the output was written.
  if (std::string refusal = outputRefusal(target_, dataFolder_); !refusal.empty()) {
    abandon();
    throw OutputRefused(refusal);
  }
  if (int error = durable::renameFile(temporary_, target_); error != 0) fail(error);
  placed();
}

bool FinishedFile::finishUnderNewName(std::string_view name) {
  flushOnce();
  const fs::path named = durable::directoryOf(temporary_) / name;
  if (systemCalls().renameNoReplace(temporary_.c_str(), named.c_str()) != 0) {
    if (errno == EEXIST) return false;
    fail(errno);
  }
  target_ = named;
  placed();
  return true;
}

void FinishedFile::placed() noexcept {
  const fs::path folder = durable::directoryOf(temporary_);
  temporary_.clear();
  // The rename made the file what every reader gets; the folder's flush makes
  // it outlive a power cut. A folder that cannot be flushed fails nothing.
  [[maybe_unused]] int flushed = durable::flushDirectory(folder);
  // The lock's descriptor was never written: its close loses nothing.
  [[maybe_unused]] int closed = durable::closeFile(lockHolder_);
  lockHolder_ = -1;
}

void FinishedFile::fail(int error) {
  abandon();
  throw RunTimeError(codeForSystemError(error), place_);
}

void FinishedFile::abandon() noexcept {
  // Removed while still locked, so no clean-up meets it half gone.
  if (!temporary_.empty()) systemCalls().remove(temporary_.c_str());
  temporary_.clear();
  for (int* descriptor : {&descriptor_, &lockHolder_}) {
    if (*descriptor >= 0) systemCalls().close(*descriptor);
    *descriptor = -1;
  }
  flushed_ = false;
}

}  // namespace console
