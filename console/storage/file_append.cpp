#include "console/storage/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "console/storage/append_record.h"
#include "console/storage/append_recovery.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_replacement.h"
#include "console/storage/save_unit.h"
#include "console/storage/system_calls.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int error, const std::string& place) {
  throw RunTimeError(codeForSystemError(error), place);
}

// A place without a single write bit is read-only whoever runs the program
// (root too); otherwise the system decides for the running user.
void refuseUnlessWritable(const fs::path& place, int access, const std::string& name) {
  struct stat status {};
  if (::stat(place.c_str(), &status) != 0) fail(errno, name);
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    throw RunTimeError(ErrorCode::AccessDenied, name);
  if (::faccessat(AT_FDCWD, place.c_str(), access, AT_EACCESS) != 0) fail(errno, name);
}

int openForAppend(const fs::path& target) {
  return durable::openRetrying(target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC,
                               0);
}

int writeAllAt(int descriptor, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t written = systemCalls().writeAt(descriptor, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return 0;
}

int flushData(int descriptor) { return systemCalls().flushData(descriptor) == 0 ? 0 : errno; }

// The record this run keeps in a folder, written in place by each save
// instead of created and removed (which would cost the folder two flushes):
// its identity, and whether the files it lists are settled (every append
// whole or cut back, every rewrite done), so that the next save may write
// over it.
struct KeptRecord {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool settled = true;
};

std::map<fs::path, KeptRecord>& keptRecords() {
  static std::map<fs::path, KeptRecord> records;
  return records;
}

KeptRecord* keptRecordOf(const fs::path& folder) {
  auto found = keptRecords().find(folder);
  return found == keptRecords().end() ? nullptr : &found->second;
}

// Writes `text` over the record this run keeps in `folder`, and flushes it:
// 0, or -1 when there is none to reuse (the caller creates one).
int rewriteKeptRecord(const fs::path& folder, const std::string& text, const std::string& place) {
  KeptRecord* kept = keptRecordOf(folder);
  if (kept == nullptr) return -1;
  const fs::path path = folder / kAppendRecordName;
  int descriptor =
      durable::openRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0 || !isMeasuredFile(descriptor, kept->device, kept->inode)) {
    if (descriptor >= 0) ::close(descriptor);
    forgetKeptRecord(folder);
    return -1;
  }
  int error = writeAllAt(descriptor, text, 0);
  if (error == 0 && ::ftruncate(descriptor, static_cast<off_t>(text.size())) != 0) error = errno;
  if (error == 0) error = flushData(descriptor);
  const int closed = durable::closeFile(descriptor);
  if (error == 0) error = closed;
  if (error != 0) {
    // Bytes written in part are no record; no file changed yet.
    ::unlink(path.c_str());
    forgetKeptRecord(folder);
    fail(error, place);
  }
  return 0;
}

// Creates the record of `folder` holding `text`, flushed with its folder,
// and keeps it for the run's next saves.
void createRecord(const fs::path& folder, const std::string& text, const std::string& place) {
  const fs::path path = folder / kAppendRecordName;
  // A record left by an earlier run was dealt with at the start; one found
  // now that this run did not write was planted, and describes nothing.
  ::unlink(path.c_str());
  int descriptor =
      durable::openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The record's own name taken by what is not this run's to remove (a
  // folder, another user's file): the refusal names it, not the data file.
  if (descriptor < 0) fail(errno, kAppendRecordName);
  auto undo = [&](int error) {
    ::unlink(path.c_str());
    fail(error, place);
  };
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    undo(error);
  }
  if (int error = durable::writeAll(descriptor, text); error != 0) {
    ::close(descriptor);
    undo(error);
  }
  if (int error = flushData(descriptor); error != 0) {
    ::close(descriptor);
    undo(error);
  }
  if (int error = durable::closeFile(descriptor); error != 0) undo(error);
  // The files may change only once the record is sure to be found after a
  // power cut.
  if (int error = durable::flushDirectory(folder); error != 0) undo(error);
  keptRecords()[folder] = {static_cast<std::uint64_t>(status.st_dev),
                           static_cast<std::uint64_t>(status.st_ino), true};
}

// Makes `record` the record of `folder`, durable before any file changes.
// A record this run left unsettled is first followed as a start would
// follow it, so that nothing it covers is lost; that failing, the save is
// refused. Throws naming `place`, no file of `record` changed.
void writeRecord(const fs::path& folder, const AppendRecord& record, const std::string& place) {
  if (KeptRecord* kept = keptRecordOf(folder); kept != nullptr && !kept->settled) {
    undoInterruptedAppends(folder);
    forgetKeptRecord(folder);
  }
  // An intent record left by a unit whose removal of it failed lists only
  // renames already done, but the next start would take it for this save's
  // decision.
  if (::unlink((folder / kIntentRecordName).c_str()) != 0 && errno != ENOENT) fail(errno, place);
  const std::string text = appendRecordText(record);
  if (rewriteKeptRecord(folder, text, place) != 0) createRecord(folder, text, place);
  keptRecords()[folder].settled = false;
}

