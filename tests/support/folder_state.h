// What a test compares to say that a program left a folder as it found it.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

// Every entry below `folder`, hidden ones and those of subfolders included,
// by its path relative to `folder`: its type and permissions, its
// modification time to the nanosecond and, for a regular file the caller
// may read, its bytes. Two states are equal when nothing in the folder was
// created, removed, renamed, written or given other permissions. Throws
// std::filesystem::filesystem_error when the folder cannot be listed.
std::map<std::string, std::string> folderState(const std::filesystem::path& folder);

}  // namespace testing_support
