// A save of several data files as one unit: after a failure, a kill or a
// power cut at any moment, either every file of the unit holds its new
// contents or every one its old contents, once the next start has run
// recoverInterruptedSaves (console/storage/save_recovery.h). Files replaced
// whole go through temporary files renamed under an intent record
// (console/storage/intent_record.h); appends and small rewrites go in place
// under the append record (console/storage/file_append.h). The protocol,
// its records and its order of writes and flushes: docs/save-protocol.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/file_append.h"
#include "console/storage/intent_record.h"
#include "console/storage/record_file.h"
#include "console/storage/save_recovery.h"  // IWYU pragma: export

namespace console {

// What a place of a failure after the unit was decided ends with: the unit is
// then finished by the next start, not lost.
inline constexpr const char* kFinishedAtNextStart = "achevée au prochain démarrage";

class SaveUnit {
 public:
  // Begins a unit over files opened from `files`, whose directory holds the
  // intent record. Nothing is written yet.
  explicit SaveUnit(RecordFiles& files);
  SaveUnit(const SaveUnit&) = delete;
  SaveUnit& operator=(const SaveUnit&) = delete;
  // A unit that was not committed is abandoned: every file keeps its old
  // contents.
  ~SaveUnit();

  // Closes `file` (open for Output or Append) into the unit: its new
  // contents are taken (an append's bytes; a small file's bytes, for a
  // rewrite in place; otherwise written out, flushed and closed in its
  // temporary file), and the file is closed (its number may be opened
  // again), but the file on disk keeps its old contents until commit. A
  // file closed into the unit again replaces its earlier new contents. A
  // failure throws as RecordFile::close does and abandons the whole unit
  // first, so every file of it keeps its old contents.
  void closeInto(RecordFile& file);

  // Adds to the unit an entry its caller has made complete and flushed
  // itself (a folder of copies, say): `temporary`, named as a save names the
  // temporary file of `target` (".NAME.xxxxxxxx.tmp" beside it), is renamed
  // over `target` by commit, with the unit's files, and by the next start
  // when the unit was decided. `name` names it in reports. Abandoning the
  // unit does not remove it: the caller does.
  void addPrepared(const std::filesystem::path& temporary, const std::filesystem::path& target,
                   std::string name);

  // Puts the new contents of every file closed into the unit in place, as
  // one: in place when the unit appends and renames nothing, else through
  // the intent record. A failure before the unit is decided throws the
  // RunTimeError of the system's refusal, naming the file concerned, and
  // leaves every file as it was. A failure after it (a rename, or a rewrite
  // once every append is whole) is tried once more, then thrown with its
  // place ending in ", achevée au prochain démarrage": the next start
  // finishes the unit. Needs a unit neither committed nor abandoned
  // (std::logic_error otherwise).
  void commit();

  // Removes the temporary files of the unit; every file keeps its old
  // contents. Nothing happens after a commit. Never throws.
  void abandon() noexcept;

  // True once commit has put a first file in place: from then on the unit
  // can only go forward, and is finished by the next start if not now.
  bool decided() const { return decided_; }

  // The names (as opened) of the files closed into the unit so far.
  std::vector<std::string> fileNames() const;

 private:
  struct Prepared {
    std::filesystem::path temporary;  // in the data folder
    std::filesystem::path target;     // what `given` names, links followed
    std::filesystem::path given;      // the name in the data folder
    std::string name;
  };
  std::optional<RewrittenFile> rewriteOf(RecordFile& file);
  void prepareRewrites();
  void commitInPlaceUnit();
  std::string recordText() const;
  void writeIntentRecord();
  // The steps of commit, in their order.
  void commitAppendsAlone();
  void writeAppendsUndecided();
  void writeIntentRecordOrUndo();
  void putFirstFileInPlace();
  void finishRenames();
  // The folders, other than the data folder, that the renames change.
  std::vector<std::filesystem::path> otherFolders() const;
  void removeTemporaries() noexcept;

  RecordFiles& files_;
  std::vector<Prepared> prepared_;
  std::vector<AppendedFile> appends_;
  std::vector<RewrittenFile> rewrites_;
  bool finished_ = false;
  bool decided_ = false;
};

}  // namespace console
