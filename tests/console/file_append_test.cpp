// Entries appended in place: only the new bytes reach the file, a failure of
// any call leaves the file as it was, a kill at any call leaves (once the
// next start has recovered) the old file or the old file and the whole new
// entries, with the entry counter of the same unit; and the append record
// read back strictly at start.
#include "console/storage/file_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/record_file.h"
#include "console/storage/save_unit.h"
#include "console/text/run_time_error.h"
#include "tests/console/record_file_fixture.h"
#include "tests/support/file_fault_seam.h"

namespace console {
namespace {

class FileAppendTest : public RecordFileTest {
 protected:
  void TearDown() override {
    clearFileFailure();
    RecordFileTest::TearDown();
  }
};

const std::string kOld = "\"1\",\"Loyer\",\"\",\"450\",\"d\",\"02/05\"\r\n";
const std::string kEntry = "\"2\",\"Vente\",\"\",\"1000\",\"r\",\"03/05\"\r\n";

void writeEntry(RecordFile& file) {
  file.writeQuoted({std::string("2"), std::string("Vente"), std::string(""), std::string("1000"),
                    std::string("r"), std::string("03/05")});
}

ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(FileAppendTest, WritesTheEntryInPlaceAfterTheOldBytes) {
  plant(directory_ / "cb5.dat", kOld);
  ::chmod((directory_ / "cb5.dat").c_str(), 0640);
  const ino_t before = inodeOf(directory_ / "cb5.dat");
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
  EXPECT_TRUE(file.appendsInPlace());
  writeEntry(file);
  file.close();
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
  // The same file, not a replacement: nothing but the entry was written.
  EXPECT_EQ(inodeOf(directory_ / "cb5.dat"), before);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

// Only the tail from the first byte 26 on is rewritten, after the entry, so
// the entry is read back and the old bytes after the byte stay.
TEST_F(FileAppendTest, AnEntryGoesBeforeTheFirstByte26) {
  const std::string tail =
      "\x1a"
      "apres\r\n\x1a";
  plant(directory_ / "cb6.dat", kOld + tail);
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "cb6.dat", FileMode::Append);
  writeEntry(file);
  file.close();
  EXPECT_EQ(slurp(directory_ / "cb6.dat"), kOld + kEntry + tail);
  RecordFile& read = files.open(1, "cb6.dat", FileMode::Input);
  std::string field;
  for (int i = 0; i < 12; ++i) read.readItem(field);
  EXPECT_EQ(field, "03/05");
  EXPECT_TRUE(read.atEnd());
}

struct StruckCall {
  FileCall call;
  const char* name;
};
const std::vector<StruckCall> kStruckCalls = {
    {FileCall::Open, "open"},   {FileCall::Write, "write"},         {FileCall::FileFlush, "fsync"},
    {FileCall::Close, "close"}, {FileCall::FolderFlush, "dirsync"},
};

// Each call of the append, struck in turn with ENOSPC and EIO: a reported
// failure leaves the file byte for byte as it was and no record; a save that
// goes through has the whole entry. Alone and in a unit with the counter.
TEST_F(FileAppendTest, AStruckCallLeavesTheFileAsItWasOrTheEntryWhole) {
  for (bool inUnit : {false, true}) {
    for (const StruckCall& c : kStruckCalls) {
      for (int error : {ENOSPC, EIO}) {
        int failures = 0;
        for (int occurrence = 1; occurrence <= 8; ++occurrence) {
          std::string what = std::string(inUnit ? "unit, " : "alone, ") + c.name + " #" +
                             std::to_string(occurrence) + " errno " + std::to_string(error);
          plant(directory_ / "cb5.dat", kOld + "\x1a");
          plant(directory_ / "compteur.dat", " 7  1 \r\n");
          RecordFiles files(directory_);
          injectFileFailure(c.call, occurrence, error);
          auto failure = failureOf([&] {
            SaveUnit unit(files);
            if (inUnit) {
              RecordFile& counter = files.open(2, "compteur.dat", FileMode::Output);
              counter.writeItem(8);
              counter.endLine();
              unit.closeInto(counter);
            }
            RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
            writeEntry(file);
            if (inUnit) {
              unit.closeInto(file);
              unit.commit();
            } else {
              file.close();
            }
          });
          clearFileFailure();
          if (failure) {
            ++failures;
            EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + "\x1a") << what;
            EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 7  1 \r\n") << what;
          } else {
            EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + "\x1a") << what;
            EXPECT_EQ(slurp(directory_ / "compteur.dat"), inUnit ? " 8 \r\n" : " 7  1 \r\n")
                << what;
          }
          EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"}))
              << what;
          EXPECT_FALSE(interruptedSavePending(directory_)) << what;
        }
        EXPECT_GT(failures, 0) << c.name;
      }
    }
  }
}

