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
#include "console/storage/intent_record.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

using durable::closeFile;
using durable::directoryOf;
using durable::entryExists;
using durable::flushDirectory;
using durable::flushFile;
using durable::renameFile;
using durable::writeAll;

SaveUnit::SaveUnit(RecordFiles& files) : files_(files) {}

SaveUnit::~SaveUnit() { abandon(); }

void SaveUnit::addPrepared(const fs::path& temporary, const fs::path& target, std::string name) {
  if (finished_) throw std::logic_error("save unit already committed or abandoned");
  prepared_.push_back({temporary, target, target, std::move(name)});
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
  if (std::optional<RewrittenFile> rewrite = rewriteOf(file)) {
    for (RewrittenFile& earlier : rewrites_) {
      if (earlier.name == rewrite->name) {
        earlier = std::move(*rewrite);
        return;
      }
    }
    rewrites_.push_back(std::move(*rewrite));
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
  Prepared prepared{std::move(handed.temporary), std::move(handed.target), std::move(handed.given),
                    file.name()};
  for (Prepared& earlier : prepared_) {
    if (earlier.target == prepared.target) {
      ::unlink(earlier.temporary.c_str());
      earlier = std::move(prepared);
      return;
    }
  }
  prepared_.push_back(std::move(prepared));
}

// The entry counter, small and alone under its plain name, is rewritten in
// place when the unit also appends: its new bytes are taken before they
// reach a temporary file, which would cost a flush of its own.
std::optional<RewrittenFile> SaveUnit::rewriteOf(RecordFile& file) {
  if (file.mode() != FileMode::Output) return std::nullopt;
  try {
    std::optional<RewrittenFile> rewrite = measureForRewrite(files_.directory(), file.name());
    if (!rewrite) return std::nullopt;
    std::optional<std::string> contents = file.takeSmallContents(kLargestRewrite);
    if (!contents) return std::nullopt;
    rewrite->newBytes = std::move(*contents);
    return rewrite;
  } catch (...) {
    file.abandon();
    abandon();
    throw;
  }
}

// A unit that renames files puts its rewrites in temporary files too, as
// closeInto would have, and renames them with the others.
void SaveUnit::prepareRewrites() {
  try {
    for (const RewrittenFile& rewrite : rewrites_) {
      FileReplacement replacement;
      replacement.open(rewrite.target, rewrite.name, ReplacementStart::Empty);
      replacement.write(rewrite.newBytes);
      replacement.prepare("");
      HandedOverReplacement handed = replacement.handOver();
      prepared_.push_back({std::move(handed.temporary), std::move(handed.target),
                           std::move(handed.given), rewrite.name});
    }
  } catch (...) {
    abandon();
    throw;
  }
  rewrites_.clear();
}

void SaveUnit::commitInPlaceUnit() {
  finished_ = true;
  try {
    commitInPlace(files_.directory(), appends_, rewrites_);
  } catch (const RunTimeError& error) {
    decided_ = error.place.ends_with(kFinishedAtNextStart);
    appends_.clear();
    rewrites_.clear();
    throw;
  }
  decided_ = true;
  appends_.clear();
  rewrites_.clear();
}

std::vector<std::string> SaveUnit::fileNames() const {
  std::vector<std::string> names;
  for (const Prepared& prepared : prepared_) names.push_back(prepared.name);
  for (const RewrittenFile& rewrite : rewrites_) names.push_back(rewrite.name);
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
  rewrites_.clear();
}

// The record holds plain names of the data folder only: each temporary is
// there, beside the name it replaces (a data file reached through a link
// into another folder included: its temporary is in the data folder too).
std::string SaveUnit::recordText() const {
  const fs::path& folder = files_.directory();
  std::vector<IntentRename> renames;
  for (const Prepared& prepared : prepared_) {
    if (directoryOf(prepared.temporary) != folder || directoryOf(prepared.given) != folder)
      throw std::logic_error("save unit over a file outside its folder: " + prepared.name);
    renames.push_back({prepared.temporary.filename().string(), prepared.given.filename().string()});
  }
  return intentRecordText(renames);
}

void SaveUnit::writeIntentRecord() {
  const fs::path& folder = files_.directory();
  const std::string record = recordText();
  const std::string& place = prepared_.front().name;
  // The names of the temporary files first: after a power cut, a record
  // whose name survived the temporaries' would find them gone, take their
  // renames for done, and leave the unit mixed.
  if (int error = flushDirectory(folder); error != 0)
    throw RunTimeError(codeForSystemError(error), place);
  fs::path temporary;
  int descriptor = -1;
  for (int attempt = 0; descriptor < 0; ++attempt) {
    temporary = folder / temporaryNameFor(kIntentRecordName);
    descriptor = durable::openRetrying(
        temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno != EEXIST || attempt == 100))
      throw RunTimeError(codeForSystemError(errno), place);
  }
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    throw RunTimeError(codeForSystemError(error), place);
  };
  if (int error = writeAll(descriptor, record); error != 0) {
    ::close(descriptor);
    fail(error);
  }
  if (int error = flushFile(descriptor); error != 0) {
    ::close(descriptor);
    fail(error);
  }
  if (int error = closeFile(descriptor); error != 0) fail(error);
  if (int error = renameFile(temporary, folder / kIntentRecordName); error != 0) fail(error);
  // The unit is decided only once the record is sure to be found after a
  // power cut; until then it is undone on failure.
  if (int error = flushDirectory(folder); error != 0) {
    ::unlink((folder / kIntentRecordName).c_str());
    throw RunTimeError(codeForSystemError(error), place);
  }
}

