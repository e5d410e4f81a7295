#include "console/storage/save_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "console/storage/data_folder_backup.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/temporary_name.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

using durable::closeFile;
using durable::directoryOf;
using durable::entryExists;
using durable::flushDirectory;
using durable::flushFile;
using durable::renameFile;
using durable::writeAll;

namespace {

// The first line of an intent record, and its last: a record without both is
// not one this program finished writing.
constexpr std::string_view kRecordHeading = "TRESOVIA sauvegarde 1\n";
constexpr std::string_view kRecordEnd = "fin\n";
// An intent record lists a few dozen names; anything larger is no record.
constexpr std::size_t kLargestRecord = 1 << 20;
// The name an invalid record is set aside under, with the moment and, when
// taken, "-2", "-3"...
constexpr std::string_view kSetAsideStem = "sauvegarde-en-cours-ecartee-";

// One name of a record line: its length in bytes, a colon, the bytes. Any
// byte may stand in a name but the record stays unambiguous.
void appendRecordedName(std::string& record, const std::string& name) {
  record += std::to_string(name.size());
  record += ':';
  record += name;
}

// Reads one recorded name at `position`; nullopt when the bytes there are not one.
std::optional<std::string> readRecordedName(std::string_view line, std::size_t& position) {
  std::size_t colon = line.find(':', position);
  if (colon == std::string_view::npos || colon == position || colon - position > 6)
    return std::nullopt;
  std::size_t length = 0;
  for (std::size_t i = position; i < colon; ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  if (length == 0 || colon + 1 + length > line.size()) return std::nullopt;
  position = colon + 1 + length;
  return std::string(line.substr(colon + 1, length));
}

// A rename the record asks for: two plain names of the data folder.
struct Rename {
  std::string temporary;
  std::string target;
};

// One step of a record. Each kind of line has its own reader below; a new
// kind starts with a keyword of its own and is added to readStep.
using RecordStep = std::variant<Rename>;

// "LENGTH:TEMPORARY LENGTH:TARGET", the line of a rename.
std::optional<RecordStep> readRename(std::string_view line) {
  std::size_t position = 0;
  std::optional<std::string> temporary = readRecordedName(line, position);
  if (!temporary || position >= line.size() || line[position] != ' ') return std::nullopt;
  ++position;
  std::optional<std::string> target = readRecordedName(line, position);
  if (!target || position != line.size()) return std::nullopt;
  return Rename{std::move(*temporary), std::move(*target)};
}

// The step of one line (without its line end); nullopt for bytes that are none.
std::optional<RecordStep> readStep(std::string_view line) {
  if (!line.empty() && line.front() >= '0' && line.front() <= '9') return readRename(line);
  return std::nullopt;
}

// The steps of a complete record; nullopt for bytes that are not one.
std::optional<std::vector<RecordStep>> parseRecord(std::string_view record) {
  if (record.substr(0, kRecordHeading.size()) != kRecordHeading) return std::nullopt;
  if (record.size() < kRecordHeading.size() + kRecordEnd.size() ||
      record.substr(record.size() - kRecordEnd.size()) != kRecordEnd)
    return std::nullopt;
  std::string_view body = record.substr(kRecordHeading.size(),
                                        record.size() - kRecordHeading.size() - kRecordEnd.size());
  std::vector<RecordStep> steps;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    std::optional<RecordStep> step = readStep(body.substr(0, end));
    if (end == std::string_view::npos || !step) return std::nullopt;
    steps.push_back(std::move(*step));
    body.remove_prefix(end + 1);
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

// True for a name of the folder itself: no folder part, no "." nor "..", no
// line end (which the record's lines could not hold).
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\n\0", 3)) == std::string_view::npos;
}

// What the running user's own single file (or folder) of `path` must be for
// a record to be followed; "" when it is, else the French cause. Links are
// never followed.
std::string whyNotOwn(const fs::path& path, bool folder) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return "temporaire illisible";
  if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
    return folder ? "temporaire qui n'est pas un dossier" : "temporaire qui n'est pas un fichier";
  if (status.st_uid != ::geteuid()) return "temporaire d'un autre utilisateur";
  if (!folder && status.st_nlink != 1) return "temporaire à plusieurs liens";
  return "";
}

// "" when the record may do `rename` in `folder`, else the French cause. Only
// a data file of the program's list, or a backup folder that is not there
// yet, is a target; only its own temporary, a regular file (a folder for a
// backup) of the running user's with no other link, is renamed over it. A
// temporary already gone was renamed before the interruption.
std::string whyNotFollowed(const Rename& rename, const fs::path& folder) {
  if (!isPlainName(rename.temporary) || !isPlainName(rename.target))
    return "chemin hors du dossier";
  if (!durable::isTemporaryNameOf(rename.temporary, rename.target))
    return "temporaire d'un autre fichier";
  const bool backup = isBackupFolderName(rename.target);
  if (!backup && !datafiles::isDataFileName(rename.target))
    return "fichier hors de la liste des données";
  if (!entryExists(folder / rename.temporary)) return "";
  if (backup && entryExists(folder / rename.target)) return "sauvegarde déjà présente";
  return whyNotOwn(folder / rename.temporary, backup);
}

// "" when every step of the record in `folder` may be followed, else the
// French cause of the first that may not.
std::string whyNotFollowed(const std::vector<RecordStep>& steps, const fs::path& folder) {
  for (const RecordStep& step : steps) {
    std::string cause = std::visit([&](const auto& s) { return whyNotFollowed(s, folder); }, step);
    if (!cause.empty()) return cause;
  }
  return "";
}

// The bytes of the intent record in `folder`, with "" in `cause` when it is
// the running user's own regular file of one link, of a sensible size; the
// French cause otherwise. nullopt when there is none.
std::optional<std::string> readRecord(const fs::path& folder, std::string& cause) {
  const fs::path path = folder / kIntentRecordName;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  cause = !S_ISREG(status.st_mode)       ? "enregistrement qui n'est pas un fichier"
          : status.st_uid != ::geteuid() ? "enregistrement d'un autre utilisateur"
          : status.st_nlink != 1         ? "enregistrement à plusieurs liens"
          : static_cast<std::size_t>(status.st_size) > kLargestRecord ? "enregistrement trop grand"
                                                                      : "";
  if (!cause.empty()) return std::string();
  try {
    return durable::readRegularFileWhole(path, kIntentRecordName);
  } catch (const RunTimeError&) {
    cause = "enregistrement illisible";
    return std::string();
  }
}

// Renames every temporary file still there over its file; 0, or the first
// refusal of the system with `failedName` set to the file's name.
int finishRenames(const std::vector<Rename>& renames, const fs::path& folder,
                  std::string& failedName) {
  for (const Rename& rename : renames) {
    const fs::path temporary = folder / rename.temporary;
    // A temporary file already gone was renamed before the interruption.
    if (!entryExists(temporary)) continue;
    if (int error = renameFile(temporary, folder / rename.target); error != 0) {
      failedName = rename.target;
      return error;
    }
  }
  return 0;
}

// After every rename: the renames are made durable and the record goes. A
// failure here fails nothing: the new contents are what every reader gets,
// and a record left over only lists renames that are done.
void closeRecord(const std::vector<fs::path>& otherFolders, const fs::path& folder) {
  for (const fs::path& other : otherFolders) flushDirectory(other);
  flushDirectory(folder);
  ::unlink((folder / kIntentRecordName).c_str());
  flushDirectory(folder);
}

// Renames the record of `folder` to a dated name the user can open; that
// name, or nullopt when the folder refuses the rename.
std::optional<std::string> setRecordAside(const fs::path& folder) {
  return durable::setAsideUnderDatedName(folder, kIntentRecordName, kSetAsideStem);
}

// Does the renames of a record that may be followed, under the read-only
// rule of the saves: a folder without a single write bit is not written,
// root's run included. Throws RunTimeError naming the file whose rename was
// refused; the record then stays for a later start.
void finishRecord(const std::vector<RecordStep>& steps, const fs::path& folder) {
  std::vector<Rename> renames;
  for (const RecordStep& step : steps) renames.push_back(std::get<Rename>(step));
  if (int error = durable::writeRefusal(folder, W_OK | X_OK); error != 0)
    throw RunTimeError(codeForSystemError(error), renames.front().target);
  std::string failedName;
  if (int error = finishRenames(renames, folder, failedName); error != 0)
    throw RunTimeError(codeForSystemError(error), failedName);
  if (int error = removeAppendRecord(folder); error != 0)
    throw RunTimeError(codeForSystemError(error), kAppendRecordName);
  closeRecord({}, folder);
}

}  // namespace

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