// A unit's renames come after its appends: the rename of its record or of
// its first file refused, the unit is undone whole, the entry taken back out
// of the month file along with the counter's new contents.
TEST_F(FileAppendTest, ARefusedFirstRenameTakesTheUnitsEntryBack) {
  for (int occurrence : {1, 2}) {  // the intent record's rename, then the counter's
    const std::string what = "rename #" + std::to_string(occurrence);
    plant(directory_ / "cb5.dat", kOld + "\x1a");
    plant(directory_ / "compteur.dat", " 7  1 \r\n");
    RecordFiles files(directory_);
    injectFileFailure(FileCall::Rename, occurrence, EIO);
    auto failure = failureOf([&] {
      SaveUnit unit(files);
      RecordFile& counter = files.open(2, "compteur.dat", FileMode::Output);
      counter.writeItem(8);
      counter.endLine();
      unit.closeInto(counter);
      RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
      writeEntry(file);
      unit.closeInto(file);
      unit.commit();
    });
    clearFileFailure();
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->code, codeForSystemError(EIO)) << what;
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + "\x1a") << what;
    EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 7  1 \r\n") << what;
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"})) << what;
    EXPECT_FALSE(interruptedSavePending(directory_)) << what;
  }
}

// A kill at each call of the capture's end (the counter replaced, the entry
// appended, one unit), then the start's recovery: both old or both new, and
// the month file never with a part of the entry.
TEST_F(FileAppendTest, AKillAtAnyCallLeavesBothOldOrBothNew) {
  int killed = 0;
  for (const StruckCall& c : kStruckCalls) {
    for (int occurrence = 1; occurrence <= 8; ++occurrence) {
      std::string what = std::string(c.name) + " #" + std::to_string(occurrence);
      plant(directory_ / "cb5.dat", kOld);
      plant(directory_ / "compteur.dat", " 7  1 \r\n");
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        RecordFiles files(directory_);
        injectFileFailure(c.call, occurrence, kKillAtCall);
        SaveUnit unit(files);
        RecordFile& counter = files.open(2, "compteur.dat", FileMode::Output);
        counter.writeItem(8);
        counter.endLine();
        unit.closeInto(counter);
        RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
        writeEntry(file);
        unit.closeInto(file);
        unit.commit();
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      if (WIFSIGNALED(status)) ++killed;
      recoverInterruptedSaves(directory_);
      const std::string month = slurp(directory_ / "cb5.dat");
      const std::string counter = slurp(directory_ / "compteur.dat");
      const bool allOld = month == kOld && counter == " 7  1 \r\n";
      const bool allNew = month == kOld + kEntry && counter == " 8 \r\n";
      EXPECT_TRUE(allOld || allNew) << what << ": " << month << " / " << counter;
      if (!WIFSIGNALED(status)) {
        EXPECT_TRUE(allNew) << what;
      }
      EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"})) << what;
    }
  }
  EXPECT_GT(killed, 5);
}

// The start truncates away a tail that no decided unit covers, puts back what
// followed the byte 26, and leaves the appends of a decided unit.
TEST_F(FileAppendTest, TheStartTruncatesAnUncoveredTailBack) {
  const std::string record = std::string("TRESOVIA ajout 1\n7:cb5.dat ") +
                             std::to_string(kOld.size() + 1) + " " + std::to_string(kOld.size()) +
                             " 1:\x1a\nfin\n";
  // A kill in the middle of the entry.
  plant(directory_ / "cb5.dat", kOld + kEntry.substr(0, 11));
  plant(directory_ / kAppendRecordName, record);
  EXPECT_TRUE(interruptedSavePending(directory_));
  recoverInterruptedSaves(directory_);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + "\x1a");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));

  // The unit was decided (its intent record complete): the entry stands.
  plant(directory_ / "cb5.dat", kOld + kEntry + "\x1a");
  plant(directory_ / kAppendRecordName, record);
  plant(directory_ / ".compteur.dat.abcdefgh.tmp", " 8 \r\n");
  plant(directory_ / kIntentRecordName,
        "TRESOVIA sauvegarde 1\n26:.compteur.dat.abcdefgh.tmp 12:compteur.dat\nfin\n");
  recoverInterruptedSaves(directory_);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + "\x1a");
  EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 8 \r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"}));
}

