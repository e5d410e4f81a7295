// A save of several files as one unit: committed whole, failed whole, and
// after a kill at every system call of the save, put back whole by the next
// start (all old or all new, no temporary file, no intent record).
#include "console/storage/save_unit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/storage/record_file.h"
#include "console/storage/system_calls.h"
#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;

const std::array<std::string, 3> kNames = {"empr1.dat", "empr2.dat", "empr3.dat"};
const std::array<std::string, 3> kOld = {" 0 \r\nDupont\r\n", "E-1\r\n 1000 \r\n", " 12 \r\n"};
const std::array<std::string, 3> kNew = {" 0 \r\nMartin\r\n", "E-2\r\n 2500 \r\n", " 4 \r\n"};

std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

const std::set<std::string> kOnlyTheFiles(kNames.begin(), kNames.end());

class SaveUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kNames.size(); ++i) dir.write(kNames[i], kOld[i]);
  }
  void TearDown() override { clearFileFailure(); }

  // "old", "new", or "mixed" with the contents, for the three files.
  std::string state() const {
    bool allOld = true;
    bool allNew = true;
    std::string contents;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      std::string bytes = dir.read(kNames[i]);
      allOld = allOld && bytes == kOld[i];
      allNew = allNew && bytes == kNew[i];
      contents += kNames[i] + "=" + bytes + ";";
    }
    return allOld ? "old" : allNew ? "new" : "mixed: " + contents;
  }

  // The save of the three new contents as one unit.
  static void saveThree(RecordFiles& files) {
    SaveUnit unit(files);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      RecordFile& file = files.open(1, kNames[i], FileMode::Output);
      file.writeItem(kNew[i]);
      unit.closeInto(file);
      EXPECT_FALSE(file.isOpen());
    }
    unit.commit();
  }

  testing_support::TempDir dir;
};

TEST_F(SaveUnitTest, ACommittedUnitHoldsEveryNewContentsAndLeavesNothingElse) {
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    RecordFile& file = files.open(1, kNames[i], FileMode::Output);
    file.writeItem(kNew[i]);
    unit.closeInto(file);
    EXPECT_EQ(state(), "old") << "nothing is in place before the commit";
  }
  EXPECT_EQ(unit.fileNames(), std::vector<std::string>(kNames.begin(), kNames.end()));
  unit.commit();
  EXPECT_EQ(state(), "new");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

TEST_F(SaveUnitTest, AnAppendTakesPartAndAFileClosedTwiceKeepsItsLastContents) {
  dir.write("cb5.dat", "\"1\",\"a\"\r\n");
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  RecordFile& entries = files.open(1, "cb5.dat", FileMode::Append);
  entries.writeQuoted({std::string("2"), std::string("b")});
  unit.closeInto(entries);
  for (const char* contents : {"premier", "second"}) {
    RecordFile& counter = files.open(1, "compteur.dat", FileMode::Output);
    counter.writeItem(std::string_view(contents));
    unit.closeInto(counter);
  }
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"a\"\r\n");
  // The file appended to is one of the unit's files, the file closed twice
  // one name.
  const std::vector<std::string> names = unit.fileNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"cb5.dat", "compteur.dat"}));
  EXPECT_EQ(names.size(), 2u);
  unit.commit();
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"a\"\r\n\"2\",\"b\"\r\n");
  EXPECT_EQ(dir.read("compteur.dat"), "second");
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"cb5.dat", "compteur.dat", "empr1.dat",
                                                          "empr2.dat", "empr3.dat"}));
}

// The counter already there is rewritten in place beside the entry: it is
// one of the unit's files as much as the month it goes with.
TEST_F(SaveUnitTest, ACounterRewrittenInPlaceIsOneOfTheUnitsFiles) {
  dir.write("cb5.dat", "\"1\",\"a\"\r\n");
  dir.write("compteur.dat", " 1 \r\n");
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  RecordFile& entries = files.open(1, "cb5.dat", FileMode::Append);
  entries.writeQuoted({std::string("2"), std::string("b")});
  unit.closeInto(entries);
  RecordFile& counter = files.open(1, "compteur.dat", FileMode::Output);
  counter.writeItem(std::string_view(" 2 "));
  unit.closeInto(counter);
  const std::vector<std::string> names = unit.fileNames();
  EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
            (std::multiset<std::string>{"cb5.dat", "compteur.dat"}));
  unit.commit();
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"a\"\r\n\"2\",\"b\"\r\n");
  EXPECT_EQ(dir.read("compteur.dat"), " 2 ");
}

