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
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/storage/append_recovery.h"
#include "console/storage/data_folder_lock.h"
#include "console/storage/data_folder_start.h"
#include "console/storage/record_file.h"
#include "console/storage/save_unit.h"
#include "console/storage/system_calls.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"
#include "tests/console/storage/record_file_fixture.h"
#include "tests/support/file_fault_seam.h"

namespace console {
namespace {

class FileAppendTest : public FaultedRecordFileTest {};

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
  // The record stays for the run's next save to write over; the next start,
  // finding the entry whole, removes it.
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{kAppendRecordName, "cb5.dat"}));
  EXPECT_FALSE(interruptedSavePending(directory_));
  recoverInterruptedSaves(directory_);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

// A folder in the record's place is no record to write over: the append is
// refused naming the record, the month file untouched.
TEST_F(FileAppendTest, AFolderInTheRecordsPlaceIsNamedAndTheMonthKept) {
  plant(directory_ / "cb5.dat", kOld);
  fs::create_directory(directory_ / kAppendRecordName);
  RecordFiles files(directory_);
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    file.close();
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->place, kAppendRecordName);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld);
  EXPECT_TRUE(fs::is_directory(directory_ / kAppendRecordName));
}

// The record kept for the run's saves goes when the run ends (its lock is
// released), once its files are settled, so that a finished program leaves
// nothing behind.
TEST_F(FileAppendTest, TheRunsEndRemovesItsSettledRecord) {
  plant(directory_ / "cb5.dat", kOld);
  {
    std::optional<DataFolderLock> first(std::in_place, directory_);
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    file.close();
    EXPECT_TRUE(fs::exists(directory_ / kAppendRecordName));
    // The lock moved on holds the run: its old self ending ends nothing.
    DataFolderLock second(std::move(*first));
    first.reset();
    EXPECT_TRUE(fs::exists(directory_ / kAppendRecordName));
  }
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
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
          // A failure once the entry is whole is finished by the next start.
          const bool finishedLater = failure && failure->place.ends_with(kFinishedAtNextStart);
          if (finishedLater) recoverInterruptedSaves(directory_);
          if (failure && !finishedLater) {
            ++failures;
            EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + "\x1a") << what;
            EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 7  1 \r\n") << what;
          } else {
            EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + "\x1a") << what;
            EXPECT_EQ(slurp(directory_ / "compteur.dat"), inUnit ? " 8 \r\n" : " 7  1 \r\n")
                << what;
          }
          std::set<std::string> expected{"cb5.dat", "compteur.dat"};
          // A save that went through keeps its record for the next one.
          if (!failure) expected.insert(kAppendRecordName);
          EXPECT_EQ(entriesOf(directory_), expected) << what;
          EXPECT_FALSE(interruptedSavePending(directory_)) << what;
          fs::remove(directory_ / kAppendRecordName);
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
    // A counter with a second name is replaced, not rewritten in place: the
    // unit renames it, under an intent record.
    fs::remove(directory_ / "compteur.lien");
    fs::create_hard_link(directory_ / "compteur.dat", directory_ / "compteur.lien");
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
    EXPECT_EQ(entriesOf(directory_),
              (std::set<std::string>{"cb5.dat", "compteur.dat", "compteur.lien"}))
        << what;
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

// FNV-1a, written here apart from the code under test: the hash the record
// keeps of a file's data before the append.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string counted(std::string_view bytes) {
  return std::to_string(bytes.size()) + ":" + std::string(bytes);
}

// What an append to a file measured as `data` then `tail` (its data end
// where the tail begins) writes in its record, for `newBytes`.
struct Measure {
  std::string name;
  std::string data;
  std::string tail;
  std::string newBytes;
};

// The record line of `measure`, for the file of `device` and `inode`.
std::string recordLineOf(const Measure& measure, std::uint64_t device, std::uint64_t inode) {
  const std::size_t length = measure.data.size() + measure.tail.size();
  return counted(measure.name) + " " + std::to_string(device) + " " + std::to_string(inode) + " " +
         std::to_string(length) + " " + std::to_string(measure.data.size()) + " " +
         std::to_string(fnv1a(measure.data)) + " " + std::to_string(measure.newBytes.size()) + " " +
         std::to_string(fnv1a(measure.newBytes)) + " " + counted(measure.tail) + "\n";
}

