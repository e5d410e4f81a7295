// Data files written in place: new lines added after the old data, and a
// small file (the entry counter) rewritten whole, so that confirming an
// entry costs the same whatever the size of its month file. The append
// record (console/storage/append_record.h) written before any byte changes
// lets the next start put every file all old or all new
// (console/storage/append_recovery.h); how, and in which order of writes and
// flushes, is docs/save-protocol.md. Every failure throws a RunTimeError
// naming the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/append_record.h"

namespace console {

// Checks and measures `name` in `folder` for an append, without changing
// anything. Returns nothing when the file does not exist yet, when it has
// more than one link (a hard link elsewhere keeps the old bytes), or when
// what follows its first byte 26 is too long for the append record: the
// caller then replaces the file whole (console/storage/file_replacement.h).
// Throws as a save does: FileAccessError for anything but a regular file;
// AccessDenied when the file or the folder has no single write bit (root
// too), or the user may not write them; OutOfMemory when the file is larger
// than kLargestDataFile; the system's refusal otherwise.
std::optional<AppendedFile> measureForAppend(const std::filesystem::path& folder,
                                             const std::string& name);

// Measures the data file `name` of `folder` for a rewrite in place: its
// identity and its old bytes. Nothing when it is not the entry counter (the
// one small file a unit writes beside appends), or no regular file alone
// under its name (not a link) of at most kLargestRewrite bytes: the caller
// then replaces it. Throws as measureForAppend does.
std::optional<RewrittenFile> measureForRewrite(const std::filesystem::path& folder,
                                               const std::string& name);

// The whole of a unit written in place: the record (kept by the run and
// written over, flushed), each append's bytes and tail at its data end
// (flushed), then each rewrite (flushed). A failure before every append is
// whole cuts them back and throws (every file keeps its old contents; when
// cutting back fails, the next start does it). A rewrite that fails after
// throws with its place ending in ", achevée au prochain démarrage": the
// next start finishes it. Needs at least one file.
void commitInPlace(const std::filesystem::path& folder, const std::vector<AppendedFile>& appends,
                   const std::vector<RewrittenFile>& rewrites);

// commitInPlace of appends alone.
void appendAlone(const std::filesystem::path& folder, std::vector<AppendedFile>& files);

// For a save unit that also renames files: writes the record of `files`,
// decided by the unit's intent record, durable; the files are untouched.
// Throws the system's refusal, naming the first file.
void writeAppendRecord(const std::filesystem::path& folder, const std::vector<AppendedFile>& files);

// Writes each file's new bytes, then its tail, at its data end, and flushes
// its data to disk. Throws at the first failure, naming the file; the
// caller then truncates back (truncateBack) every file of the list.
void writeAppendedBytes(const std::vector<AppendedFile>& files);

// Puts `file` back as it was measured: its tail at its data end, its
// length, flushed; a file that is not the one measured is left as it is.
// 0, or the system's error number (the record then stays for the next
// start). Never throws.
int truncateBack(const AppendedFile& file) noexcept;

// Truncates every file of `files` back and, when all are back, removes the
// append record of `folder`. Never throws.
void undoAppends(const std::filesystem::path& folder,
                 const std::vector<AppendedFile>& files) noexcept;

// At the end of a run: removes each append record this run kept whose files
// are all settled (every append whole or cut back, every rewrite done), so
// that a finished program leaves no record behind. No flush: a removal lost
// to a power cut leaves a record of whole files, which the next start
// follows and removes. A record not settled stays for the next start.
// Never throws.
void removeSettledAppendRecords() noexcept;

// Removes the append record of `folder` and flushes the folder: the appends
// it covered stand from then on. 0, or the system's error number when the
// record could not be removed (a failing folder flush is ignored, as after a
// rename).
int removeAppendRecord(const std::filesystem::path& folder) noexcept;

// For the start's recovery (console/storage/append_recovery.h), which
// follows the records these functions write: forgets the record this run
// keeps in `folder`, so that the next save creates one again.
void forgetKeptRecord(const std::filesystem::path& folder);

// The offset of the first byte 26 of the file open on `descriptor`, or
// `limit`, reading no further, with `hash` set to the hash of the bytes
// before it; -1 with errno set on a failing read.
off_t endOfData(int descriptor, off_t limit, std::uint64_t& hash);

// True when the file open on `descriptor` is still the one measured as
// `device` and `inode`, alone under its name: the only file a save may
// write or cut in place.
bool isMeasuredFile(int descriptor, std::uint64_t device, std::uint64_t inode);

// Writes `bytes` over the contents of `file`, in place, and flushes them: 0,
// or the system's error number (EPERM when another file stands in its
// place). Only the file measured is written. Never throws.
int rewriteInPlace(const RewrittenFile& file, const std::string& bytes) noexcept;

}  // namespace console