void markSettled(const fs::path& folder) {
  if (KeptRecord* kept = keptRecordOf(folder)) kept->settled = true;
}

}  // namespace

void removeSettledAppendRecords() noexcept {
  for (const auto& [folder, kept] : keptRecords()) {
    if (!kept.settled) continue;
    const fs::path path = folder / kAppendRecordName;
    struct stat status {};
    // Only the record this run wrote, never a file put there since.
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_dev) == kept.device &&
        static_cast<std::uint64_t>(status.st_ino) == kept.inode)
      ::unlink(path.c_str());
  }
  keptRecords().clear();
}

void forgetKeptRecord(const fs::path& folder) { keptRecords().erase(folder); }

off_t endOfData(int descriptor, off_t limit, std::uint64_t& hash) {
  std::string buffer(64 * 1024, '\0');
  hash = kContentHashStart;
  for (off_t offset = 0; offset < limit;) {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<off_t>(limit - offset, static_cast<off_t>(buffer.size())));
    ssize_t got = ::pread(descriptor, buffer.data(), wanted, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
    if (std::size_t found = piece.find(kEndOfDataByte); found != std::string_view::npos) {
      hash = contentHash(piece.substr(0, found), hash);
      return offset + static_cast<off_t>(found);
    }
    hash = contentHash(piece, hash);
    offset += got;
  }
  return limit;
}

bool isMeasuredFile(int descriptor, std::uint64_t device, std::uint64_t inode) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uint64_t>(status.st_dev) == device &&
         static_cast<std::uint64_t>(status.st_ino) == inode && status.st_nlink == 1;
}