// A record of `lines`, whole: the heading, the lines, and the end line with
// the hash of all before it.
std::string wholeRecord(const std::string& lines) {
  const std::string body = "TRESOVIA ajout 2\n" + lines;
  return body + "fin " + std::to_string(fnv1a(body)) + "\n";
}

// The record of `measure` for the file now at `directory` / its name.
std::string boundRecord(const fs::path& directory, const Measure& measure) {
  struct stat status {};
  EXPECT_EQ(::lstat((directory / measure.name).c_str(), &status), 0);
  return wholeRecord(recordLineOf(measure, static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)));
}

// The start truncates away a tail that no decided unit covers, puts back what
// followed the byte 26, and leaves the appends of a decided unit.
TEST_F(FileAppendTest, TheStartTruncatesAnUncoveredTailBack) {
  const Measure measure{"cb5.dat", kOld, "\x1a", kEntry};
  // A kill in the middle of the entry.
  plant(directory_ / "cb5.dat", kOld + kEntry.substr(0, 11));
  plant(directory_ / kAppendRecordName, boundRecord(directory_, measure));
  EXPECT_TRUE(interruptedSavePending(directory_));
  EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, "");
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + "\x1a");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));

  // The unit was decided (its intent record complete): the entry stands.
  plant(directory_ / "cb5.dat", kOld + kEntry + "\x1a");
  plant(directory_ / kAppendRecordName, boundRecord(directory_, measure));
  plant(directory_ / ".compteur.dat.abcdefgh.tmp", " 8 \r\n");
  plant(directory_ / kIntentRecordName,
        "TRESOVIA sauvegarde 1\n26:.compteur.dat.abcdefgh.tmp 12:compteur.dat\nfin\n");
  recoverInterruptedSaves(directory_);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + "\x1a");
  EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 8 \r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"}));
}

// A file with a long tail after its byte 26 makes a long line of the
// record: twelve months with tails of 60,000 bytes some 720 KB, every data
// file with the longest tail kept (64 KiB) some 2.3 MB, the largest record a
// save can write. The start reads it whole and cuts every file back, as it
// does a record of one small line. Each file was killed with its entry and
// all but the last ten bytes of its tail written.
TEST_F(FileAppendTest, TheStartFollowsARecordOfManyFilesWithLongTails) {
  std::vector<std::string> months;
  for (int month = 1; month <= 12; ++month) months.push_back("cb" + std::to_string(month) + ".dat");
  const std::vector<std::string> everyFile(datafiles::kAllDataFiles.begin(),
                                           datafiles::kAllDataFiles.end());
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::size_t tailLength;
    std::size_t atLeast;  // bytes of the record
  };
  const Case cases[] = {
      {"twelve months", months, 60000, 700000},
      {"every data file", everyFile, 64 * 1024, 2290000},
  };
  for (const Case& c : cases) {
    const std::string tail = "\x1a" + std::string(c.tailLength - 1, 'r');
    std::string lines;
    for (const std::string& name : c.names) {
      plant(directory_ / name, kOld + kEntry + tail.substr(0, tail.size() - 10));
      struct stat status {};
      ASSERT_EQ(::lstat((directory_ / name).c_str(), &status), 0);
      lines += recordLineOf({name, kOld, tail, kEntry}, static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino));
    }
    const std::string record = wholeRecord(lines);
    ASSERT_GT(record.size(), c.atLeast) << c.what;
    plant(directory_ / kAppendRecordName, record);
    EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, "") << c.what;
    for (const std::string& name : c.names) {
      const std::string now = slurp(directory_ / name);
      EXPECT_EQ(now.size(), kOld.size() + tail.size()) << c.what << ": " << name;
      EXPECT_TRUE(now == kOld + tail) << c.what << ": " << name << " is not back as it was";
    }
    EXPECT_EQ(entriesOf(directory_), std::set<std::string>(c.names.begin(), c.names.end()))
        << c.what;
    for (const std::string& name : c.names) fs::remove(directory_ / name);
  }
}