// A small Output file alone under its plain name is rewritten in place
// when the unit also appends: its new bytes are taken before they reach a
// temporary file, which would cost a flush of its own.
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
  std::string record(kRecordHeading);
  for (const Prepared& prepared : prepared_) {
    if (directoryOf(prepared.temporary) != folder || directoryOf(prepared.given) != folder)
      throw std::logic_error("save unit over a file outside its folder: " + prepared.name);
    appendRecordedName(record, prepared.temporary.filename().string());
    record += ' ';
    appendRecordedName(record, prepared.given.filename().string());
    record += '\n';
  }
  record += kRecordEnd;
  return record;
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
  if (appendsSettled) closeRecord(others, folder);
}

RecoveryReport recoverInterruptedSaves(const fs::path& folder) {
  RecoveryReport report;
  std::string cause;
  std::optional<std::string> record = readRecord(folder, cause);
  std::optional<std::vector<RecordStep>> steps;
  if (record && cause.empty()) {
    steps = parseRecord(*record);
    if (!steps) cause = "enregistrement incomplet ou abîmé";
  }
  if (record && cause.empty()) cause = whyNotFollowed(*steps, folder);
  if (record && cause.empty()) {
    // The unit was decided: its renames are finished and its appends stand.
    finishRecord(*steps, folder);
  } else {
    if (record) {
      // Nothing of it is followed: the files stay as they are, and the
      // record is kept, out of the way, for the user to look at.
      report.setAsideCause = cause;
      report.setAsideName = setRecordAside(folder);
    }
    // Appends that no decided unit covers are truncated away.
    AppendSetAside appendRecord = undoInterruptedAppends(folder);
    report.appendSetAsideCause = std::move(appendRecord.cause);
    report.appendSetAsideName = std::move(appendRecord.name);
  }
  try {
    removeStaleTemporaryFiles(folder);
  } catch (const RunTimeError&) {
    // A temporary file that cannot be removed hides nothing; the program
    // reads the files themselves.
  }
  return report;
}

bool interruptedSavePending(const fs::path& folder) {
  struct stat status {};
  return (::lstat((folder / kIntentRecordName).c_str(), &status) == 0 && S_ISREG(status.st_mode)) ||
         appendRecordUnsettled(folder);
}

}  // namespace console
