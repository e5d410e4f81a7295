#include "console/storage/intent_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <variant>

#include "console/storage/data_folder_backup.h"
#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

using durable::entryExists;
using durable::flushDirectory;

namespace {

// The first line of an intent record, and its last: a record without both is
// not one this program finished writing.
constexpr std::string_view kRecordHeading = "TRESOVIA sauvegarde 1\n";
constexpr std::string_view kRecordEnd = "fin\n";
// An intent record lists a few dozen names; anything larger is no record.
constexpr std::size_t kLargestRecord = 1 << 20;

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

// One step of a record. Each kind of line has its own reader below; a new
// kind starts with a keyword of its own and is added to readStep.
using RecordStep = std::variant<IntentRename>;

// "LENGTH:TEMPORARY LENGTH:TARGET", the line of a rename.
std::optional<RecordStep> readRename(std::string_view line) {
  std::size_t position = 0;
  std::optional<std::string> temporary = readRecordedName(line, position);
  if (!temporary || position >= line.size() || line[position] != ' ') return std::nullopt;
  ++position;
  std::optional<std::string> target = readRecordedName(line, position);
  if (!target || position != line.size()) return std::nullopt;
  return IntentRename{std::move(*temporary), std::move(*target)};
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
std::string whyNotFollowedRename(const IntentRename& rename, const fs::path& folder) {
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

}  // namespace

std::string intentRecordText(const std::vector<IntentRename>& renames) {
  std::string record(kRecordHeading);
  for (const IntentRename& rename : renames) {
    appendRecordedName(record, rename.temporary);
    record += ' ';
    appendRecordedName(record, rename.target);
    record += '\n';
  }
  record += kRecordEnd;
  return record;
}

std::optional<std::vector<IntentRename>> readIntentRecordText(std::string_view bytes) {
  std::optional<std::vector<RecordStep>> steps = parseRecord(bytes);
  if (!steps) return std::nullopt;
  std::vector<IntentRename> renames;
  for (const RecordStep& step : *steps) renames.push_back(std::get<IntentRename>(step));
  return renames;
}

std::string whyNotFollowed(const std::vector<IntentRename>& renames, const fs::path& folder) {
  for (const IntentRename& rename : renames)
    if (std::string cause = whyNotFollowedRename(rename, folder); !cause.empty()) return cause;
  return "";
}

// The bytes of the intent record in `folder`, with "" in `cause` when it is
// the running user's own regular file of one link, of a sensible size; the
// French cause otherwise. nullopt when there is none.
std::optional<std::string> readIntentRecord(const fs::path& folder, std::string& cause) {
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

// After every rename: the renames are made durable and the record goes. A
// failure here fails nothing: the new contents are what every reader gets,
// and a record left over only lists renames that are done.
void closeIntentRecord(const std::vector<fs::path>& otherFolders, const fs::path& folder) {
  for (const fs::path& other : otherFolders) flushDirectory(other);
  flushDirectory(folder);
  ::unlink((folder / kIntentRecordName).c_str());
  flushDirectory(folder);
}

}  // namespace console
