// The hidden names that saves and backups work under before their result
// takes its place: ".NAME.xxxxxxxx.tmp", NAME what the result will be called
// (a data file, the intent record, a backup folder) and xxxxxxxx eight
// random lower-case letters or digits, so that two saves never meet on one
// name and the next start tells what an interrupted one left from any other
// file. One generator and one reader of the shape, so the two cannot drift.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The ending of every temporary name.
inline constexpr std::string_view kTemporaryEnding = ".tmp";
// The number of random letters or digits in a temporary name.
inline constexpr std::size_t kTemporarySuffixLength = 8;

// A fresh temporary name for `name` (not empty, without its leading dot):
// ".NAME.xxxxxxxx" and `ending` (".tmp" unless told). Reads no file: the
// caller creates it exclusively and asks again when it is taken.
std::string temporaryNameFor(std::string_view name, std::string_view ending = kTemporaryEnding);

// The NAME of `temporary` when it has the shape ".NAME.xxxxxxxx" and `ending`
// (NAME not empty, each x a lower-case letter or a digit), nullopt for any
// other name.
std::optional<std::string_view> nameOfTemporary(std::string_view temporary,
                                                std::string_view ending = kTemporaryEnding);

}  // namespace console