// A counter rewritten in place twice in one unit is one file of it, and
// the unit puts its last contents.
TEST_F(SaveUnitTest, ACounterRewrittenInPlaceTwiceKeepsItsLastContents) {
  dir.write("cb5.dat", "\"1\",\"a\"\r\n");
  dir.write("compteur.dat", " 1 \r\n");
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  RecordFile& entries = files.open(1, "cb5.dat", FileMode::Append);
  entries.writeQuoted({std::string("2"), std::string("b")});
  unit.closeInto(entries);
  for (const char* contents : {" 2 ", " 3 "}) {
    RecordFile& counter = files.open(1, "compteur.dat", FileMode::Output);
    counter.writeItem(std::string_view(contents));
    unit.closeInto(counter);
  }
  EXPECT_EQ(dir.read("compteur.dat"), " 1 \r\n");
  const std::vector<std::string> names = unit.fileNames();
  EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
            (std::multiset<std::string>{"cb5.dat", "compteur.dat"}));
  unit.commit();
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"a\"\r\n\"2\",\"b\"\r\n");
  EXPECT_EQ(dir.read("compteur.dat"), " 3 ");
}

// An entry whose temporary or target is outside the unit's folder is a
// caller's fault: a commit through the record (here with a data file
// beside it) refuses it before it writes or renames anything, as the
// record names plain names of that folder only.
TEST_F(SaveUnitTest, APreparedEntryOutsideTheFolderIsRefusedBeforeAnythingChanges) {
  testing_support::TempDir elsewhere;
  const struct {
    const char* what;
    bool temporaryOutside;
    bool targetOutside;
  } cases[] = {
      {"temporary elsewhere", true, false},
      {"target elsewhere", false, true},
      {"both elsewhere", true, true},
  };
  for (const auto& c : cases) {
    const fs::path temporaryFolder = c.temporaryOutside ? elsewhere.path() : dir.path();
    const fs::path targetFolder = c.targetOutside ? elsewhere.path() : dir.path();
    const fs::path temporary = temporaryFolder / ".copies.00000000.tmp";
    ::close(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    RecordFiles files(dir.path());
    SaveUnit unit(files);
    RecordFile& file = files.open(1, kNames[0], FileMode::Output);
    file.writeItem(kNew[0]);
    unit.closeInto(file);
    unit.addPrepared(temporary, targetFolder / "copies", "copies");
    EXPECT_THROW(unit.commit(), std::logic_error) << c.what;
    EXPECT_FALSE(fs::exists(targetFolder / "copies")) << c.what;
    EXPECT_EQ(state(), "old") << c.what;
    fs::remove(temporary);
  }
}

// A unit into which nothing was closed (a save with nothing to write)
// commits as nothing: no record is written, no file touched.
TEST_F(SaveUnitTest, AUnitWithNothingInItCommitsAndWritesNothing) {
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  EXPECT_TRUE(unit.fileNames().empty());
  EXPECT_NO_THROW(unit.commit());
  EXPECT_EQ(state(), "old");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

TEST_F(SaveUnitTest, AUnitNotCommittedChangesNothing) {
  RecordFiles files(dir.path());
  {
    SaveUnit unit(files);
    for (std::size_t i = 0; i < 2; ++i) {
      RecordFile& file = files.open(1, kNames[i], FileMode::Output);
      file.writeItem(kNew[i]);
      unit.closeInto(file);
    }
  }
  EXPECT_EQ(state(), "old");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

// Every failure before the unit is decided, or of its first rename, is
// reported and changes no file; later renames are tried again, and failures
// after the last rename are no failures of the save.
TEST_F(SaveUnitTest, AFailureAtAnyCallIsReportedOnlyWhenItChangedNothing) {
  struct Case {
    FileCall call;
    int occurrence;  // counted from the start of the save
    int error;
    bool reported;
    const char* files;
  };
  // The save's calls: three files prepared (write, fsync, close each), a
  // folder flush (their names made durable before the record's), then the
  // intent record (write, fsync, close, rename, folder flush), the three
  // renames, the folder flush after them, the one after the record's removal.
  const std::vector<Case> cases = {
      {FileCall::Write, 1, ENOSPC, true, "old"},
      {FileCall::Write, 3, EIO, true, "old"},
      {FileCall::FileFlush, 2, EIO, true, "old"},
      {FileCall::Close, 3, EIO, true, "old"},
      {FileCall::Write, 4, ENOSPC, true, "old"},
      {FileCall::FileFlush, 4, EIO, true, "old"},
      {FileCall::Close, 4, EDQUOT, true, "old"},
      {FileCall::Rename, 1, EIO, true, "old"},
      {FileCall::FolderFlush, 1, EIO, true, "old"},
      {FileCall::FolderFlush, 2, EIO, true, "old"},
      {FileCall::Rename, 2, ENOSPC, true, "old"},
      {FileCall::Rename, 3, EIO, false, "new"},
      {FileCall::Rename, 4, EIO, false, "new"},
      {FileCall::FolderFlush, 3, EIO, false, "new"},
      {FileCall::FolderFlush, 4, EIO, false, "new"},
      // The record's temporary is opened through the same layer: refused,
      // it fails the save; interrupted by a signal, it is opened again.
      {FileCall::Open, 4, EMFILE, true, "old"},
      {FileCall::Open, 4, EINTR, false, "new"},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < kNames.size(); ++i) dir.write(kNames[i], kOld[i]);
    std::string what = "call " + std::to_string(static_cast<int>(c.call)) + " #" +
                       std::to_string(c.occurrence) + " failing with " + std::strerror(c.error);
    const int descriptors = testing_support::openDescriptorCount();
    RecordFiles files(dir.path());
    injectFileFailure(c.call, c.occurrence, c.error);
    bool reported = false;
    try {
      saveThree(files);
    } catch (const RunTimeError& e) {
      reported = true;
      EXPECT_EQ(e.code, codeForSystemError(c.error)) << what;
    }
    clearFileFailure();
    EXPECT_EQ(reported, c.reported) << what;
    EXPECT_EQ(state(), c.files) << what;
    EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles) << what;
    EXPECT_EQ(testing_support::openDescriptorCount(), descriptors) << what << ": a descriptor kept";
  }
}

// The table's open while it lives: every name tried for the intent record's
// temporary file is taken (EEXIST), and counted; any other open reaches the
// system.
class IntentRecordNamesTaken {
 public:
  IntentRecordNamesTaken() : before_(systemCalls()) {
    original() = before_;
    asked() = 0;
    systemCalls().open = &refuse;
  }
  ~IntentRecordNamesTaken() { systemCalls() = before_; }
  IntentRecordNamesTaken(const IntentRecordNamesTaken&) = delete;
  IntentRecordNamesTaken& operator=(const IntentRecordNamesTaken&) = delete;

  static int& asked() {
    static int count = 0;
    return count;
  }

 private:
  static SystemCalls& original() {
    static SystemCalls calls{};
    return calls;
  }
  static int refuse(const char* path, int flags, mode_t permissions) {
    if (fs::path(path).filename().string().find(".sauvegarde-en-cours.") == std::string::npos)
      return original().open(path, flags, permissions);
    // A search for a free name that never ends stops here, failing
    // otherwise, rather than hang the test.
    errno = ++asked() > 1000 ? ENOSPC : EEXIST;
    return -1;
  }

  SystemCalls before_;
};

// A taken name for the intent record's temporary file is tried again with a
// fresh one, but not for ever: after the first name and 100 more the save
// fails, saying the name is taken (an access error), and every file keeps
// its old contents with nothing left beside them.
TEST_F(SaveUnitTest, TheIntentRecordsNameIsSoughtAHundredTimesMoreThenTheSaveFails) {
  RecordFiles files(dir.path());
  std::optional<RunTimeError> failure;
  int asked = 0;
  {
    IntentRecordNamesTaken taken;
    try {
      saveThree(files);
    } catch (const RunTimeError& e) {
      failure = e;
    }
    asked = IntentRecordNamesTaken::asked();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(asked, 101);
  EXPECT_EQ(failure->code, ErrorCode::FileAccessError);
  EXPECT_EQ(failure->place, kNames[0]);
  EXPECT_EQ(state(), "old");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

// A rename that keeps failing after the first one succeeded: the save says
// the next start finishes it, which that start does once the cause is gone.
TEST_F(SaveUnitTest, ARenameThatKeepsFailingIsFinishedByTheNextStart) {
  RecordFiles files(dir.path());
  SaveUnit unit(files);
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    RecordFile& file = files.open(1, kNames[i], FileMode::Output);
    file.writeItem(kNew[i]);
    unit.closeInto(file);
  }
  // A folder in the third file's place cannot be renamed over.
  fs::remove(dir.path() / kNames[2]);
  fs::create_directory(dir.path() / kNames[2]);
  dir.write(kNames[2] + "/inside", "x");
  try {
    unit.commit();
    ADD_FAILURE() << "the failing rename was not reported";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.place, "empr3.dat, achevée au prochain démarrage");
  }
  EXPECT_TRUE(dir.exists(kIntentRecordName));
  EXPECT_THROW(recoverInterruptedSaves(dir.path()), RunTimeError) << "still a folder there";
  EXPECT_TRUE(dir.exists(kIntentRecordName)) << "kept for a later start";

  fs::remove_all(dir.path() / kNames[2]);
  recoverInterruptedSaves(dir.path());
  EXPECT_EQ(state(), "new");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

// A kill at each system call of the save, in a child process, then the next
// start's recovery: never a mixed save, never a leftover.
TEST_F(SaveUnitTest, AKillAtAnyCallOfTheSaveIsPutRightByTheNextStart) {
  const FileCall calls[] = {FileCall::Write, FileCall::FileFlush, FileCall::Close, FileCall::Rename,
                            FileCall::FolderFlush};
  std::map<std::string, int> outcomes;
  int kills = 0;
  for (FileCall call : calls) {
    for (int occurrence = 1;; ++occurrence) {
      for (std::size_t i = 0; i < kNames.size(); ++i) dir.write(kNames[i], kOld[i]);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        RecordFiles files(dir.path());
        injectFileFailure(call, occurrence, kKillAtCall);
        try {
          saveThree(files);
        } catch (...) {
          ::_exit(2);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      std::string what = "kill at call " + std::to_string(static_cast<int>(call)) + " #" +
                         std::to_string(occurrence);
      if (!killed) {
        // The save ran to its end before this occurrence came.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
        EXPECT_EQ(state(), "new") << what;
        break;
      }
      ++kills;
      recoverInterruptedSaves(dir.path());
      std::string after = state();
      ++outcomes[after];
      EXPECT_NE(after.substr(0, 5), "mixed") << what << ": " << after;
      EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles) << what;
    }
  }
  // Four writes, four file flushes, four closes, four renames, three folder flushes.
  EXPECT_GE(kills, 19);
  EXPECT_GT(outcomes["old"], 0) << "kills before the record undo the save";
  EXPECT_GT(outcomes["new"], 0) << "kills after the record finish it";
}

// The temporary files named after a name of the folder, whatever it is.
std::vector<std::string> temporariesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") found.push_back(name);
  }
  return found;
}

