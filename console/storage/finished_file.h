// A program's finished output (a PDF, a workbook) put in its place whole:
// written into a hidden temporary ".NAME.xxxxxxxx.sortie.tmp" in the folder
// where it is to stand (NAME shortened so the temporary's name stays within
// the system's limit), flushed to disk, renamed to its name, and the folder
// flushed, so that a power cut after success leaves the whole file and any
// earlier moment leaves the old one.
//
// What it never replaces: anything but a regular file (a device, a FIFO, a
// socket, a folder, or a link to any of them), a data file of the books (a
// name of the data files, in any folder, or the very file of a data file of
// the current folder or of the target's folder, through whatever link), and
// the file behind another user's link (console/storage/trusted_link.h). Those
// are refused before anything is created, with OutputRefused, and left as
// they were.
//
// The temporary is held locked (flock) while it is written, so that the
// clean-up (removeStaleOutputTemporaries) removes only what a killed run
// left: the next output in that folder, and every start in a data folder,
// call it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The ending of an output's temporary name, apart from the data files'.
inline constexpr std::string_view kOutputTemporaryEnding = ".sortie.tmp";

// An output that may not take the name asked: what() is the French reason.
struct OutputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// True when `target` is, or would be, a data file of the books: named as one
// of the data files or their records (in any folder), or the very file of
// one of those of `dataFolder` or of the target's own folder, through
// whatever link.
bool isDataFileTarget(const std::filesystem::path& target, const std::filesystem::path& dataFolder);

// The French reason why `target` may not be replaced by an output of a
// program run in `dataFolder`, empty when it may.
std::string outputRefusal(const std::filesystem::path& target,
                          const std::filesystem::path& dataFolder);

// The temporary name of an output named `name`: ".NAME.xxxxxxxx.sortie.tmp",
// NAME cut (at a character's start) so the whole is at most 255 bytes.
std::string outputTemporaryNameFor(std::string_view name);

// True for a name outputTemporaryNameFor gives.
bool isOutputTemporaryName(std::string_view name);

// Removes from `folder` each output temporary that a killed run left: a
// regular file of the running user's, with one link, that no running program
// holds locked. A temporary with more links is left where it is (it is also
// some other file): its names are returned, for the caller to tell. Never
// throws.
std::vector<std::string> removeStaleOutputTemporaries(const std::filesystem::path& folder) noexcept;

// The one French line telling that `name` was left: "fichier temporaire à
// plusieurs liens laissé tel quel : NAME".
std::string leftTemporaryText(const std::string& name);

class FinishedFile {
 public:
  FinishedFile() = default;
  FinishedFile(const FinishedFile&) = delete;
  FinishedFile& operator=(const FinishedFile&) = delete;
  ~FinishedFile() { abandon(); }  // an output not finished leaves no file

  // Begins the file that is to replace (or create) `target`, links followed
  // where they are trusted. Throws OutputRefused as outputRefusal says, and
  // RunTimeError naming `place` for the system's refusal (PathNotFound for a
  // missing folder, AccessDenied...). First removes what killed runs left in
  // that folder (leftTemporaries() then names what was left).
  void open(const std::filesystem::path& target, const std::filesystem::path& dataFolder,
            const std::string& place);

  // Begins a file that takes a fresh name in `folder` at the end
  // (finishUnderNewName); `firstName` names its temporary. Throws as open.
  void openInFolder(const std::filesystem::path& folder, std::string_view firstName,
                    const std::string& place);

  // The temporary's name, for a library that writes a file by its name.
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::vector<std::string>& leftTemporaries() const { return left_; }

  // Appends `bytes`, whole. Throws RunTimeError (DiskFull...) naming the place.
  void write(std::string_view bytes);

  // Flushes the file and renames it over the target (checked once more: the
  // refusals of open hold at this moment too), then flushes the folder.
  // Throws; the target is then as it was and the temporary gone.
  void finish();

  // Flushes the file and gives it the name `name` of the folder of
  // openInFolder, only if no file has it: false when the name is taken (try
  // another). Throws for another failure, the temporary then gone.
  bool finishUnderNewName(std::string_view name);

  // Removes the temporary. Never throws.
  void abandon() noexcept;

 private:
  void create(const std::filesystem::path& folder, std::string_view name, mode_t permissions);
  void flushOnce();
  void placed() noexcept;
  [[noreturn]] void fail(int error);

  std::string place_;
  std::filesystem::path dataFolder_;
  std::filesystem::path target_;  // links followed
  std::filesystem::path temporary_;
  std::vector<std::string> left_;
  int descriptor_ = -1;  // written to; closed once flushed
  int lockHolder_ = -1;  // the same opening, holding the lock until the file is placed
  bool flushed_ = false;
};

}  // namespace console