// Bytes cut short are no record: written before any file changed, they go.
// Whole bytes that are not a record of ours touch no file either, and are
// set aside for the user to look at: a name outside the folder, lengths
// that do not agree, a tail longer than any append keeps.
TEST_F(FileAppendTest, ARecordNotWholeOrNotOursTouchesNoFile) {
  const std::string grown = kOld + kEntry;
  plant(directory_ / "cb5.dat", grown);
  const std::string line = recordLineOf({"cb5.dat", kOld, "", kEntry}, 1, 2);
  auto withLine = [](const std::string& text) { return wholeRecord(text); };
  std::string badName = line;
  badName.replace(0, 9, "10:../cb5.dat");
  std::string otherFile = line;
  otherFile.replace(0, 9, "7:cb5.txt");
  const std::string wrongTail = counted("cb5.dat") + " 1 2 38 30 1 0 1 0:\n";
  const std::string endPastLength = counted("cb5.dat") + " 1 2 38 39 1 0 1 1:x\n";
  const std::string hugeTail =
      counted("cb5.dat") + " 1 2 70000 0 1 0 1 " + counted(std::string(70000, 'x')) + "\n";
  struct Case {
    std::string what;
    std::string record;
    bool setAside;
  };
  const std::vector<Case> cases = {
      {"no end line", "TRESOVIA ajout 2\n" + line, false},
      {"outside the folder", withLine(badName), true},
      {"no data file of the folder", withLine(otherFile), true},
      {"tail length wrong", withLine(wrongTail), true},
      {"end of data past the length", withLine(endPastLength), true},
      {"a tail longer than any append keeps", withLine(hugeTail), true},
      {"the end's hash not that of the bytes", "TRESOVIA ajout 2\n" + line + "fin 12345\n", false},
      {"not our heading", "TRESOVIA ajout 3\n" + line + "fin\n", false},
      {"lists nothing", withLine(""), true},
  };
  for (const Case& c : cases) {
    plant(directory_ / kAppendRecordName, c.record);
    const RecoveryReport report = recoverInterruptedSaves(directory_);
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), grown) << c.what;
    EXPECT_EQ(report.appendSetAsideCause.empty(), !c.setAside) << c.what;
    EXPECT_FALSE(fs::exists(directory_ / kAppendRecordName)) << c.what;
    std::set<std::string> left = entriesOf(directory_);
    EXPECT_EQ(left.size(), c.setAside ? 2u : 1u) << c.what;
    for (const std::string& name : left)
      if (name != "cb5.dat") {
        EXPECT_EQ(name.rfind("ajout-en-cours-ecarte-", 0), 0u) << name;
        EXPECT_EQ(slurp(directory_ / name), c.record) << c.what;
        fs::remove(directory_ / name);
      }
  }
}

// A month of 10,000 entries, the file that a stale record must never cut.
std::string longMonth() {
  std::string month;
  for (int i = 1; i <= 10000; ++i)
    month += "\"" + std::to_string(i) + "\",\"Achat\",\"\",\"12.5\",\"D\",\"03/03\"\r\n";
  return month;
}