// A data file that is a link into another folder: a kill at each call of
// its save, alone or in a unit, then a start. No temporary is left anywhere
// (the save's temporary is in the data folder, where the start looks), the
// files are all old or all new, and nothing else of the other folder moves.
TEST_F(SaveUnitTest, AKillInASaveThroughALinkIntoAnotherFolderLeavesNoTemporaryAnywhere) {
  testing_support::TempDir elsewhere;
  const FileCall calls[] = {FileCall::Open,  FileCall::Write,  FileCall::FileFlush,
                            FileCall::Close, FileCall::Rename, FileCall::FolderFlush};
  int kills = 0;
  for (bool unit : {false, true}) {
    for (FileCall call : calls) {
      for (int occurrence = 1;; ++occurrence) {
        for (std::size_t i = 0; i < kNames.size(); ++i) dir.write(kNames[i], kOld[i]);
        fs::remove(dir.path() / kNames[1]);
        elsewhere.write(kNames[1], kOld[1]);
        elsewhere.write("autre.txt", "sentinelle");
        fs::create_symlink(elsewhere.path() / kNames[1], dir.path() / kNames[1]);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          RecordFiles files(dir.path());
          injectFileFailure(call, occurrence, kKillAtCall);
          try {
            if (unit) {
              saveThree(files);
            } else {
              files.open(1, kNames[1], FileMode::Output).writeItem(kNew[1]);
              files.close(1);
            }
          } catch (...) {
            ::_exit(2);
          }
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string what = std::string(unit ? "unit" : "single") + ", kill at call " +
                                 std::to_string(static_cast<int>(call)) + " #" +
                                 std::to_string(occurrence);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (killed) ++kills;
        recoverInterruptedSaves(dir.path());
        EXPECT_TRUE(temporariesIn(dir.path()).empty()) << what;
        EXPECT_TRUE(temporariesIn(elsewhere.path()).empty()) << what;
        EXPECT_EQ(elsewhere.read("autre.txt"), "sentinelle") << what;
        if (unit) {
          EXPECT_NE(state().substr(0, 5), "mixed") << what << ": " << state();
        } else {
          const std::string bytes = dir.read(kNames[1]);
          EXPECT_TRUE(bytes == kOld[1] || bytes == kNew[1]) << what << ": " << bytes;
        }
        if (!killed) break;
      }
    }
  }
  EXPECT_GT(kills, 10);
}

