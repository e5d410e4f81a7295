#include "console/storage/save_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

using durable::closeFile;
using durable::directoryOf;
using durable::flushDirectory;
using durable::flushFile;
using durable::renameFile;
using durable::writeAll;

namespace {

// The first line of an intent record, and its last: a record without both is
// not one this program finished writing.
constexpr std::string_view kRecordHeading = "TRESOVIA sauvegarde 1\n";
constexpr std::string_view kRecordEnd = "fin\n";
// An intent record lists a few dozen paths; anything larger is no record.
constexpr std::size_t kLargestRecord = 1 << 20;

// A path as the record keeps it: relative to the data folder when it lies in
// it, so that a folder moved between a kill and the next start still finds
// its files; absolute otherwise (the file a symbolic link names).
std::string recordedPath(const fs::path& path, const fs::path& folder) {
  fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  if (!relative.empty() && *relative.begin() != "..") return relative.string();
  return fs::absolute(path).lexically_normal().string();
}

fs::path pathFromRecord(const std::string& recorded, const fs::path& folder) {
  fs::path path(recorded);
  return path.is_absolute() ? path : folder / path;
}

// One path of a record line: its length in bytes, a colon, the bytes. Any
// byte may stand in a path but the record stays unambiguous.
void appendRecordedPath(std::string& record, const std::string& path) {
  record += std::to_string(path.size());
  record += ':';
  record += path;
}

// Reads one recorded path at `position`; nullopt when the bytes there are not one.
std::optional<std::string> readRecordedPath(std::string_view record, std::size_t& position) {
  std::size_t colon = record.find(':', position);
  if (colon == std::string_view::npos || colon == position || colon - position > 6)
    return std::nullopt;
  std::size_t length = 0;
  for (std::size_t i = position; i < colon; ++i) {
    if (record[i] < '0' || record[i] > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(record[i] - '0');
  }
  if (length == 0 || colon + 1 + length > record.size()) return std::nullopt;
  position = colon + 1 + length;
  return std::string(record.substr(colon + 1, length));
}

struct Rename {
  fs::path temporary;
  fs::path target;
};

// True when `temporary` is named as a save names the temporary file of
// `target` (".NAME.xxxxxxxx.tmp" beside it). A record is only followed that
// far: planted bytes cannot make the program move any other file.
bool isTemporaryOf(const fs::path& temporary, const fs::path& target) {
  if (temporary.parent_path() != target.parent_path() || target.filename().empty()) return false;
  const std::string name = temporary.filename().string();
  const std::optional<std::string_view> of = nameOfTemporary(name);
  return of && *of == target.filename().string();
}

// The renames of a complete record; nullopt for bytes that are not one.
std::optional<std::vector<Rename>> parseRecord(std::string_view record, const fs::path& folder) {
  if (record.substr(0, kRecordHeading.size()) != kRecordHeading) return std::nullopt;
  if (record.size() < kRecordHeading.size() + kRecordEnd.size() ||
      record.substr(record.size() - kRecordEnd.size()) != kRecordEnd)
    return std::nullopt;
  std::size_t position = kRecordHeading.size();
  std::size_t end = record.size() - kRecordEnd.size();
  std::vector<Rename> renames;
  while (position < end) {
    std::optional<std::string> temporary = readRecordedPath(record, position);
    if (!temporary || position >= end || record[position] != ' ') return std::nullopt;
    ++position;
    std::optional<std::string> target = readRecordedPath(record, position);
    if (!target || position >= end || record[position] != '\n') return std::nullopt;
    ++position;
    Rename rename{pathFromRecord(*temporary, folder), pathFromRecord(*target, folder)};
    if (!isTemporaryOf(rename.temporary, rename.target)) return std::nullopt;
    renames.push_back(std::move(rename));
  }
  if (renames.empty()) return std::nullopt;
  return renames;
}

// The bytes of the intent record in `folder`; nullopt when there is none (or
// it is no regular file of a sensible size, which no save of ours leaves).
std::optional<std::string> readRecord(const fs::path& folder) {
  fs::path path = folder / kIntentRecordName;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  std::string bytes;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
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

// Renames every temporary file still there over its file; 0, or the first
// refusal of the system with `failedName` set to the file's name.
int finishRenames(const std::vector<Rename>& renames, std::string& failedName) {
  for (const Rename& rename : renames) {
    // A temporary file already gone was renamed before the interruption.
    if (!durable::entryExists(rename.temporary)) continue;
    if (int error = renameFile(rename.temporary, rename.target); error != 0) {
      failedName = rename.target.filename().string();
      return error;
    }
  }
  return 0;
}

// After every rename: the renames are made durable and the record goes. A
// failure here fails nothing: the new contents are what every reader gets,
// and a record left over only lists renames that are done.
void closeRecord(const std::vector<Rename>& renames, const fs::path& folder) {
  for (const Rename& rename : renames) {
    fs::path targetFolder = directoryOf(rename.target);
    if (targetFolder != folder) flushDirectory(targetFolder);
  }
  flushDirectory(folder);
  ::unlink((folder / kIntentRecordName).c_str());
  flushDirectory(folder);
}

}  // namespace

SaveUnit::SaveUnit(RecordFiles& files) : files_(files) {}

SaveUnit::~SaveUnit() { abandon(); }

void SaveUnit::addPrepared(const fs::path& temporary, const fs::path& target, std::string name) {
  if (finished_) throw std::logic_error("save unit already committed or abandoned");
  prepared_.push_back({temporary, target, std::move(name)});
}

void SaveUnit::closeInto(RecordFile& file) {
  if (finished_) throw std::logic_error("save unit already committed or abandoned");
  if (file.appendsInPlace()) {
    AppendedFile appended = file.takeAppend();
    for (AppendedFile& earlier : appends_) {
      if (earlier.name == appended.name) {
        earlier.bytes += appended.bytes;
        return;
      }
    }
    appends_.push_back(std::move(appended));
    return;
  }
  HandedOverReplacement handed;
  try {
    handed = file.closeUnpublished();
  } catch (...) {
    abandon();
    throw;
  }
  // The unit owns the temporary file from now on.
  Prepared prepared{std::move(handed.temporary), std::move(handed.target), file.name()};
  for (Prepared& earlier : prepared_) {
    if (earlier.target == prepared.target) {
      ::unlink(earlier.temporary.c_str());
      earlier = std::move(prepared);
      return;
    }
  }
  prepared_.push_back(std::move(prepared));
}

std::vector<std::string> SaveUnit::fileNames() const {
  std::vector<std::string> names;
  for (const Prepared& prepared : prepared_) names.push_back(prepared.name);
  for (const AppendedFile& appended : appends_) names.push_back(appended.name);
  return names;
}

void SaveUnit::removeTemporaries() noexcept {
  for (const Prepared& prepared : prepared_) ::unlink(prepared.temporary.c_str());
  prepared_.clear();
}

void SaveUnit::abandon() noexcept {
  if (finished_) return;
  finished_ = true;
  removeTemporaries();
  appends_.clear();
}

void SaveUnit::writeIntentRecord() {
  const fs::path& folder = files_.directory();
  std::string record(kRecordHeading);
  for (const Prepared& prepared : prepared_) {
    appendRecordedPath(record, recordedPath(prepared.temporary, folder));
    record += ' ';
    appendRecordedPath(record, recordedPath(prepared.target, folder));
    record += '\n';
  }
  record += kRecordEnd;

  const std::string& place = prepared_.front().name;
  fs::path temporary;
  int descriptor = -1;
  for (int attempt = 0; descriptor < 0; ++attempt) {
    // kIntentRecordName is hidden already: its temporary name adds no second dot.
    temporary = folder / temporaryNameFor(std::string_view(kIntentRecordName).substr(1));
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno != EEXIST || attempt == 100))
      throw RunTimeError(codeForSystemError(errno), place);
  }
  auto fail = [&](int error) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throw RunTimeError(codeForSystemError(error), place);
  };
  if (int error = writeAll(descriptor, record); error != 0) fail(error);
  if (int error = flushFile(descriptor); error != 0) fail(error);
  if (int error = closeFile(descriptor); error != 0) {
    ::unlink(temporary.c_str());
    throw RunTimeError(codeForSystemError(error), place);
  }
  if (int error = renameFile(temporary, folder / kIntentRecordName); error != 0) {
    ::unlink(temporary.c_str());
    throw RunTimeError(codeForSystemError(error), place);
  }
  // The unit is decided only once the record is sure to be found after a
  // power cut; until then it is undone on failure.
  if (int error = flushDirectory(folder); error != 0) {
    ::unlink((folder / kIntentRecordName).c_str());
    throw RunTimeError(codeForSystemError(error), place);
  }
}