// Bytes that are not a whole record of ours touch no file: cut short, a name
// outside the folder, lengths that do not agree.
TEST_F(FileAppendTest, ARecordNotWholeOrNotOursTouchesNoFile) {
  const std::string grown = kOld + kEntry;
  const std::vector<std::string> records = {
      "TRESOVIA ajout 1\n7:cb5.dat 38 38 0:\n",           // no end line
      "TRESOVIA ajout 1\n10:../cb5.dat 38 38 0:\nfin\n",  // outside the folder
      "TRESOVIA ajout 1\n7:cb5.txt 38 38 0:\nfin\n",      // no data file of the folder
      "TRESOVIA ajout 1\n7:cb5.dat 38 30 0:\nfin\n",      // tail length wrong
      "TRESOVIA ajout 1\n7:cb5.dat 38 39 1:x\nfin\n",     // end of data past the length
      "TRESOVIA ajout 2\n7:cb5.dat 38 38 0:\nfin\n",      // not our heading
      "TRESOVIA ajout 1\nfin\n",                          // lists nothing
  };
  for (const std::string& record : records) {
    plant(directory_ / "cb5.dat", grown);
    plant(directory_ / kAppendRecordName, record);
    recoverInterruptedSaves(directory_);
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), grown) << record;
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"})) << record;
  }
}

// errno still EINTR from an earlier interrupted call (a resize signal during
// a key wait leaves it so) says nothing of the reads that follow: the old
// file's data end is found and the start reads the append record to its end.
// Each step runs in a child that a watchdog ends, so a read looping on the
// stale errno fails the test instead of hanging it.
TEST_F(FileAppendTest, AnInterruptionLeftInErrnoByAnEarlierCallStopsNoRead) {
  const std::string tail =
      "\x1a"
      "apres";
  const std::string record = std::string("TRESOVIA ajout 1\n7:cb5.dat ") +
                             std::to_string(kOld.size() + tail.size()) + " " +
                             std::to_string(kOld.size()) + " 6:" + tail + "\nfin\n";
  struct Step {
    const char* what;
    bool (*run)(const fs::path& folder);
  };
  const Step steps[] = {
      {"measure",
       +[](const fs::path& folder) {
         errno = EINTR;
         std::optional<AppendedFile> file = measureForAppend(folder, "cb5.dat");
         return file && file->dataEnd == static_cast<off_t>(kOld.size() + kEntry.size());
       }},
      {"recover",
       +[](const fs::path& folder) {
         errno = EINTR;
         undoInterruptedAppends(folder);
         return true;
       }},
  };
  for (const Step& step : steps) {
    plant(directory_ / "cb5.dat", kOld + kEntry + tail);
    plant(directory_ / kAppendRecordName, record);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(10);
      bool done = false;
      try {
        done = step.run(directory_);
      } catch (...) {
      }
      ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << step.what << (WIFSIGNALED(status) ? ": the read never ended" : ": wrong data end");
  }
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + tail) << "the start truncated the entry back";
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

// A program started with standard input closed hands out descriptor 0 to
// the first file it opens, the append's record among them: a descriptor like
// any other, the entry goes in.
TEST_F(FileAppendTest, AnAppendGoesInWithStandardInputClosed) {
  plant(directory_ / "cb5.dat", kOld);
  RecordFiles files(directory_);
  const int kept = ::dup(0);
  ASSERT_GE(kept, 0);
  ::close(0);
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    file.close();
  });
  ::dup2(kept, 0);
  ::close(kept);
  EXPECT_FALSE(failure) << failure->what();
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

// Read-only places refuse an append at once, root too, and change nothing.
TEST_F(FileAppendTest, AReadOnlyFileOrFolderRefusesTheAppend) {
  plant(directory_ / "cb5.dat", kOld);
  ::chmod((directory_ / "cb5.dat").c_str(), 0444);
  RecordFiles files(directory_);
  auto failure = failureOf([&] { files.open(1, "cb5.dat", FileMode::Append); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::AccessDenied);
  ::chmod((directory_ / "cb5.dat").c_str(), 0644);
  ::chmod(directory_.c_str(), 0555);
  failure = failureOf([&] { files.open(1, "cb5.dat", FileMode::Append); });
  ::chmod(directory_.c_str(), 0755);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::AccessDenied);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

}  // namespace
}  // namespace console