// A record left by a killed append, found again in a folder copied or
// restored with its hidden files, or planted: the start cuts nothing that is
// not the file it measured, as it was then, and says so in one line; the
// record is set aside, and the month stays byte for byte.
TEST_F(FileAppendTest, AStaleRecordIsSetAsideAndCutsNoMonth) {
  const std::string month = longMonth();
  const std::string firstLines = month.substr(0, 10);
  struct Case {
    const char* what;
    std::string record;
    const char* cause;
  };
  plant(directory_ / "cb3.dat", month);
  struct stat status {};
  ASSERT_EQ(::lstat((directory_ / "cb3.dat").c_str(), &status), 0);
  const auto device = static_cast<std::uint64_t>(status.st_dev);
  const auto inode = static_cast<std::uint64_t>(status.st_ino);
  const Measure tenBytes{"cb3.dat", firstLines, "", kEntry};
  const Measure bigTail{"cb3.dat", "", std::string(60000, 'x'), kEntry};
  const std::vector<Case> cases = {
      {"the first form, which bound no file", "TRESOVIA ajout 1\n7:cb3.dat 10 10 0:\nfin\n",
       "enregistrement d'ajout d'une version antérieure"},
      {"the first form, data end 0 and a big tail",
       "TRESOVIA ajout 1\n7:cb3.dat 60000 0 " + counted(std::string(60000, 'x')) + "\nfin\n",
       "enregistrement d'ajout d'une version antérieure"},
      {"another file's inode", wholeRecord(recordLineOf(tenBytes, device, inode + 1)),
       "cb3.dat n'est plus le fichier mesuré"},
      {"the month grown past the append", wholeRecord(recordLineOf(tenBytes, device, inode)),
       "cb3.dat n'a pas la longueur de l'ajout"},
      {"data end 0 and a big tail", wholeRecord(recordLineOf(bigTail, device, inode)),
       "cb3.dat n'a pas la longueur de l'ajout"},
  };
  for (const Case& c : cases) {
    plant(directory_ / kAppendRecordName, c.record);
    std::ostringstream said;
    int refusal = 0;
    std::optional<DataFolderLock> lock = startInDataFolder(directory_, "tresovia", said, refusal);
    EXPECT_TRUE(lock.has_value()) << c.what;
    EXPECT_EQ(slurp(directory_ / "cb3.dat"), month) << c.what;
    const std::string line = said.str();
    EXPECT_EQ(line.rfind(std::string("tresovia : ajout interrompu non suivi (") + c.cause +
                             ") : .ajout-en-cours mis de côté dans ajout-en-cours-ecarte-",
                         0),
              0u)
        << c.what << ": " << line;
    EXPECT_NE(line.find(", aucun fichier touché\n"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(directory_ / kAppendRecordName)) << c.what;
    for (const std::string& name : entriesOf(directory_))
      if (name.rfind("ajout-en-cours-ecarte-", 0) == 0) fs::remove(directory_ / name);
  }
}

// A record whose file changed in place since the measure (same inode, the
// length of a cut append, other data before it) is not followed either.
TEST_F(FileAppendTest, ARecordWhoseDataChangedSinceIsNotFollowed) {
  const Measure measure{"cb5.dat", kOld, "", kEntry};
  plant(directory_ / "cb5.dat", kOld);
  const std::string record = boundRecord(directory_, measure);
  std::string edited = kOld + kEntry.substr(0, 5);
  edited[3] = 'X';
  plant(directory_ / "cb5.dat", edited);
  plant(directory_ / kAppendRecordName, record);
  EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause,
            "cb5.dat a changé depuis la mesure");
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), edited);
}

// The record of the capture's end: the entry appended to cb5.dat, the
// counter rewritten in place. The start decides by the month: the entry
// whole, the counter is finished (from its old bytes, or from a rewrite cut
// anywhere); the entry in part, it is cut and the counter put back.
TEST_F(FileAppendTest, TheStartFinishesOrUndoesTheCounterByTheEntry) {
  const std::string oldCounter = " 7  1 \r\n";
  const std::string newCounter = " 8 \r\n";
  struct Case {
    const char* what;
    std::string month;
    std::string counter;
    std::string monthAfter;
    std::string counterAfter;
  };
  const std::vector<Case> cases = {
      {"the entry whole, the counter not yet written", kOld + kEntry, oldCounter, kOld + kEntry,
       newCounter},
      {"the entry whole, the counter's rewrite cut", kOld + kEntry, " 8  1 \r\n", kOld + kEntry,
       newCounter},
      {"the entry whole, the counter written", kOld + kEntry, newCounter, kOld + kEntry,
       newCounter},
      {"the entry in part", kOld + kEntry.substr(0, 9), oldCounter, kOld, oldCounter},
      {"the entry's bytes not the recorded ones", kOld + std::string(kEntry.size(), '\0'),
       oldCounter, kOld, oldCounter},
  };
  for (const Case& c : cases) {
    plant(directory_ / "cb5.dat", c.month);
    plant(directory_ / "compteur.dat", c.counter);
    struct stat counter {};
    ASSERT_EQ(::lstat((directory_ / "compteur.dat").c_str(), &counter), 0);
    std::string lines;
    {
      struct stat month {};
      ASSERT_EQ(::lstat((directory_ / "cb5.dat").c_str(), &month), 0);
      lines = recordLineOf({"cb5.dat", kOld, "", kEntry}, month.st_dev, month.st_ino);
    }
    lines += "r " + counted("compteur.dat") + " " + std::to_string(counter.st_dev) + " " +
             std::to_string(counter.st_ino) + " " + counted(oldCounter) + " " +
             counted(newCounter) + "\n";
    plant(directory_ / kAppendRecordName, wholeRecord(lines));
    EXPECT_TRUE(interruptedSavePending(directory_) || c.counter == newCounter) << c.what;
    EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, "") << c.what;
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), c.monthAfter) << c.what;
    EXPECT_EQ(slurp(directory_ / "compteur.dat"), c.counterAfter) << c.what;
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat", "compteur.dat"})) << c.what;
  }
}

