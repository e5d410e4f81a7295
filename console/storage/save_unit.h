// A save of several data files as one unit: after a failure or a kill at any
// moment, either every file of the unit holds its new contents or every one
// its old contents, once the next start has run recoverInterruptedSaves.
//
// How it holds. Each file of the unit is first prepared as a save on its own
// would be: its complete new contents in a hidden temporary file beside it,
// flushed to disk and closed, the file itself untouched. When every file is
// prepared, commit writes an intent record, the hidden file
// ".sauvegarde-en-cours" in the data folder, listing each temporary file and
// the file it replaces; the record is built in a temporary file of its own,
// flushed and renamed into place, so it is either absent or complete. Its
// rename is the moment the unit is decided. Then every temporary file is
// renamed over its file, the folder is flushed and the record removed.
//   - A kill before the record is in place leaves only temporary files: the
//     next start removes them, and every file keeps its old contents.
//   - A kill after it leaves a complete record: the next start does the
//     renames still to do, and every file gets its new contents.
// An intent record that lists the renames to do was chosen over copies of
// the old files (to put back after a failure): it writes nothing more than
// the files themselves and the short record, and going forward needs only
// renames, which do not need free space.
//
// Appends. A file opened for Append that exists is not copied: only its new
// bytes are written, in place (console/storage/file_append.h), so that confirming an
// entry costs the same whatever the size of its month file.
//   1. Before any byte of such a file changes, the append record
//      ".ajout-en-cours" is written in the data folder, flushed, and the
//      folder flushed: for each file, its name, its length L, the offset D
//      where its data end (its first byte 26, or L), and its bytes from D to
//      L. A record cut short by a kill is no record, and no file has changed.
//   2. The new bytes, then the kept bytes from D on, are written at D (so an
//      entry added to a file ending with a byte 26 goes before that byte and
//      is read back, and only that tail is rewritten); the file's data are
//      flushed to disk (fdatasync).
//   3. The unit is decided: with files replaced whole too (the entry counter
//      with the capture's last entry), by the intent record's rename as
//      above, the record written after step 2; with appends alone, by the
//      removal of the append record (and a folder flush).
//   4. After the renames, the append record is removed, then the intent
//      record; while the append record stays, so does the intent record.
// A failure reported before the decision truncates every file back to L
// (its bytes from D put back), flushes it and removes the append record, so
// the file is byte for byte as it was; when even that fails, the record
// stays and the next start truncates back. At start (recoverInterruptedSaves):
// a complete intent record means the unit was decided, and its appends stand
// (the append record is removed); otherwise every file a complete append
// record lists is truncated back, so no tail that no decided unit covers,
// and so no partial line, ever survives a kill or a power cut.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/file_append.h"
#include "console/storage/record_file.h"
#include "datafiles/data_file_names.h"

namespace console {

// The intent record's name in the data folder.
inline constexpr const char* kIntentRecordName = datafiles::kIntentRecord;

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

  // Closes `file` (open for Output or Append) into the unit: its complete
  // new contents are written out, flushed to disk and closed in its
  // temporary file, and the file is closed (its number may be opened again),
  // but the file on disk keeps its old contents until commit. A file closed
  // into the unit again replaces its earlier new contents. A failure throws
  // as RecordFile::close does and abandons the whole unit first, so every
  // file of it keeps its old contents.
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
  // one. A failure before the unit is decided (the intent record cannot be
  // written, the first rename fails) throws the RunTimeError of the system's
  // refusal, naming the file concerned, and leaves every file as it was. A
  // rename failing after the first one succeeded cannot be taken back: the
  // renames left are tried once more, and when one still fails the error is
  // thrown with its place ending in ", achevée au prochain démarrage", since
  // the intent record stays and the next start finishes the unit. Once every
  // rename is done nothing fails (a failing folder flush or removal of the
  // record only leaves the next start a record to clear). Needs a unit
  // neither committed nor abandoned (std::logic_error otherwise).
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

// What recoverInterruptedSaves found that the user must hear of.
struct RecoveryReport {
  // Why an intent record could not be followed ("" when there was none, or
  // it was followed), and the dated name it was set aside under (nullopt
  // when the folder refused that rename: it then stays, followed by no start).
  std::string setAsideCause;
  std::optional<std::string> setAsideName;
  // The same for an append record that did not fit the files it names.
  std::string appendSetAsideCause;
  std::optional<std::string> appendSetAsideName;
};

// The start-up step of both programs, to run under the folder's lock
// (DataFolderLock) before anything in `folder` is read.
//
// An intent record is followed only inside the folder: it must be the
// running user's own regular file with one link, complete, and every rename
// it lists must be of a plain name of the folder (no "/", no "..", no link
// followed) whose target is a data file of the program's list (or a backup
// folder not there yet) and whose temporary, named as the temporary of that
// target, is a regular file (a folder for a backup) of the running user's
// with no other link. Such a record is finished under the read-only rule of
// the saves: the renames still to do are done, the folder flushed, the
// record removed. Any other record is followed in nothing: it is renamed to
// "sauvegarde-en-cours-ecartee-AAAAMMJJ-HHMMSS" and the report says why.
//
// Then every stale temporary file of the program's own (staleTemporaryFiles)
// and every backup working folder is removed, which undoes a unit
// interrupted before it was decided and clears what single saves left.
// Afterwards every file of every unit holds all old or all new contents.
// Throws RunTimeError (naming the file) only when a followed record's
// renames cannot be done (AccessDenied in a read-only folder, root's run
// included), since the files of that unit are then mixed and the program
// must not read them; the record then stays for a later start. A temporary
// file that cannot be removed is left, silently: it hides nothing.
RecoveryReport recoverInterruptedSaves(const std::filesystem::path& folder);

// True when `folder` holds an intent record, complete or not (a regular file
// named kIntentRecordName, as recoverInterruptedSaves would act on): the
// files of a unit may then be mixed until a start has run
// recoverInterruptedSaves. Reads nothing else and changes nothing.
bool interruptedSavePending(const std::filesystem::path& folder);

}  // namespace console
