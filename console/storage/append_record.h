// The form of the append record ".ajout-en-cours": what a save that writes
// data files in place keeps of each file before it changes a byte, and how
// those bytes are read back, strictly. The protocol that writes and follows
// it is in docs/save-protocol.md; here only the bytes. Pure: no system call.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The append record's name in the data folder.
inline constexpr const char* kAppendRecordName = ".ajout-en-cours";

// The longest tail kept after a byte 26: a Ctrl+Z and what an old editor
// left after it. A file with more there is replaced whole instead.
inline constexpr std::size_t kLongestTail = 64 * 1024;
// The largest file rewritten in place (the entry counter, a few bytes).
inline constexpr std::size_t kLargestRewrite = 4096;

// One file to add bytes to, measured before any of them is written.
struct AppendedFile {
  std::filesystem::path target;  // as opened: in the data folder, links not followed
  std::string name;              // the file's name in the data folder
  std::uint64_t device = 0;      // the file measured, which alone may be written or cut
  std::uint64_t inode = 0;
  off_t lengthBefore = 0;
  off_t dataEnd = 0;           // where the new bytes go: the first byte 26, or lengthBefore
  std::uint64_t dataHash = 0;  // of the bytes before dataEnd, to know them again
  std::string tail;           // the bytes from dataEnd to lengthBefore, put back after the new ones
  std::string bytes;          // the new bytes (only their length and hash are recorded)
  off_t newLength = 0;        // read back from a record: how many new bytes
  std::uint64_t newHash = 0;  // ... and their hash
};

// One small file whose whole contents are rewritten in place.
struct RewrittenFile {
  std::filesystem::path target;
  std::string name;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string oldBytes;
  std::string newBytes;
};

// What decides whether the appends of a record stand after an interruption.
enum class AppendDecision {
  // The files themselves: when every append is whole on disk, the unit went
  // through and its rewrites are finished; otherwise every append is cut back.
  ByTheFiles,
  // The intent record of a save unit with renames: the appends stand only
  // when that record is complete.
  ByTheIntentRecord,
};

struct AppendRecord {
  AppendDecision decision = AppendDecision::ByTheFiles;
  std::vector<AppendedFile> appends;
  std::vector<RewrittenFile> rewrites;
};

// The bytes of `record`, ending with a hash of all that precedes it.
std::string appendRecordText(const AppendRecord& record);

// What bytes found under the record's name are.
enum class RecordBytes {
  Whole,     // a record of this form, every line read
  CutShort,  // no end line, or one whose hash does not fit: written by a save cut short
  Unbound,   // a record of the first form, which named files by name alone
  Damaged,   // whole, by its end line, but not a record of ours
};

// Reads `bytes` as a record of the folder `folder` (whose data files only it
// may name); `record` is set only for Whole.
RecordBytes readAppendRecord(std::string_view bytes, const std::filesystem::path& folder,
                             AppendRecord& record);

// The hash the record keeps of bytes (FNV-1a, 64 bits), continued from `hash`.
inline constexpr std::uint64_t kContentHashStart = 14695981039346656037ULL;
std::uint64_t contentHash(std::string_view bytes, std::uint64_t hash = kContentHashStart);

}  // namespace console
