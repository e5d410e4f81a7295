// The new contents of one data file, built in a hidden temporary file beside
// it and renamed over it, so that no reader ever sees them half written.
//
// Needs a target that is a regular file or no file yet, in a folder the save
// may create a file in (a symbolic link is followed and stays a link, when
// what it names is on the same file system and the link is trusted:
// console/storage/trusted_link.h). Open creates the temporary
// ".NAME.xxxxxxxx.tmp" in the folder of the name given (NAME its last part,
// even when it is a link into another folder, so that the start-up of that
// folder finds it after a kill), with the file's permissions (and, for root,
// its owner) before any byte is in it; a mode that cannot be set fails the
// open; write puts
// bytes in it; prepare makes it complete, flushed to disk and closed; publish
// renames it over the file and flushes the folder. Until the rename the file
// keeps its old contents byte for byte; abandon (or the destructor) removes
// the temporary file. Every system call goes through console/storage/durable_file.h.
// Each failure throws a RunTimeError whose place is the name given to open:
// a failure of the system abandons the replacement first; a call out of turn
// (BadFileMode) changes nothing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The byte that ends the data of a text file (Ctrl+Z): whatever follows it is
// never read as data.
inline constexpr char kEndOfDataByte = 26;

// What the new contents begin with.
enum class ReplacementStart {
  Empty,  // the file is replaced whole
  // The old bytes up to the first byte 26 (all of them when there is none),
  // so that what is written comes after the existing data; the old bytes
  // from that byte on are put back after everything written. A missing file
  // starts empty.
  OldData,
};

// A prepared replacement handed over to a caller that renames it itself: the
// temporary file, complete, flushed and closed, and the file it replaces.
struct HandedOverReplacement {
  std::filesystem::path temporary;  // in the folder of `given`
  std::filesystem::path target;     // what `given` names once its links are followed
  std::filesystem::path given;      // the name open was given
};

class FileReplacement {
 public:
  // Holds nothing until open.
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement not yet published is abandoned.
  ~FileReplacement();

  // Begins replacing `target` (errors name `place`), dropping whatever this
  // held before. Throws, having created nothing: AccessDenied, its place
  // "PLACE : lien symbolique d'un autre utilisateur, non suivi : LINK", when
  // a link of the chain is another user's (neither the running user's nor
  // its folder owner's); FileAccessError when the
  // target is there but no regular file, or a link names a file on another
  // file system; AccessDenied when the target or its
  // folder has no single write bit, whoever runs the program (root too);
  // PathNotFound when the folder is missing or no folder; the system's
  // refusal otherwise (stat, faccessat, creating the temporary file). With
  // OldData, the old file is read as console/storage/durable_file.h reads a file
  // whole (OutOfMemory beyond kLargestDataFile); a failure to write its bytes
  // into the temporary file throws as write does.
  void open(const std::filesystem::path& target, const std::string& place, ReplacementStart start);

  // Hands `bytes` to the temporary file, whole (short writes are gone on
  // with). Needs an open replacement, not yet prepared (BadFileMode
  // otherwise). A failing write throws DiskFull or the matching error.
  void write(std::string_view bytes);

  // Writes `lastBytes` and, for OldData, the old bytes kept from the first
  // byte 26 on, in one piece; then flushes the temporary file to disk and
  // closes it; afterwards nothing more may be written. Needs an open
  // replacement, not yet prepared (BadFileMode). A failing write, flush or
  // close throws (a close error may stand for bytes that never reached the
  // disk, so it fails the save too).
  void prepare(std::string_view lastBytes);

  // Renames the prepared temporary file over the target, then flushes the
  // target's folder (and the temporary's, when another); on return the new contents are in place
  // and this holds nothing. Needs a prepared replacement (BadFileMode). A failing rename throws; a
  // failing folder flush is ignored, since the new contents are already what
  // every reader gets.
  void publish();

  // For a caller that renames several files together (console/storage/save_unit.h):
  // the prepared temporary file and its target, which the caller now owns
  // (it renames the temporary file or removes it); this holds nothing
  // afterwards. Needs a prepared replacement (BadFileMode).
  HandedOverReplacement handOver();

  // Removes the temporary file (closing it first if need be); the target
  // keeps its old contents. Nothing when this holds nothing. Never throws.
  void abandon() noexcept;

 private:
  void refuseUnlessWritable(const std::filesystem::path& place, int access) const;
  dev_t requireWritableFolder(const std::filesystem::path& folder) const;
  void createTemporary(const std::filesystem::path& named, mode_t permissions,
                       const std::optional<struct stat>& replaced);
  void requireWritable() const;
  [[noreturn]] void fail(int error);

  std::string place_;
  std::filesystem::path target_;
  std::filesystem::path given_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;  // -1 once prepared
  std::string afterEndOfData_;
  bool prepared_ = false;
};

}  // namespace console
