// A stream of bytes on a descriptor a program reads or writes as it comes: a
// named input, standard input or output, a pipe, and the unnamed copy of a
// stream that cannot be read twice. Each call goes through the table of
// console/storage/system_calls.h where it has an entry; a call interrupted
// by a signal is made again. Errors come back as the system's error number.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace console {

// Opens `path` to read (links followed, a terminal never made the program's
// own): the descriptor, or -1 with errno set.
int openStreamToRead(const std::filesystem::path& path);

// Closes a descriptor this unit opened. Never throws.
void closeStream(int descriptor) noexcept;

// Reads at most `size` bytes: the count, 0 at the end, -1 with errno set.
ssize_t readFromStream(int descriptor, char* into, std::size_t size);

// Writes all of `bytes`: 0, or the error number (EIO for a write that takes
// nothing, which would otherwise be asked for ever).
int writeToStream(int descriptor, std::string_view bytes);

// True when the stream is a regular file whose position can be set, so it
// can be read again from where it stands now.
bool canBeReadAgain(int descriptor);

// The position of the stream, -1 when it has none.
off_t streamPosition(int descriptor);

// Sets the position to `offset` from the start; false on failure.
bool rewindStream(int descriptor, off_t offset);

// A file read and written, without a name from its creation on, in the
// system's temporary folder ($TMPDIR, else /tmp): nothing of it outlives a
// kill. The descriptor, or -1 with errno set.
int openUnnamedScratch();

}  // namespace console