// The flushes a confirmed entry costs, counted through the system-call
// table: once the run has made a save, an entry alone takes two (the record,
// the month) and the last entry with its counter three (the record, the
// month, the counter); none of them a folder's.
struct FlushCount {
  static inline int files = 0;
  static inline int folders = 0;
  static inline SystemCalls original{};
  static int file(int descriptor) {
    ++files;
    return original.flushFile(descriptor);
  }
  static int data(int descriptor) {
    ++files;
    return original.flushData(descriptor);
  }
  static int folder(int descriptor) {
    ++folders;
    return original.flushFolder(descriptor);
  }
};

TEST_F(FileAppendTest, AConfirmedEntryTakesTwoFlushesAndWithItsCounterThree) {
  plant(directory_ / "cb5.dat", kOld);
  plant(directory_ / "compteur.dat", " 7  1 \r\n");
  RecordFiles files(directory_);
  auto appendAlone = [&] {
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    file.close();
  };
  auto appendWithCounter = [&] {
    SaveUnit unit(files);
    RecordFile& counter = files.open(2, "compteur.dat", FileMode::Output);
    counter.writeItem(8);
    counter.endLine();
    unit.closeInto(counter);
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    unit.closeInto(file);
    unit.commit();
  };
  FlushCount::original = systemCalls();
  systemCalls().flushFile = FlushCount::file;
  systemCalls().flushData = FlushCount::data;
  systemCalls().flushFolder = FlushCount::folder;
  struct Step {
    const char* what;
    std::function<void()> save;
    int files;
    int folders;
  };
  const std::vector<Step> steps = {
      {"the run's first save: the record is made", appendAlone, 2, 1},
      {"an entry alone", appendAlone, 2, 0},
      {"the last entry with its counter", appendWithCounter, 3, 0},
      {"an entry alone after it", appendAlone, 2, 0},
  };
  for (const Step& step : steps) {
    FlushCount::files = 0;
    FlushCount::folders = 0;
    step.save();
    EXPECT_EQ(FlushCount::files, step.files) << step.what;
    EXPECT_EQ(FlushCount::folders, step.folders) << step.what;
  }
  systemCalls() = FlushCount::original;
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + kEntry + kEntry + kEntry);
  EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 8 \r\n");
}

// A folder beside the data folder, for the other name of a hard link.
class HardLinkTest : public FileAppendTest {
 protected:
  void SetUp() override {
    FileAppendTest::SetUp();
    outside_ = directory_.string() + "-dehors";
    fs::create_directories(outside_);
  }
  void TearDown() override {
    fs::remove_all(outside_);
    FileAppendTest::TearDown();
  }
  // cb3.dat holding `bytes`, with a second name outside the folder.
  fs::path linkedMonth(const std::string& bytes) {
    plant(directory_ / "cb3.dat", bytes);
    const fs::path sentinel = outside_ / "sentinel";
    fs::create_hard_link(directory_ / "cb3.dat", sentinel);
    return sentinel;
  }
  fs::path outside_;
};

// A month file with another name (cp -al, a snapshot) is never written in
// place: a capture's append and an import's rewrite both replace it, and
// the other name keeps its bytes and its inode.
TEST_F(HardLinkTest, AnAppendAndARewriteLeaveTheOtherNameAsItWas) {
  for (FileMode mode : {FileMode::Append, FileMode::Output}) {
    const std::string what = mode == FileMode::Append ? "append" : "rewrite";
    const fs::path sentinel = linkedMonth(kOld);
    const ino_t inode = inodeOf(sentinel);
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "cb3.dat", mode);
    EXPECT_FALSE(file.appendsInPlace()) << what;
    if (mode == FileMode::Output) file.writeItem(std::string_view(kOld));
    writeEntry(file);
    file.close();
    EXPECT_EQ(slurp(directory_ / "cb3.dat"), kOld + kEntry) << what;
    EXPECT_NE(inodeOf(directory_ / "cb3.dat"), inode) << what;
    EXPECT_EQ(slurp(sentinel), kOld) << what;
    EXPECT_EQ(inodeOf(sentinel), inode) << what;
    EXPECT_EQ(fs::hard_link_count(sentinel), 1u) << what;
    fs::remove(sentinel);
  }
}

