#include "console/storage/append_recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "console/storage/append_record.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

// The largest record a save writes: each data file listed once at most, an
// append with its longest tail or a rewrite with its old and new bytes, and
// the names and numbers of its line (well under 512 bytes). Any record a
// save writes is read whole, or the start would take it for one cut short
// and leave its appends where they stopped; anything larger is none of ours.
constexpr std::size_t kLargestRecord =
    datafiles::kAllDataFiles.size() * (kLongestTail + 2 * kLargestRewrite + 512);
// The name a record that is not followed is set aside under, with the moment.
constexpr std::string_view kSetAsideStem = "ajout-en-cours-ecarte-";

[[noreturn]] void fail(int error, const std::string& place) {
  throw RunTimeError(codeForSystemError(error), place);
}

// The bytes of the append record of `folder`, at most one read past
// kLargestRecord; nullopt when there is none, or it is not the running
// user's own regular file of one link.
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
  const bool same = isMeasuredFile(descriptor, file.device, file.inode) &&
                    endOfData(descriptor, file.dataEnd, hash) == file.dataEnd &&
                    hash == file.dataHash;
  ::close(descriptor);
  return same ? "" : file.name + " a changé depuis la mesure";
}

// The bytes of `target` from `offset` on, at most `largest` of them; nullopt
// when they cannot be read.
std::optional<std::string> bytesFrom(const fs::path& target, off_t offset, std::size_t largest) {
  int descriptor =
      durable::openRetrying(target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (descriptor < 0) return std::nullopt;
  std::string bytes(largest, '\0');
  ssize_t got = -1;
  do {
    got = ::pread(descriptor, bytes.data(), bytes.size(), offset);
  } while (got < 0 && errno == EINTR);
  ::close(descriptor);
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// True when the append of `file` is whole on disk: its length, its new
// bytes and its tail after them.
bool isWhole(const AppendedFile& file) {
  struct stat status {};
  if (::lstat(file.target.c_str(), &status) != 0 ||
      status.st_size != file.lengthBefore + file.newLength)
    return false;
  const std::size_t after = static_cast<std::size_t>(file.newLength) + file.tail.size();
  std::optional<std::string> bytes = bytesFrom(file.target, file.dataEnd, after + 1);
  return bytes && bytes->size() == after &&
         contentHash(std::string_view(*bytes).substr(
             0, static_cast<std::size_t>(file.newLength))) == file.newHash &&
         std::string_view(*bytes).substr(static_cast<std::size_t>(file.newLength)) == file.tail;
}

// The contents of `file` now, at most one byte past what a rewrite holds.
std::optional<std::string> contentsOf(const RewrittenFile& file) {
  return bytesFrom(file.target, 0, std::max(file.oldBytes.size(), file.newBytes.size()) + 1);
}

// True when `bytes` may be what a rewrite of `from` into `to` left, cut
// anywhere: each byte one of either, no longer than the longer.
bool isBetween(std::string_view bytes, std::string_view from, std::string_view to) {
  if (bytes.size() > std::max(from.size(), to.size())) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(i < from.size() && bytes[i] == from[i]) && !(i < to.size() && bytes[i] == to[i]))
      return false;
  return true;
}

std::string whyNotRewritten(const RewrittenFile& file) {
  struct stat status {};
  if (::lstat(file.target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return file.name + " absent ou n'est pas un fichier";
  if (static_cast<std::uint64_t>(status.st_dev) != file.device ||
      static_cast<std::uint64_t>(status.st_ino) != file.inode)
    return file.name + " n'est plus le fichier mesuré";
  if (status.st_nlink != 1) return file.name + " a plusieurs liens";
  std::optional<std::string> now = contentsOf(file);
  if (!now || !isBetween(*now, file.oldBytes, file.newBytes))
    return file.name + " a changé depuis la mesure";
  return "";
}

// The French cause of the first file of `record` the start may not touch;
// "" when it may follow the record.
std::string whyNotFollowed(const AppendRecord& record) {
  for (const AppendedFile& file : record.appends)
    if (std::string cause = whyNotCutBack(file); !cause.empty()) return cause;
  for (const RewrittenFile& file : record.rewrites)
    if (std::string cause = whyNotRewritten(file); !cause.empty()) return cause;
  return "";
}

// True when the unit of `record` went through: decided by its files, and
// every append whole.
bool wentThrough(const AppendRecord& record) {
  if (record.decision != AppendDecision::ByTheFiles) return false;
  for (const AppendedFile& file : record.appends)
    if (!isWhole(file)) return false;
  return true;
}

// Puts every file of `record` all new (it went through) or all old.
void follow(const AppendRecord& record) {
  const bool forward = wentThrough(record);
  if (!forward)
    for (const AppendedFile& file : record.appends)
      if (int error = truncateBack(file); error != 0) fail(error, file.name);
  for (const RewrittenFile& file : record.rewrites) {
    const std::string& wanted = forward ? file.newBytes : file.oldBytes;
    if (contentsOf(file) == wanted) continue;
    if (int error = rewriteInPlace(file, wanted); error != 0) fail(error, file.name);
  }
}

AppendSetAside setAside(const fs::path& folder, std::string cause) {
  forgetKeptRecord(folder);
  AppendSetAside result{std::move(cause), std::nullopt};
  result.name = durable::setAsideUnderDatedName(folder, kAppendRecordName, kSetAsideStem);
  return result;
}

}  // namespace

AppendSetAside undoInterruptedAppends(const fs::path& folder) {
  std::optional<std::string> bytes = readRecord(folder);
  if (!bytes) return {};
  AppendRecord record;
  switch (readAppendRecord(*bytes, folder, record)) {
    case RecordBytes::Unbound:
      return setAside(folder, "enregistrement d'ajout d'une version antérieure");
    case RecordBytes::Damaged:
      return setAside(folder, "enregistrement d'ajout abîmé");
    case RecordBytes::Whole:
      // Every file is checked before any is touched: a record that does
      // not fit its files is followed in nothing.
      if (std::string cause = whyNotFollowed(record); !cause.empty())
        return setAside(folder, std::move(cause));
      follow(record);
      break;
    case RecordBytes::CutShort:
      // Written by a save cut short, before any file changed.
      break;
  }
  ::unlink((folder / kAppendRecordName).c_str());
  forgetKeptRecord(folder);
  [[maybe_unused]] int flushed = durable::flushDirectory(folder);
  return {};
}

bool appendRecordUnsettled(const fs::path& folder) {
  std::optional<std::string> bytes = readRecord(folder);
  if (!bytes) return false;
  AppendRecord record;
  if (readAppendRecord(*bytes, folder, record) != RecordBytes::Whole || !wentThrough(record) ||
      !whyNotFollowed(record).empty())
    return true;
  for (const RewrittenFile& file : record.rewrites)
    if (contentsOf(file) != file.newBytes) return true;
  return false;
}

}  // namespace console
