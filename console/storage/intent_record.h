// The intent record ".sauvegarde-en-cours" of a save unit that renames
// files: its bytes, read back strictly, and the checks a start makes before
// it follows one. When it is written and what a start does with it:
// docs/save-protocol.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_file_names.h"

namespace console {

// The intent record's name in the data folder.
inline constexpr const char* kIntentRecordName = datafiles::kIntentRecord;

// A rename the record asks for: two plain names of the data folder.
struct IntentRename {
  std::string temporary;
  std::string target;
};

// The bytes of a record of `renames`.
std::string intentRecordText(const std::vector<IntentRename>& renames);

// The renames of the complete record `bytes`; nullopt for bytes that are
// not one (cut short, damaged, listing nothing).
std::optional<std::vector<IntentRename>> readIntentRecordText(std::string_view bytes);

// The bytes of the intent record of `folder`, nullopt when there is none;
// `cause` is "" when it is the running user's own regular file of one link
// and of a sensible size, else the French cause (the bytes are then empty).
std::optional<std::string> readIntentRecord(const std::filesystem::path& folder,
                                            std::string& cause);

// "" when a start may do every rename of `renames` in `folder`, else the
// French cause of the first it may not: each must be of plain names of the
// folder (no "/", no "..", no link followed), its target a data file of the
// program's list (or a backup folder not there yet), its temporary named as
// that target's temporary and a regular file (a folder for a backup) of the
// running user's with no other link, or gone (renamed before).
std::string whyNotFollowed(const std::vector<IntentRename>& renames,
                           const std::filesystem::path& folder);

// After every rename: flushes `otherFolders` and `folder`, removes the
// record and flushes `folder` again. Fails in nothing: the new contents are
// what every reader gets, and a record left over lists renames done.
void closeIntentRecord(const std::vector<std::filesystem::path>& otherFolders,
                       const std::filesystem::path& folder);

}  // namespace console