// A record naming a month that has since got a second name cuts neither.
TEST_F(HardLinkTest, TheStartCutsNoFileWithASecondName) {
  // An append cut by a kill, then a link made to the measured file itself
  // (the same inode): everything but the second name fits the record.
  const std::string grown = kOld + kEntry.substr(0, 7);
  const fs::path sentinel = linkedMonth(grown);
  const ino_t inode = inodeOf(sentinel);
  plant(directory_ / kAppendRecordName, boundRecord(directory_, {"cb3.dat", kOld, "", kEntry}));
  EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, "cb3.dat a plusieurs liens");
  EXPECT_EQ(slurp(sentinel), grown);
  EXPECT_EQ(inodeOf(sentinel), inode);
  EXPECT_EQ(slurp(directory_ / "cb3.dat"), grown);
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
    plant(directory_ / kAppendRecordName, boundRecord(directory_, {"cb5.dat", kOld, tail, kEntry}));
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
  // The record's append is whole on disk: it stands, and the record goes.
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + tail);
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
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{kAppendRecordName, "cb5.dat"}));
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

// The record lists the books' files and their bytes: only its owner may read
// or write it, whatever the folder lets others do.
TEST_F(FileAppendTest, TheRecordIsTheOwnersAlone) {
  plant(directory_ / "cb5.dat", kOld);
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
  writeEntry(file);
  file.close();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissionsOf(directory_ / kAppendRecordName), 0600 & ~mask);
  removeSettledAppendRecords();
}

// A month file gone between its measure and the writing of the entry is told
// by the system's own reason, not as a file of the wrong kind.
TEST_F(FileAppendTest, AMonthGoneBeforeTheEntryIsWrittenIsToldByItsReason) {
  plant(directory_ / "cb5.dat", kOld);
  RecordFiles files(directory_);
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    writeEntry(file);
    fs::remove(directory_ / "cb5.dat");
    file.close();
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, codeForSystemError(ENOENT));
  EXPECT_EQ(failure->place, "cb5.dat");
  EXPECT_FALSE(fs::exists(directory_ / "cb5.dat"));
  removeSettledAppendRecords();
}

