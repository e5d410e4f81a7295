// A dated backup of a folder's data files made and put in place at once, for
// tests that look at a finished backup without a save unit around it.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace testing_support {

// Copies each of `names` that is a regular file of `folder` (a symbolic link
// to one counts, and its contents are copied) into a new folder
// "sauvegarde-AAAAMMJJ-HHMMSS" of `folder`, the local time of `when`; when
// that name is taken, "-2", "-3"... up to "-99" is added, so an earlier
// backup is never touched. Each copy has the permissions of its original
// from its creation on, and is flushed to disk; the backup folder gets the
// permissions of `folder` (no wider access than the originals have), and
// both folders are flushed. Returns the backup folder's name, or nullopt
// when none of `names` is there (then nothing is created). Anything but a
// regular file (a FIFO, a device) is left out, never opened. A failure
// throws RunTimeError (DiskFull, AccessDenied...) naming the file being
// copied, after removing the partial backup folder: the originals are never
// changed.
std::optional<std::string> backUpDataFiles(const std::filesystem::path& folder,
                                           std::span<const std::string> names, std::time_t when);

}  // namespace testing_support
