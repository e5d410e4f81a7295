// The durable file operations of the data files: reading a regular file
// whole within a bound, the system calls a save makes (each one through the
// table of console/storage/system_calls.h), and the clean-up of the temporary
// files that killed saves leave. The system-call helpers return 0 or the
// system's error number and change nothing but what they name; the reading
// and the clean-up throw a RunTimeError naming the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The largest file read, in bytes. A year of books fills a few hundred
// kilobytes, so a larger file is no data file of the program, and reading it
// whole (an endless device, a wrong link) would only exhaust memory.
inline constexpr std::size_t kLargestDataFile = std::size_t{64} << 20;

namespace durable {

// The whole of the regular file `target` (links followed), at most
// kLargestDataFile bytes; a FIFO, device or socket is never opened. Throws,
// naming `place`: FileNotFound or PathNotFound when it is missing,
// FileAccessError for anything but a regular file, OutOfMemory beyond the
// bound, the system's error otherwise.
std::string readRegularFileWhole(const std::filesystem::path& target, const std::string& place);

// Opens the regular file `target` (links followed) for reading, as
// readRegularFileWhole does, and sets `size` to the size the system states
// (a hint: the file may grow). The descriptor is the caller's to close.
// Throws as readRegularFileWhole does, short of the bound.
int openRegularFileToRead(const std::filesystem::path& target, const std::string& place,
                          off_t& size);

// True when `candidate` has the shape temporaryNameFor(`name`) gives
// (console/storage/temporary_name.h).
bool isTemporaryNameOf(std::string_view candidate, std::string_view name);

// The refusal of the read-only rule for `place`, a file or a folder: EACCES
// when it has no single write permission bit, whoever runs the program (root
// too, whom the system itself would let write); otherwise what
// faccessat(`access`) for the running user says (0 when allowed).
int writeRefusal(const std::filesystem::path& place, int access);

// True when `path` (links followed) is a folder.
bool isDirectory(const std::filesystem::path& path);

// The folder of `file`: "." for a bare name.
std::filesystem::path directoryOf(const std::filesystem::path& file);

// Writes all of `bytes`, going on after short writes; 0 on success, else the
// system's error number.
int writeAll(int descriptor, std::string_view bytes);

// read() of at most `size` bytes into `into`: the count, 0 at the end, or -1
// with errno set (EINTR included: the caller decides what an interruption means).
ssize_t readSome(int descriptor, char* into, std::size_t size);

// Makes a rename inside `directory` durable; 0, or the error number (none on
// file systems that cannot flush a folder).
int flushDirectory(const std::filesystem::path& directory);

// fsync() of `descriptor`: 0 or the error number.
int flushFile(int descriptor);

// Releases `descriptor` even on failure: 0 or the error number.
int closeFile(int descriptor);

// fchmod() of `descriptor`: 0 or the error number.
int changePermissions(int descriptor, mode_t permissions);

// rename() of `from` over `to`: 0 or the error number.
int renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// open(), tried again when a signal interrupts it: the descriptor, or -1 with
// errno set. A signal that ends the run ends it here.
int openRetrying(const std::filesystem::path& path, int flags, mode_t permissions);

// The process's file creation mask, left as it was.
mode_t currentUmask();

// True when anything stands at `path`, a dangling symbolic link included.
bool entryExists(const std::filesystem::path& path);

// Renames the record `name` of `folder` that the start does not follow to a
// dated name the user can open, `stem` followed by AAAAMMJJ-HHMMSS (and "-2",
// "-3"... when taken), and flushes the folder; that name, or nullopt when the
// folder refuses the rename or every name of that second is taken.
std::optional<std::string> setAsideUnderDatedName(const std::filesystem::path& folder,
                                                  std::string_view name, std::string_view stem);

}  // namespace durable

// True when `name` is one the programs give a temporary of their own in a
// data folder: ".NAME.xxxxxxxx.tmp" with NAME a data file of the program's
// list (console/data_file_names.h) or the intent record.
bool isOwnTemporaryName(std::string_view name);

// The names of the temporary files that saves interrupted by a kill left in
// `folder`, sorted: those named as isOwnTemporaryName says, that are regular
// files (a link is not followed) owned by the running user, with one link
// (a second name makes it some other file too). Any other file,
// a ".notes.txt.12345678.tmp" or another user's, is not one. None when the
// folder cannot be read.
std::vector<std::string> staleTemporaryFiles(const std::filesystem::path& folder);

// Removes every file that staleTemporaryFiles lists. Needs that no save is
// open in `folder` (its temporary file would go too): meant for the start of
// a program, under the folder's lock. When a removal fails the others are
// still done, and the first failure is thrown (AccessDenied...), naming the
// file.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace console