// A unit whose counter could not be rewritten is not settled: its record
// stays at the run's end for the next start to finish the counter by.
TEST_F(FileAppendTest, ARecordWhoseCounterIsStillToRewriteOutlivesTheRun) {
  plant(directory_ / "cb5.dat", kOld);
  plant(directory_ / "compteur.dat", " 7 \r\n");
  std::optional<AppendedFile> append = measureForAppend(directory_, "cb5.dat");
  std::optional<RewrittenFile> rewrite = measureForRewrite(directory_, "compteur.dat");
  ASSERT_TRUE(append && rewrite);
  append->bytes = kEntry;
  rewrite->newBytes = " 8 \r\n";
  // Another file in the counter's place: the rewrite in place refuses it.
  plant(directory_ / "autre", " 7 \r\n");
  fs::rename(directory_ / "autre", directory_ / "compteur.dat");
  auto failure = failureOf([&] { commitInPlace(directory_, {*append}, {*rewrite}); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->place, "compteur.dat, " + std::string(kFinishedAtNextStart));
  removeSettledAppendRecords();
  EXPECT_TRUE(fs::exists(directory_ / kAppendRecordName));
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
}

// Removing the record answers by its own unlink alone, whatever an earlier
// call left in errno.
TEST_F(FileAppendTest, RemovingTheRecordAnswersByItsOwnRemoval) {
  struct Case {
    const char* what;
    int planted;  // 0: nothing, 1: a record file, 2: a folder in its place
    int expected;
  } cases[] = {
      {"a record", 1, 0},
      {"no record", 0, 0},
      {"a folder in the record's place", 2, EISDIR},
  };
  for (const Case& c : cases) {
    if (c.planted == 1) plant(directory_ / kAppendRecordName, "x");
    if (c.planted == 2) fs::create_directory(directory_ / kAppendRecordName);
    errno = EACCES;
    EXPECT_EQ(removeAppendRecord(directory_), c.expected) << c.what;
    EXPECT_EQ(fs::exists(directory_ / kAppendRecordName), c.planted == 2) << c.what;
    fs::remove(directory_ / kAppendRecordName);
  }
}

// Each reason the start does not follow a whole record is named in its
// cause, the first file of the record that fails first: an append checked
// before the counter's rewrite. Nothing is cut, nothing rewritten.
TEST_F(FileAppendTest, EachFileTheStartMayNotTouchIsNamedWithItsReason) {
  const fs::path month = directory_ / "cb5.dat";
  const fs::path counter = directory_ / "compteur.dat";
  auto replace = [&](const fs::path& path) {
    const std::string bytes = slurp(path);
    plant(directory_ / "autre", bytes);
    fs::rename(directory_ / "autre", path);
  };
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"the month gone", [&] { fs::remove(month); }, "cb5.dat absent ou n'est pas un fichier"},
      {"a folder in the month's place",
       [&] {
         fs::remove(month);
         fs::create_directory(month);
       },
       "cb5.dat absent ou n'est pas un fichier"},
      {"another month in its place", [&] { replace(month); },
       "cb5.dat n'est plus le fichier mesuré"},
      {"the month with a second name", [&] { fs::create_hard_link(month, directory_ / "copie"); },
       "cb5.dat a plusieurs liens"},
      {"the month shorter than before the append", [&] { fs::resize_file(month, kOld.size() - 1); },
       "cb5.dat n'a pas la longueur de l'ajout"},
      {"the month longer than the append made it", [&] { plant(month, kOld + kEntry + "x"); },
       "cb5.dat n'a pas la longueur de l'ajout"},
      {"the month's old data changed in place",
       [&] { plant(month, "\"9" + (kOld + kEntry).substr(2)); },
       "cb5.dat a changé depuis la mesure"},
      {"the month unreadable", [&] { injectFileFailure(FileCall::Open, 1, EIO); },
       "cb5.dat illisible"},
      {"the counter gone", [&] { fs::remove(counter); },
       "compteur.dat absent ou n'est pas un fichier"},
      {"another counter in its place", [&] { replace(counter); },
       "compteur.dat n'est plus le fichier mesuré"},
      {"the counter with a second name",
       [&] { fs::create_hard_link(counter, directory_ / "copie"); },
       "compteur.dat a plusieurs liens"},
      {"the counter neither old nor new", [&] { plant(counter, " 9 \r\n"); },
       "compteur.dat a changé depuis la mesure"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : entriesOf(directory_)) fs::remove_all(directory_ / name);
    plant(month, kOld + kEntry);
    plant(counter, " 7 \r\n");
    struct stat monthStatus {};
    struct stat counterStatus {};
    ASSERT_EQ(::lstat(month.c_str(), &monthStatus), 0);
    ASSERT_EQ(::lstat(counter.c_str(), &counterStatus), 0);
    const std::string lines =
        recordLineOf({"cb5.dat", kOld, "", kEntry}, monthStatus.st_dev, monthStatus.st_ino) + "r " +
        counted("compteur.dat") + " " + std::to_string(counterStatus.st_dev) + " " +
        std::to_string(counterStatus.st_ino) + " " + counted(" 7 \r\n") + " " + counted(" 8 \r\n") +
        "\n";
    plant(directory_ / kAppendRecordName, wholeRecord(lines));
    c.spoil();
    const std::string monthBefore = fs::is_regular_file(month) ? slurp(month) : "";
    const std::string counterBefore = fs::is_regular_file(counter) ? slurp(counter) : "";
    EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, c.cause) << c.what;
    clearFileFailure();
    EXPECT_EQ(fs::is_regular_file(month) ? slurp(month) : "", monthBefore) << c.what;
    EXPECT_EQ(fs::is_regular_file(counter) ? slurp(counter) : "", counterBefore) << c.what;
    EXPECT_FALSE(fs::exists(directory_ / kAppendRecordName)) << c.what;
  }
}