TEST_F(SaveUnitTest, TheNextStartFinishesARecordWhoseRenamesWereHalfDone) {
  // The moment after the record and one rename, as a kill leaves it.
  RecordFiles files(dir.path());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    injectFileFailure(FileCall::Rename, 3, kKillAtCall);  // record, first file, then kill
    saveThree(files);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(dir.exists(kIntentRecordName));
  EXPECT_EQ(dir.read(kNames[0]), kNew[0]);
  EXPECT_EQ(dir.read(kNames[1]), kOld[1]) << "mixed until the next start";
  recoverInterruptedSaves(dir.path());
  EXPECT_EQ(state(), "new");
  EXPECT_EQ(entriesOf(dir.path()), kOnlyTheFiles);
}

TEST_F(SaveUnitTest, ADamagedRecordDecidesNothingAndGoesWithTheTemporaryFiles) {
  for (const std::string& bytes :
       {std::string(""), std::string("TRESOVIA sauvegarde 1\n"),
        std::string("TRESOVIA sauvegarde 1\n17:.empr1.dat.abcdefgh.tmp 9:empr1.dat\n"),
        std::string("autre chose\nfin\n"),
        std::string("TRESOVIA sauvegarde 1\n99:.empr1.dat.abcdefgh.tmp 9:empr1.dat\nfin\n"),
        // The two names joined by another byte than one blank, or the line
        // ending after the first name.
        std::string("TRESOVIA sauvegarde 1\n23:.empr1.dat.abcdefgh.tmp_9:empr1.dat\nfin\n"),
        std::string("TRESOVIA sauvegarde 1\n23:.empr1.dat.abcdefgh.tmp\nfin\n"),
        std::string("TRESOVIA sauvegarde 1\n23:.empr1.dat.abcdefgh.tmp  9:empr1.dat\nfin\n"),
        // Planted renames of files that are no temporary file of their target.
        std::string("TRESOVIA sauvegarde 1\n23:.empr1.dat.abcdefgh.tmp 9:empr2.dat\nfin\n"),
        std::string("TRESOVIA sauvegarde 1\n9:empr2.dat 9:empr1.dat\nfin\n"),
        std::string(
            "TRESOVIA sauvegarde 1\n26:../.empr1.dat.abcdefgh.tmp 12:../empr1.dat\nfin\n")}) {
    dir.write(kIntentRecordName, bytes);
    dir.write(".empr1.dat.abcdefgh.tmp", "autre");
    const RecoveryReport report = recoverInterruptedSaves(dir.path());
    EXPECT_EQ(state(), "old") << bytes;
    // Set aside under a dated name, for the user to look at; the files and
    // the program's own temporary are dealt with as after any kill.
    EXPECT_FALSE(report.setAsideCause.empty()) << bytes;
    ASSERT_TRUE(report.setAsideName) << bytes;
    EXPECT_EQ(report.setAsideName->rfind("sauvegarde-en-cours-ecartee-", 0), 0u);
    EXPECT_EQ(dir.read(*report.setAsideName), bytes);
    std::set<std::string> expected = kOnlyTheFiles;
    expected.insert(*report.setAsideName);
    EXPECT_EQ(entriesOf(dir.path()), expected) << bytes;
    fs::remove(dir.path() / *report.setAsideName);
  }
}

TEST_F(SaveUnitTest, TheNextStartRemovesStaleTemporaryFilesAndKeepsOtherHiddenFiles) {
  dir.write(".empr2.dat.k3j9x0qa.tmp", "moitié");
  dir.write(".profile", "garde");
  recoverInterruptedSaves(dir.path());
  std::set<std::string> expected = kOnlyTheFiles;
  expected.insert(".profile");
  EXPECT_EQ(entriesOf(dir.path()), expected);
  EXPECT_EQ(state(), "old");
}

}  // namespace
}  // namespace console