void SaveUnit::commit() {
  if (finished_) throw std::logic_error("save unit already committed or abandoned");
  const fs::path& folder = files_.directory();
  if (prepared_.empty()) {
    finished_ = true;
    if (!appends_.empty()) appendAlone(folder, appends_);
    appends_.clear();
    return;
  }
  if (!appends_.empty()) {
    // The appends go first, covered by their record; the intent record then
    // decides them with the renames.
    try {
      writeAppendRecord(folder, appends_);
    } catch (...) {
      abandon();
      throw;
    }
    try {
      writeAppendedBytes(appends_);
    } catch (...) {
      undoAppends(folder, appends_);
      abandon();
      throw;
    }
  }
  std::vector<Rename> renames;
  for (const Prepared& prepared : prepared_)
    renames.push_back({prepared.temporary, prepared.target});

  if (prepared_.size() + appends_.size() > 1) {
    try {
      writeIntentRecord();
    } catch (...) {
      undoAppends(folder, appends_);
      abandon();
      throw;
    }
  }
  // Until one rename is done the unit can still be undone whole.
  if (int error = renameFile(renames.front().temporary, renames.front().target); error != 0) {
    std::string name = prepared_.front().name;
    // The temporary files go first, so that a record left behind by a
    // failing removal lists only renames that can no longer be done; the
    // appends are truncated back before the intent record goes, so that a
    // kill meanwhile still finds their record undecided.
    ::unlink((folder / kIntentRecordName).c_str());
    undoAppends(folder, appends_);
    abandon();
    throw RunTimeError(codeForSystemError(error), name);
  }
  finished_ = true;
  decided_ = true;
  std::string failedName;
  int error = finishRenames(renames, failedName);
  if (error != 0) error = finishRenames(renames, failedName);
  if (error != 0) {
    prepared_.clear();
    appends_.clear();
    throw RunTimeError(codeForSystemError(error), failedName + ", " + kFinishedAtNextStart);
  }
  prepared_.clear();
  // The appends stand once their record is gone; while it stays, the intent
  // record must stay too, or the next start would truncate them back.
  const bool appendsSettled = appends_.empty() || removeAppendRecord(folder) == 0;
  appends_.clear();
  if (appendsSettled) closeRecord(renames, folder);
}

void recoverInterruptedSaves(const fs::path& folder) {
  std::optional<std::string> record = readRecord(folder);
  std::optional<std::vector<Rename>> renames;
  if (record) renames = parseRecord(*record, folder);
  if (renames) {
    // The unit was decided: its appends stand.
    std::string failedName;
    if (int error = finishRenames(*renames, failedName); error != 0)
      throw RunTimeError(codeForSystemError(error), failedName);
    if (int error = removeAppendRecord(folder); error != 0)
      throw RunTimeError(codeForSystemError(error), kAppendRecordName);
    closeRecord(*renames, folder);
  } else {
    if (record) ::unlink((folder / kIntentRecordName).c_str());
    // Appends that no decided unit covers are truncated away.
    undoInterruptedAppends(folder);
  }
  try {
    removeStaleTemporaryFiles(folder);
  } catch (const RunTimeError&) {
    // A temporary file that cannot be removed hides nothing; the program
    // reads the files themselves.
  }
}

bool interruptedSavePending(const fs::path& folder) {
  struct stat status {};
  return (::lstat((folder / kIntentRecordName).c_str(), &status) == 0 && S_ISREG(status.st_mode)) ||
         appendRecordPresent(folder);
}

}  // namespace console