// Only the entry counter, a regular file alone under its name of at most
// 4096 bytes, is rewritten in place; anything else is replaced whole.
TEST_F(FileAppendTest, OnlyASmallCounterAloneUnderItsNameIsMeasuredForARewrite) {
  const fs::path counter = directory_ / "compteur.dat";
  struct Case {
    const char* what;
    std::string name;
    std::function<void()> make;
    std::optional<std::string> measured;  // the old bytes, or nullopt: replaced whole
  };
  const std::vector<Case> cases = {
      {"a counter", "compteur.dat", [&] { plant(counter, " 7 \r\n"); }, " 7 \r\n"},
      {"a counter of 4096 bytes", "compteur.dat", [&] { plant(counter, std::string(4096, '7')); },
       std::string(4096, '7')},
      {"a counter of 4097 bytes", "compteur.dat", [&] { plant(counter, std::string(4097, '7')); },
       std::nullopt},
      {"an empty counter", "compteur.dat", [&] { plant(counter, ""); }, ""},
      {"no counter", "compteur.dat", [] {}, std::nullopt},
      {"another data file", "cb5.dat", [&] { plant(directory_ / "cb5.dat", " 7 \r\n"); },
       std::nullopt},
      {"a link to a counter", "compteur.dat",
       [&] {
         plant(directory_ / "ailleurs", " 7 \r\n");
         fs::create_symlink(directory_ / "ailleurs", counter);
       },
       std::nullopt},
      {"a counter of two names", "compteur.dat",
       [&] {
         plant(counter, " 7 \r\n");
         fs::create_hard_link(counter, directory_ / "copie");
       },
       std::nullopt},
      {"a folder", "compteur.dat", [&] { fs::create_directory(counter); }, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const std::string& name : entriesOf(directory_)) fs::remove_all(directory_ / name);
    c.make();
    const std::optional<RewrittenFile> file = measureForRewrite(directory_, c.name);
    ASSERT_EQ(file.has_value(), c.measured.has_value()) << c.what;
    if (!file) continue;
    EXPECT_EQ(file->oldBytes, *c.measured) << c.what;
    EXPECT_EQ(file->name, c.name) << c.what;
    EXPECT_EQ(file->target, directory_ / c.name) << c.what;
    EXPECT_EQ(file->inode, static_cast<std::uint64_t>(inodeOf(counter))) << c.what;
  }
}

// What follows the first byte 26 goes into the record to be put back: up to
// 64 KiB of it the file is appended to, beyond it replaced whole.
TEST_F(FileAppendTest, ATailOfUpTo64KibIsAppendedInPlace) {
  const std::size_t longest = 64 * 1024;
  struct Case {
    std::size_t tail;  // bytes from the byte 26 on
    bool inPlace;
  } cases[] = {{1, true}, {longest, true}, {longest + 1, false}};
  for (const Case& c : cases) {
    const std::string tail = "\x1a" + std::string(c.tail - 1, 'r');
    plant(directory_ / "cb5.dat", kOld + tail);
    const std::optional<AppendedFile> file = measureForAppend(directory_, "cb5.dat");
    ASSERT_EQ(file.has_value(), c.inPlace) << c.tail;
    if (!file) continue;
    EXPECT_EQ(file->tail, tail) << c.tail;
    EXPECT_EQ(file->dataEnd, static_cast<off_t>(kOld.size())) << c.tail;
    EXPECT_EQ(file->lengthBefore, static_cast<off_t>(kOld.size() + tail.size())) << c.tail;
  }
}

// A record as large as a save can write (every data file with the longest
// tail, and old and new bytes of the largest rewrite, and its line) is read
// whole and judged by its bytes; a larger one is none of this program's.
TEST_F(FileAppendTest, ARecordIsReadWholeUpToTheLargestASaveWrites) {
  const std::size_t largest = datafiles::kAllDataFiles.size() * (64 * 1024 + 2 * 4096 + 512);
  const std::string heading = "TRESOVIA ajout 2\n";
  // A whole record of `size` bytes whose one line lists no file it knows.
  auto recordOfSize = [&](std::size_t size) {
    std::string bytes;
    std::size_t hashDigits = 20;
    for (int round = 0; round < 3; ++round) {
      const std::string body =
          heading + std::string(size - heading.size() - 4 - hashDigits - 2, 'x') + "\n";
      const std::string hash = std::to_string(fnv1a(body));
      bytes = body + "fin " + hash + "\n";
      hashDigits = hash.size();
    }
    return bytes;
  };
  const struct {
    std::size_t size;
    const char* cause;  // "" when the record is taken for one cut short
  } cases[] = {
      {largest, "enregistrement d'ajout abîmé"},
      {largest + 4097, ""},
      // Its last read brings one byte: the end line's "\n", without which
      // the record would be taken for one cut short.
      {4097, "enregistrement d'ajout abîmé"},
  };
  for (const auto& c : cases) {
    const std::string record = recordOfSize(c.size);
    ASSERT_EQ(record.size(), c.size);
    plant(directory_ / kAppendRecordName, record);
    EXPECT_EQ(recoverInterruptedSaves(directory_).appendSetAsideCause, c.cause) << c.size;
    for (const std::string& name : entriesOf(directory_)) fs::remove(directory_ / name);
  }
}

}  // namespace
}  // namespace console
