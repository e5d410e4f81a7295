// New lines added to data files in place: only the new bytes are written,
// after the old data, so that adding an entry to a month file costs the same
// whatever the size of the file. The protocol that keeps such a file whole
// through failures, kills and power cuts, and the way an append joins a save
// of several files, are written down in console/storage/save_unit.h.
//
// An append is undone by truncating the file back: a hidden append record,
// ".ajout-en-cours" in the data folder, written and flushed before any byte
// of a file changes, keeps for each file its name, its length before, the
// offset where its data end (its first byte 26, or its length) and the bytes
// from there on. Until the record is removed, the start-up recovery
// (console/storage/save_unit.h) truncates every file it lists back to what it holds.
// Every failure throws a RunTimeError naming the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace console {

// The append record's name in the data folder.
inline constexpr const char* kAppendRecordName = ".ajout-en-cours";

// One file to add bytes to, measured before any of them is written.
struct AppendedFile {
  std::filesystem::path target;  // as opened: in the data folder, links not followed
  std::string name;              // the file's name in the data folder
  std::uint64_t device = 0;      // the file measured, which alone may be written or cut
  std::uint64_t inode = 0;
  off_t lengthBefore = 0;
  off_t dataEnd = 0;           // where the new bytes go: the first byte 26, or lengthBefore
  std::uint64_t dataHash = 0;  // of the bytes before dataEnd, to know them again
  std::string tail;     // the bytes from dataEnd to lengthBefore, put back after the new ones
  std::string bytes;    // the new bytes
  off_t newLength = 0;  // read back from a record: how many new bytes the append wrote
};

// An append record the start did not follow: why (French, naming the file),
// and the dated name it was set aside under (nullopt when the folder refused
// the rename).
struct AppendSetAside {
  std::string cause;  // "" when there was nothing to set aside
  std::optional<std::string> name;
};

// Checks and measures `name` in `folder` for an append, without changing
// anything. Returns nothing when the file does not exist yet, when it has
// more than one link (a hard link elsewhere keeps the old bytes), or when
// what follows its first byte 26 is too long for the append record: the
// caller then replaces the file whole (console/storage/file_replacement.h). Throws as a
// save does: FileAccessError for anything but a regular file; AccessDenied
// when the file or the folder has no single write bit (root too), or the user
// may not write them; OutOfMemory when the file is larger than
// kLargestDataFile; the system's refusal otherwise.
std::optional<AppendedFile> measureForAppend(const std::filesystem::path& folder,
                                             const std::string& name);

// Writes the append record for `files` in `folder` and makes it durable
// (file and folder flushed); the files themselves are untouched. An intent
// record of a save unit left there (one whose removal failed, listing only
// renames already done) is removed first, since the next start would take
// it for this save's decision. Throws the system's refusal, naming the first
// file, having left no record.
void writeAppendRecord(const std::filesystem::path& folder, const std::vector<AppendedFile>& files);

// Writes each file's new bytes, then its tail, at its data end, and flushes
// its data to disk. Throws at the first failure, naming the file; the
// caller then truncates back (truncateBack) every file of the list.
void writeAppendedBytes(const std::vector<AppendedFile>& files);

// Puts `file` back as it was measured: its tail at its data end, its
// length, flushed. 0, or the system's error number (the record then stays
// for the next start). Never throws.
int truncateBack(const AppendedFile& file) noexcept;

// Truncates every file of `files` back and, when all are back, removes the
// append record of `folder`. Never throws.
void undoAppends(const std::filesystem::path& folder,
                 const std::vector<AppendedFile>& files) noexcept;

// Removes the append record of `folder` and flushes the folder: the appends
// it covered stand from then on. 0, or the system's error number when the
// record could not be removed (a failing folder flush is ignored, as after a
// rename).
int removeAppendRecord(const std::filesystem::path& folder) noexcept;

// The whole append of `files`, alone: the record, the bytes, the record's
// removal. A failure before the removal truncates every file back, removes
// the record and throws (every file keeps its old contents; when truncating
// back fails, the record stays and the next start does it).
void appendAlone(const std::filesystem::path& folder, std::vector<AppendedFile>& files);

// For the start-up recovery, under the folder's lock: truncates back every
// file that a complete append record of `folder` lists and removes the
// record, when every file is the one measured (device and inode, one link,
// no link followed), its length between the one measured and that plus the
// append's, its data before the append unchanged. Otherwise, or for a record
// of the first form (which did not bind a file), nothing is touched and the
// record is set aside as "ajout-en-cours-ecarte-AAAAMMJJ-HHMMSS": the result
// says why. A record cut short is removed, since no file was touched before
// it was complete; another user's is left. Throws RunTimeError (naming the
// file) when a file listed cannot be put back; the record then stays.
AppendSetAside undoInterruptedAppends(const std::filesystem::path& folder);

// True when `folder` holds an append record (a regular file of that name).
bool appendRecordPresent(const std::filesystem::path& folder);

}  // namespace console