namespace {

struct PathRename {
  fs::path temporary;
  fs::path target;
  std::string name;
};

// Renames every temporary file still there over its target; 0, or the first
// refusal of the system with `failedName` set to the file's name.
int renameAll(const std::vector<PathRename>& renames, std::string& failedName) {
  for (const PathRename& rename : renames) {
    if (!entryExists(rename.temporary)) continue;
    if (int error = renameFile(rename.temporary, rename.target); error != 0) {
      failedName = rename.name;
      return error;
    }
  }
  return 0;
}

}  // namespace

void SaveUnit::commit() {
  if (finished_) throw std::logic_error("save unit already committed or abandoned");
  if (prepared_.empty() && !appends_.empty()) {
    commitInPlaceUnit();
    return;
  }
  if (!rewrites_.empty()) prepareRewrites();
  if (prepared_.empty()) {
    commitAppendsAlone();
    return;
  }
  if (!appends_.empty()) writeAppendsUndecided();
  if (prepared_.size() + appends_.size() > 1) writeIntentRecordOrUndo();
  putFirstFileInPlace();
  finishRenames();
}

void SaveUnit::commitAppendsAlone() {
  finished_ = true;
  if (!appends_.empty()) appendAlone(files_.directory(), appends_);
  appends_.clear();
}

// The appends go first, covered by their record; the intent record then
// decides them with the renames.
void SaveUnit::writeAppendsUndecided() {
  const fs::path& folder = files_.directory();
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

void SaveUnit::writeIntentRecordOrUndo() {
  try {
    writeIntentRecord();
  } catch (...) {
    undoAppends(files_.directory(), appends_);
    abandon();
    throw;
  }
}

// Until one rename is done the unit can still be undone whole.
void SaveUnit::putFirstFileInPlace() {
  const Prepared& first = prepared_.front();
  const int error = renameFile(first.temporary, first.target);
  if (error == 0) return;
  const std::string name = first.name;
  const fs::path& folder = files_.directory();
  // The temporary files go first, so that a record left behind by a
  // failing removal lists only renames that can no longer be done; the
  // appends are truncated back before the intent record goes, so that a
  // kill meanwhile still finds their record undecided.
  ::unlink((folder / kIntentRecordName).c_str());
  undoAppends(folder, appends_);
  abandon();
  throw RunTimeError(codeForSystemError(error), name);
}

std::vector<fs::path> SaveUnit::otherFolders() const {
  std::vector<fs::path> folders;
  for (const Prepared& prepared : prepared_)
    if (fs::path other = directoryOf(prepared.target); other != files_.directory())
      folders.push_back(other);
  return folders;
}

void SaveUnit::finishRenames() {
  finished_ = true;
  decided_ = true;
  const fs::path& folder = files_.directory();
  const std::vector<fs::path> others = otherFolders();
  std::vector<PathRename> renames;
  for (const Prepared& prepared : prepared_)
    renames.push_back({prepared.temporary, prepared.target, prepared.name});
  std::string failedName;
  int error = renameAll(renames, failedName);
  if (error != 0) error = renameAll(renames, failedName);
  prepared_.clear();
  if (error != 0) {
    appends_.clear();
    throw RunTimeError(codeForSystemError(error), failedName + ", " + kFinishedAtNextStart);
  }
  // The appends stand once their record is gone; while it stays, the intent
  // record must stay too, or the next start would truncate them back.
  const bool appendsSettled = appends_.empty() || removeAppendRecord(folder) == 0;
  appends_.clear();
  if (appendsSettled) closeIntentRecord(others, folder);
}

}  // namespace console
