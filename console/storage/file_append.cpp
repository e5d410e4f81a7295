#include "console/storage/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/storage/durable_file.h"
#include "console/storage/file_replacement.h"
#include "console/storage/save_unit.h"
#include "console/storage/system_calls.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

// The first line of an append record, and its last: a record without both
// is not one this program finished writing.
constexpr std::string_view kRecordHeading = "TRESOVIA ajout 2\n";
constexpr std::string_view kRecordEnd = "fin\n";
// The heading of the record's first form, which named a file by its name
// alone: such a record says nothing of which file it measured, so it is set
// aside, never followed.
constexpr std::string_view kUnboundHeading = "TRESOVIA ajout 1\n";
// The name a record that is not followed is set aside under, with the moment.
constexpr std::string_view kSetAsideStem = "ajout-en-cours-ecarte-";
// The longest tail kept after a byte 26: a Ctrl+Z and what an old editor
// left after it. A file with more there is replaced whole instead.
constexpr std::size_t kLongestTail = 64 * 1024;
constexpr std::size_t kLargestRecord = 1 << 20;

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

// FNV-1a over bytes, continued from `hash`: what the record keeps of the
// data it measured, to know them again at start.
constexpr std::uint64_t kHashStart = 14695981039346656037ULL;
std::uint64_t hashOf(std::string_view bytes, std::uint64_t hash = kHashStart) {
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// The offset of the first byte 26 of the file open on `descriptor`, or
// `limit`, reading no further, with `hash` set to the hash of the bytes
// before it; -1 with errno set on a failing read.
off_t endOfData(int descriptor, off_t limit, std::uint64_t& hash) {
  std::string buffer(64 * 1024, '\0');
  hash = kHashStart;
  for (off_t offset = 0; offset < limit;) {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<off_t>(limit - offset, static_cast<off_t>(buffer.size())));
    ssize_t got = ::pread(descriptor, buffer.data(), wanted, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
    if (std::size_t found = piece.find(kEndOfDataByte); found != std::string_view::npos) {
      hash = hashOf(piece.substr(0, found), hash);
      return offset + static_cast<off_t>(found);
    }
    hash = hashOf(piece, hash);
    offset += got;
  }
  return limit;
}

void appendNumber(std::string& record, std::uint64_t value) {
  record += std::to_string(value);
  record += ' ';
}

void appendCounted(std::string& record, std::string_view bytes) {
  record += std::to_string(bytes.size());
  record += ':';
  record += bytes;
}

// Reads decimal digits at `position` up to `stop`; nullopt when there are
// none, or more than a 64-bit number holds.
std::optional<std::uint64_t> readNumber(std::string_view record, std::size_t& position, char stop) {
  std::size_t end = record.find(stop, position);
  if (end == std::string_view::npos || end == position || end - position > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = position; i < end; ++i) {
    if (record[i] < '0' || record[i] > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(record[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  position = end + 1;
  return value;
}

// A number that is a length or an offset in a data file.
std::optional<off_t> readOffset(std::string_view record, std::size_t& position, char stop) {
  std::optional<std::uint64_t> value = readNumber(record, position, stop);
  if (!value || *value > static_cast<std::uint64_t>(kLargestDataFile) * 2) return std::nullopt;
  return static_cast<off_t>(*value);
}

std::optional<std::string> readCounted(std::string_view record, std::size_t& position) {
  std::optional<off_t> length = readOffset(record, position, ':');
  if (!length || static_cast<std::size_t>(*length) > record.size() - position) return std::nullopt;
  std::string bytes(record.substr(position, static_cast<std::size_t>(*length)));
  position += static_cast<std::size_t>(*length);
  return bytes;
}

// One file's line: "LENGTH:NAME DEVICE INODE LENGTH DATAEND DATAHASH
// NEWLENGTH NEWHASH LENGTH:TAIL".
std::string recordLine(const AppendedFile& file) {
  std::string line;
  appendCounted(line, file.name);
  line += ' ';
  appendNumber(line, file.device);
  appendNumber(line, file.inode);
  appendNumber(line, static_cast<std::uint64_t>(file.lengthBefore));
  appendNumber(line, static_cast<std::uint64_t>(file.dataEnd));
  appendNumber(line, file.dataHash);
  appendNumber(line, file.bytes.size());
  appendNumber(line, hashOf(file.bytes));
  appendCounted(line, file.tail);
  line += '\n';
  return line;
}

// The line of one file at `position`; nullopt for bytes that are not one.
std::optional<AppendedFile> readLine(std::string_view record, std::size_t& position,
                                     std::size_t end, const fs::path& folder) {
  AppendedFile file;
  std::optional<std::string> name = readCounted(record, position);
  if (!name || !datafiles::isDataFileName(*name) || position >= end || record[position++] != ' ')
    return std::nullopt;
  std::optional<std::uint64_t> device = readNumber(record, position, ' ');
  std::optional<std::uint64_t> inode = readNumber(record, position, ' ');
  std::optional<off_t> length = readOffset(record, position, ' ');
  std::optional<off_t> dataEnd = readOffset(record, position, ' ');
  std::optional<std::uint64_t> dataHash = readNumber(record, position, ' ');
  std::optional<off_t> newLength = readOffset(record, position, ' ');
  std::optional<std::uint64_t> newHash = readNumber(record, position, ' ');
  std::optional<std::string> tail = readCounted(record, position);
  if (!device || !inode || !length || !dataEnd || !dataHash || !newLength || !newHash || !tail ||
      *dataEnd > *length || static_cast<off_t>(tail->size()) != *length - *dataEnd ||
      tail->size() > kLongestTail || position >= end || record[position++] != '\n')
    return std::nullopt;
  file.name = *name;
  file.target = folder / *name;
  file.device = *device;
  file.inode = *inode;
  file.lengthBefore = *length;
  file.dataEnd = *dataEnd;
  file.dataHash = *dataHash;
  file.newLength = *newLength;
  file.tail = std::move(*tail);
  return file;
}

// The files of a complete record; nullopt for bytes that are not one.
std::optional<std::vector<AppendedFile>> parseRecord(std::string_view record,
                                                     const fs::path& folder) {
  if (record.size() < kRecordHeading.size() + kRecordEnd.size() ||
      record.substr(0, kRecordHeading.size()) != kRecordHeading ||
      record.substr(record.size() - kRecordEnd.size()) != kRecordEnd)
    return std::nullopt;
  std::size_t position = kRecordHeading.size();
  const std::size_t end = record.size() - kRecordEnd.size();
  std::vector<AppendedFile> files;
  while (position < end) {
    std::optional<AppendedFile> file = readLine(record, position, end, folder);
    if (!file) return std::nullopt;
    files.push_back(std::move(*file));
  }
  if (files.empty()) return std::nullopt;
  return files;
}

// True for bytes with the heading and the end of a record of this form:
// written whole, though what stands between may not be a record.
bool isWholeRecord(std::string_view record) {
  return record.size() >= kRecordHeading.size() + kRecordEnd.size() &&
         record.substr(0, kRecordHeading.size()) == kRecordHeading &&
         record.substr(record.size() - kRecordEnd.size()) == kRecordEnd;
}

// True for a record of the first form, complete: it is set aside, since it
// does not say which file it measured.
bool isUnboundRecord(std::string_view record) {
  return record.size() >= kUnboundHeading.size() + kRecordEnd.size() &&
         record.substr(0, kUnboundHeading.size()) == kUnboundHeading &&
         record.substr(record.size() - kRecordEnd.size()) == kRecordEnd;
}

std::optional<std::string> readRecord(const fs::path& folder) {
  int descriptor =
      ::open((folder / kAppendRecordName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::string bytes;
  // Only the running user's own record, of one link, is read: another
  // user's file of that name says nothing of this program's appends.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid() || status.st_nlink != 1) {
    ::close(descriptor);
    return std::nullopt;
  }
  {
    char buffer[4096];
    for (;;) {
      ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
      if (bytes.size() > kLargestRecord) break;
    }
  }
  ::close(descriptor);
  return bytes;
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

void writeAppendRecord(const fs::path& folder, const std::vector<AppendedFile>& files) {
  const std::string& place = files.front().name;
  std::string record(kRecordHeading);
  for (const AppendedFile& file : files) record += recordLine(file);
  record += kRecordEnd;
  const fs::path path = folder / kAppendRecordName;
  if (::unlink((folder / kIntentRecordName).c_str()) != 0 && errno != ENOENT) fail(errno, place);
  // A record left by an earlier run was dealt with at the start; one found
  // now was planted, and describes nothing of this save.
  ::unlink(path.c_str());
  int descriptor =
      durable::openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) fail(errno, place);
  auto undo = [&](int error) {
    ::unlink(path.c_str());
    fail(error, place);
  };
  if (int error = durable::writeAll(descriptor, record); error != 0) {
    ::close(descriptor);
    undo(error);
  }
  if (int error = durable::flushFile(descriptor); error != 0) {
    ::close(descriptor);
    undo(error);
  }
  if (int error = durable::closeFile(descriptor); error != 0) undo(error);
  // The files may change only once the record is sure to be found after a
  // power cut.
  if (int error = durable::flushDirectory(folder); error != 0) undo(error);
}

namespace {

// True when the file open on `descriptor` is still the one `file` measured,
// alone under its name: the only file an append may write or cut.
bool isMeasuredFile(int descriptor, const AppendedFile& file) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uint64_t>(status.st_dev) == file.device &&
         static_cast<std::uint64_t>(status.st_ino) == file.inode && status.st_nlink == 1;
}

}  // namespace

void writeAppendedBytes(const std::vector<AppendedFile>& files) {
  for (const AppendedFile& file : files) {
    int descriptor = openForAppend(file.target);
    if (descriptor < 0) fail(errno, file.name);
    // Another file put in its place since the measure (or a link made to
    // it) gets nothing: the record would not cut it back.
    if (!isMeasuredFile(descriptor, file)) {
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
  if (error == 0 && isMeasuredFile(descriptor, file) && status.st_size >= file.lengthBefore) {
    error = writeAllAt(descriptor, file.tail, file.dataEnd);
    if (error == 0 && ::ftruncate(descriptor, file.lengthBefore) != 0) error = errno;
    if (error == 0) error = flushData(descriptor);
  }
  int closed = durable::closeFile(descriptor);
  return error != 0 ? error : closed;
}

void undoAppends(const fs::path& folder, const std::vector<AppendedFile>& files) noexcept {
  bool allBack = true;
  for (const AppendedFile& file : files) allBack = truncateBack(file) == 0 && allBack;
  if (allBack) ::unlink((folder / kAppendRecordName).c_str());
}

int removeAppendRecord(const fs::path& folder) noexcept {
  if (::unlink((folder / kAppendRecordName).c_str()) != 0 && errno != ENOENT) return errno;
  [[maybe_unused]] int flushed = durable::flushDirectory(folder);
  return 0;
}

void appendAlone(const fs::path& folder, std::vector<AppendedFile>& files) {
  writeAppendRecord(folder, files);
  try {
    writeAppendedBytes(files);
    if (int error = removeAppendRecord(folder); error != 0) fail(error, files.front().name);
  } catch (...) {
    undoAppends(folder, files);
    throw;
  }
}

namespace {

// "" when the start may cut `file` back as its record says, else the French
// cause: only the file measured (same device and inode, one link, not a
// link), neither shorter than it was nor longer than the append made it,
// whose data before the append are still the ones measured.
std::string whyNotCutBack(const AppendedFile& file) {
  struct stat status {};
  if (::lstat(file.target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return file.name + " absent ou n'est pas un fichier";
  if (static_cast<std::uint64_t>(status.st_dev) != file.device ||
      static_cast<std::uint64_t>(status.st_ino) != file.inode)
    return file.name + " n'est plus le fichier mesuré";
  if (status.st_nlink != 1) return file.name + " a plusieurs liens";
  if (status.st_size < file.lengthBefore || status.st_size > file.lengthBefore + file.newLength)
    return file.name + " n'a pas la longueur de l'ajout";
  int descriptor = durable::openRetrying(
      file.target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (descriptor < 0) return file.name + " illisible";
  std::uint64_t hash = 0;
  const bool same = isMeasuredFile(descriptor, file) &&
                    endOfData(descriptor, file.dataEnd, hash) == file.dataEnd &&
                    hash == file.dataHash;
  ::close(descriptor);
  return same ? "" : file.name + " a changé depuis la mesure";
}

// The French cause of the first file of `files` the start may not cut back;
// "" when every one may be.
std::string whyNotCutBack(const std::vector<AppendedFile>& files) {
  for (const AppendedFile& file : files)
    if (std::string cause = whyNotCutBack(file); !cause.empty()) return cause;
  return "";
}

AppendSetAside setAside(const fs::path& folder, std::string cause) {
  AppendSetAside result{std::move(cause), std::nullopt};
  result.name = durable::setAsideUnderDatedName(folder, kAppendRecordName, kSetAsideStem);
  return result;
}

}  // namespace

AppendSetAside undoInterruptedAppends(const fs::path& folder) {
  std::optional<std::string> record = readRecord(folder);
  if (!record) return {};
  if (isUnboundRecord(*record))
    return setAside(folder, "enregistrement d'ajout d'une version antérieure");
  if (isWholeRecord(*record) && !parseRecord(*record, folder))
    return setAside(folder, "enregistrement d'ajout abîmé");
  if (std::optional<std::vector<AppendedFile>> files = parseRecord(*record, folder)) {
    // Every file is checked before any is cut: a record that does not fit
    // its files is followed in nothing.
    if (std::string cause = whyNotCutBack(*files); !cause.empty())
      return setAside(folder, std::move(cause));
    for (const AppendedFile& file : *files)
      if (int error = truncateBack(file); error != 0) fail(error, file.name);
  }
  // A record cut short was written before any file changed: it goes.
  ::unlink((folder / kAppendRecordName).c_str());
  [[maybe_unused]] int flushed = durable::flushDirectory(folder);
  return {};
}

bool appendRecordPresent(const fs::path& folder) {
  struct stat status {};
  return ::lstat((folder / kAppendRecordName).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_uid == ::geteuid() && status.st_nlink == 1;
}

}  // namespace console