int rewriteInPlace(const RewrittenFile& file, const std::string& bytes) noexcept {
  int descriptor =
      ::open(file.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int error = isMeasuredFile(descriptor, file.device, file.inode) ? 0 : EPERM;
  if (error == 0) error = writeAllAt(descriptor, bytes, 0);
  if (error == 0 && ::ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (error == 0) error = flushData(descriptor);
  const int closed = durable::closeFile(descriptor);
  return error != 0 ? error : closed;
}

namespace {

// Cuts every append back; true when all are back as measured.
bool cutBack(const std::vector<AppendedFile>& files) noexcept {
  bool allBack = true;
  for (const AppendedFile& file : files) allBack = truncateBack(file) == 0 && allBack;
  return allBack;
}

}  // namespace

std::optional<AppendedFile> measureForAppend(const fs::path& folder, const std::string& name) {
  AppendedFile file;
  file.name = name;
  file.target = folder / name;
  struct stat status {};
  // A symbolic link is not appended through: the start-up, which never
  // follows a link its record names, could not truncate it back. Such a file
  // is replaced whole (its temporary in the data folder, renamed where the
  // link points).
  if (::lstat(file.target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return std::nullopt;
  // The start follows a record of the data files only: any other file is
  // replaced whole.
  if (!datafiles::isDataFileName(name)) return std::nullopt;
  if (::stat(file.target.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(errno, name);
  }
  if (!S_ISREG(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, name);
  refuseUnlessWritable(file.target, W_OK, name);
  // The record is written in the data folder, so a folder that may not be
  // written refuses appends as well as rewrites.
  refuseUnlessWritable(folder, W_OK | X_OK, name);
  if (status.st_size > static_cast<off_t>(kLargestDataFile))
    throw RunTimeError(ErrorCode::OutOfMemory, name);
  int descriptor =
      durable::openRetrying(file.target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) fail(errno, name);
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    throw RunTimeError(ErrorCode::FileAccessError, name);
  }
  // A file with another name elsewhere (a hard link, a snapshot made with
  // cp -al) is never written in place, or that name would change too: it is
  // replaced whole, and the other name keeps the old bytes, as an import
  // leaves it.
  if (opened.st_nlink != 1) {
    ::close(descriptor);
    return std::nullopt;
  }
  file.device = static_cast<std::uint64_t>(opened.st_dev);
  file.inode = static_cast<std::uint64_t>(opened.st_ino);
  file.lengthBefore = opened.st_size;
  file.dataEnd = endOfData(descriptor, file.lengthBefore, file.dataHash);
  bool tailFits = file.dataEnd >= 0 &&
                  static_cast<std::size_t>(file.lengthBefore - file.dataEnd) <= kLongestTail;
  if (file.dataEnd >= 0 && tailFits && file.dataEnd < file.lengthBefore) {
    file.tail.resize(static_cast<std::size_t>(file.lengthBefore - file.dataEnd));
    if (::pread(descriptor, file.tail.data(), file.tail.size(), file.dataEnd) !=
        static_cast<ssize_t>(file.tail.size()))
      file.dataEnd = -1;
  }
  int error = errno;
  ::close(descriptor);
  if (file.dataEnd < 0) fail(error, name);
  if (!tailFits) return std::nullopt;
  return file;
}

std::optional<RewrittenFile> measureForRewrite(const fs::path& folder, const std::string& name) {
  RewrittenFile file;
  file.name = name;
  file.target = folder / name;
  // The entry counter is the one small file a unit writes beside its
  // appends (the capture's last entry); every other file a unit writes goes
  // with files it renames, and is renamed too.
  if (name != datafiles::kEntryCounter) return std::nullopt;
  struct stat status {};
  if (::lstat(file.target.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_nlink != 1 || status.st_size > static_cast<off_t>(kLargestRewrite))
    return std::nullopt;
  refuseUnlessWritable(file.target, W_OK, name);
  refuseUnlessWritable(folder, W_OK | X_OK, name);
  int descriptor = durable::openRetrying(
      file.target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (descriptor < 0) fail(errno, name);
  struct stat opened {};
  const bool alone = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                     opened.st_nlink == 1 && opened.st_size <= static_cast<off_t>(kLargestRewrite);
  file.device = static_cast<std::uint64_t>(opened.st_dev);
  file.inode = static_cast<std::uint64_t>(opened.st_ino);
  file.oldBytes.resize(alone ? static_cast<std::size_t>(opened.st_size) : 0);
  const ssize_t got = ::pread(descriptor, file.oldBytes.data(), file.oldBytes.size(), 0);
  const int error = errno;
  ::close(descriptor);
  if (!alone) return std::nullopt;
  if (got != static_cast<ssize_t>(file.oldBytes.size())) fail(got < 0 ? error : EIO, name);
  return file;
}

void writeAppendRecord(const fs::path& folder, const std::vector<AppendedFile>& files) {
  writeRecord(folder, {AppendDecision::ByTheIntentRecord, files, {}}, files.front().name);
}

void writeAppendedBytes(const std::vector<AppendedFile>& files) {
  for (const AppendedFile& file : files) {
    int descriptor = openForAppend(file.target);
    if (descriptor < 0) fail(errno, file.name);
    // Another file put in its place since the measure (or a link made to
    // it) gets nothing: the record would not cut it back.
    if (!isMeasuredFile(descriptor, file.device, file.inode)) {
      ::close(descriptor);
      throw RunTimeError(ErrorCode::FileAccessError, file.name);
    }
    int error = writeAllAt(descriptor, file.bytes + file.tail, file.dataEnd);
    if (error == 0) error = flushData(descriptor);
    int closed = durable::closeFile(descriptor);
    if (error == 0) error = closed;
    if (error != 0) fail(error, file.name);
  }
}

int truncateBack(const AppendedFile& file) noexcept {
  int descriptor =
      ::open(file.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  // A link in the place of the file was never appended to (appends do not
  // go through links): nothing of it is put back, nothing outside touched.
  if (descriptor < 0) return errno == ELOOP ? 0 : errno;
  struct stat status {};
  int error = 0;
  if (::fstat(descriptor, &status) != 0) error = errno;
  // Only the measured file, alone under its name and not shorter than it
  // was, was grown by this append: any other is left as it is.
  if (error == 0 && isMeasuredFile(descriptor, file.device, file.inode) &&
      status.st_size >= file.lengthBefore) {
    error = writeAllAt(descriptor, file.tail, file.dataEnd);
    if (error == 0 && ::ftruncate(descriptor, file.lengthBefore) != 0) error = errno;
    if (error == 0) error = flushData(descriptor);
  }
  int closed = durable::closeFile(descriptor);
  return error != 0 ? error : closed;
}

void undoAppends(const fs::path& folder, const std::vector<AppendedFile>& files) noexcept {
  if (!cutBack(files)) return;
  ::unlink((folder / kAppendRecordName).c_str());
  forgetKeptRecord(folder);
}

int removeAppendRecord(const fs::path& folder) noexcept {
  if (::unlink((folder / kAppendRecordName).c_str()) != 0 && errno != ENOENT) return errno;
  forgetKeptRecord(folder);
  [[maybe_unused]] int flushed = durable::flushDirectory(folder);
  return 0;
}

void commitInPlace(const fs::path& folder, const std::vector<AppendedFile>& appends,
                   const std::vector<RewrittenFile>& rewrites) {
  const std::string& place = appends.empty() ? rewrites.front().name : appends.front().name;
  writeRecord(folder, {AppendDecision::ByTheFiles, appends, rewrites}, place);
  try {
    writeAppendedBytes(appends);
  } catch (...) {
    // Every append cut back, the files are as they were and the record
    // goes (should its removal be lost, it finds them as they were);
    // otherwise it stays for the start, or the run's next save, to cut back.
    if (cutBack(appends)) {
      ::unlink((folder / kAppendRecordName).c_str());
      forgetKeptRecord(folder);
    }
    throw;
  }
  // Every append is whole on disk: the unit has gone through, and a rewrite
  // not done now is done by the next start, which finds the appends whole.
  for (const RewrittenFile& file : rewrites) {
    int error = rewriteInPlace(file, file.newBytes);
    if (error != 0) error = rewriteInPlace(file, file.newBytes);
    if (error != 0)
      throw RunTimeError(codeForSystemError(error), file.name + ", " + kFinishedAtNextStart);
  }
  markSettled(folder);
}

void appendAlone(const fs::path& folder, std::vector<AppendedFile>& files) {
  commitInPlace(folder, files, {});
}

}  // namespace console
