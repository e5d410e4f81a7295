#include "console/storage/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "console/storage/durable_file.h"
#include "console/storage/temporary_name.h"
#include "console/storage/trusted_link.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

using durable::changePermissions;
using durable::closeFile;
using durable::currentUmask;
using durable::directoryOf;
using durable::flushDirectory;
using durable::flushFile;
using durable::openRetrying;
using durable::renameFile;
using durable::writeAll;

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::open(const fs::path& target, const std::string& place,
                           ReplacementStart start) {
  abandon();
  place_ = place;
  afterEndOfData_.clear();
  prepared_ = false;
  // The new contents replace the file that a symbolic link names, so the
  // link itself survives the replacement; a link to no file yet has that file
  // created where it points. The temporary file stays in the folder of the
  // name given, where the start-up looks for the leftovers of a kill.
  given_ = target;
  // Only a link of the running user's or of its folder's owner is followed:
  // another user's link planted in a shared folder would make this program
  // replace a file that user may not write.
  fs::path untrusted;
  const std::optional<fs::path> followed = followTrustedLinks(target, untrusted);
  if (!followed)
    throw RunTimeError(ErrorCode::AccessDenied, place_ + " : " + untrustedLinkText(untrusted));
  target_ = *followed;
  struct stat status {};
  bool replacesFile = ::stat(target_.c_str(), &status) == 0;
  if (!replacesFile && errno != ENOENT) throw RunTimeError(codeForSystemError(errno), place_);
  if (replacesFile) {
    // Only a regular file is replaced: a device node, a FIFO or a folder in
    // its place stays as it is.
    if (!S_ISREG(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, place_);
    refuseUnlessWritable(target_, W_OK);
  }
  const fs::path folder = directoryOf(target);
  const dev_t device = requireWritableFolder(folder);
  // A link into another folder: the rename goes there, so that folder must
  // take it too, and on the same file system, or no rename could put the
  // new contents in place whole.
  if (const fs::path targetFolder = directoryOf(target_); targetFolder != folder) {
    if (requireWritableFolder(targetFolder) != device)
      throw RunTimeError(ErrorCode::FileAccessError, place_);
  }

  std::string before;
  if (start == ReplacementStart::OldData && replacesFile) {
    before = durable::readRegularFileWhole(target_, place_);
    // What is written goes before the first byte 26, which ends the data:
    // after it, it would never be read back.
    if (std::size_t end = before.find(kEndOfDataByte); end != std::string::npos) {
      afterEndOfData_ = before.substr(end);
      before.resize(end);
    }
  }
  mode_t permissions = replacesFile ? (status.st_mode & 07777) : (0666 & ~currentUmask());
  createTemporary(folder / target.filename(), permissions,
                  replacesFile ? std::optional(status) : std::nullopt);
  if (int error = writeAll(descriptor_, before); error != 0) fail(error);
}

void FileReplacement::refuseUnlessWritable(const fs::path& place, int access) const {
  // One rule for files and folders, whoever runs the program: a place
  // without a single write bit is read-only, as a read-only attribute makes
  // it, even for root; otherwise the system decides for the running user.
  if (int error = durable::writeRefusal(place, access); error != 0)
    throw RunTimeError(codeForSystemError(error), place_);
}

dev_t FileReplacement::requireWritableFolder(const fs::path& folder) const {
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0)
    throw RunTimeError(codeForSystemError(errno), place_);
  if (!S_ISDIR(folderStatus.st_mode)) throw RunTimeError(ErrorCode::PathNotFound, place_);
  // Every replacement creates a file in the folder and renames it there, so
  // a folder that may not be written refuses appends as well as rewrites.
  refuseUnlessWritable(folder, W_OK | X_OK);
  return folderStatus.st_dev;
}

void FileReplacement::createTemporary(const fs::path& named, mode_t permissions,
                                      const std::optional<struct stat>& replaced) {
  const fs::path folder = directoryOf(named);
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = folder / temporaryNameFor(named.filename().string());
    // Created private (0600 at most), then given its final permissions
    // before any byte is in it: the new contents are never readable by
    // anyone the target keeps them from.
    int descriptor = openRetrying(
        candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      throw RunTimeError(codeForSystemError(errno), place_);
    }
    descriptor_ = descriptor;
    temporary_ = candidate;
    break;
  }
  if (replaced) {
    // Only root may give the file back to its owner; anyone else's new file
    // is theirs, as a rewrite in place by them would not be. The owner goes
    // first, as a change of owner clears the set-id bits.
    [[maybe_unused]] int ownerKept = ::fchown(descriptor_, replaced->st_uid, replaced->st_gid);
  }
  // A mode that cannot be set fails the save: the file would otherwise
  // change its permissions behind the user's back.
  if (int error = changePermissions(descriptor_, permissions); error != 0) fail(error);
}

void FileReplacement::requireWritable() const {
  if (temporary_.empty() || prepared_) throw RunTimeError(ErrorCode::BadFileMode, place_);
}

void FileReplacement::fail(int error) {
  abandon();
  throw RunTimeError(codeForSystemError(error), place_);
}

void FileReplacement::write(std::string_view bytes) {
  requireWritable();
  if (int error = writeAll(descriptor_, bytes); error != 0) fail(error);
}

void FileReplacement::prepare(std::string_view lastBytes) {
  requireWritable();
  // One piece, so that the kept tail costs no write of its own.
  std::string last(lastBytes);
  last += afterEndOfData_;
  afterEndOfData_.clear();
  if (int error = writeAll(descriptor_, last); error != 0) fail(error);
  if (int error = flushFile(descriptor_); error != 0) fail(error);
  int descriptor = descriptor_;
  descriptor_ = -1;
  // The descriptor is released even when close reports an error; the error
  // may stand for bytes that never reached the disk, so it fails the save.
  if (int error = closeFile(descriptor); error != 0) fail(error);
  prepared_ = true;
}

void FileReplacement::publish() {
  if (!prepared_) throw RunTimeError(ErrorCode::BadFileMode, place_);
  if (int error = renameFile(temporary_, target_); error != 0) fail(error);
  const fs::path temporaryFolder = directoryOf(temporary_);
  temporary_.clear();
  prepared_ = false;
  fs::path folder = directoryOf(target_);
  target_.clear();
  // From the rename on, the new contents are what anyone reading the file
  // gets: a failing flush of the folder only leaves the rename less sure to
  // outlive a power cut, so it fails nothing.
  [[maybe_unused]] int folderFlushed = flushDirectory(folder);
  if (temporaryFolder != folder) flushDirectory(temporaryFolder);
}

HandedOverReplacement FileReplacement::handOver() {
  if (!prepared_) throw RunTimeError(ErrorCode::BadFileMode, place_);
  HandedOverReplacement handed{std::move(temporary_), std::move(target_), std::move(given_)};
  temporary_.clear();
  target_.clear();
  given_.clear();
  prepared_ = false;
  return handed;
}

void FileReplacement::abandon() noexcept {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  afterEndOfData_.clear();
  target_.clear();
  given_.clear();
  prepared_ = false;
}

}  // namespace console
