// Data files written in place: new lines added after the old data, and a
// small file (the entry counter) rewritten whole, so that confirming an
// entry costs the same whatever the size of its month file. The append
// record (console/storage/append_record.h) written before any byte changes
// lets the next start put every file all old or all new; how, and in which
// order of writes and flushes, is docs/save-protocol.md. Every failure
// throws a RunTimeError naming the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/append_record.h"

namespace console {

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

// For the start-up recovery, under the folder's lock: follows a whole
// append record of `folder` and removes it. Only when every file it names is
// the one measured (device and inode, one link, no link followed), its
// length between the one measured and that plus the append's, its data
// before the append unchanged (a rewritten file: holding old bytes, new
// bytes or a mix of both). Then, when the unit went through (decided by its
// files and every append whole), each rewrite is finished; otherwise every
// append is cut back and each rewrite undone. A record that does not fit its
// files, a damaged one, or one of the first form (which did not bind a
// file) touches nothing and is set aside as
// "ajout-en-cours-ecarte-AAAAMMJJ-HHMMSS": the result says why. A record cut
// short is removed; another user's is left. Throws RunTimeError (naming the
// file) when a file cannot be put right; the record then stays.
AppendSetAside undoInterruptedAppends(const std::filesystem::path& folder);

// True when `folder` holds an append record (the running user's regular
// file of that name) that the start would act on: anything but a whole
// record whose unit went through, every rewrite done. Changes nothing.
bool appendRecordUnsettled(const std::filesystem::path& folder);

}  // namespace console
