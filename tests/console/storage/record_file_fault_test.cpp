// Failures of the data-file layer after the bytes were written (flush, close,
// rename, folder flush), made to happen through the file layer's seam, and
// what a save leaves behind in every case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "tests/console/storage/record_file_fixture.h"
#include "tests/support/file_fault_seam.h"

namespace console {
namespace {

class RecordFileFaultTest : public FaultedRecordFileTest {};

const char* modeName(FileMode mode) { return mode == FileMode::Output ? "Output" : "Append"; }

struct InjectedCase {
  FileCall call;
  const char* callName;
  int error;
  ErrorCode code;
};

const std::vector<InjectedCase>& failuresBeforeTheRename() {
  static const std::vector<InjectedCase> cases = {
      {FileCall::Write, "write", ENOSPC, ErrorCode::DiskFull},
      {FileCall::Write, "write", EIO, ErrorCode::FileAccessError},
      {FileCall::FileFlush, "fsync", EIO, ErrorCode::FileAccessError},
      {FileCall::FileFlush, "fsync", ENOSPC, ErrorCode::DiskFull},
      {FileCall::Close, "close", EIO, ErrorCode::FileAccessError},
      {FileCall::Close, "close", EDQUOT, ErrorCode::DiskFull},
      {FileCall::Rename, "rename", EIO, ErrorCode::FileAccessError},
      {FileCall::Rename, "rename", ENOSPC, ErrorCode::DiskFull},
  };
  return cases;
}

// Any failure that is reported leaves the file byte for byte as it was, and
// no temporary file: typing the entry again must not book it twice.
TEST_F(RecordFileFaultTest, AReportedFailureLeavesTheFileAsItWas) {
  const std::string before = "\"1\",\"Loyer\",\"\",\"450\",\"d\",\"02/05\"\r\n";
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    for (const InjectedCase& c : failuresBeforeTheRename()) {
      // An append in place renames nothing (tests/console/file_append_test.cpp
      // strikes each of its own calls).
      if (mode == FileMode::Append && c.call == FileCall::Rename) continue;
      std::string what = std::string(modeName(mode)) + ", " + c.callName + " failing with " +
                         std::strerror(c.error);
      plant(directory_ / "cb5.dat", before);
      RecordFiles files(directory_);
      injectFileFailure(c.call, 1, c.error);
      auto failure = failureOf([&] {
        RecordFile& file = files.open(1, "cb5.dat", mode);
        file.writeQuoted({std::string("2"), std::string("Vente"), std::string(""),
                          std::string("1000"), std::string("r"), std::string("03/05")});
        file.close();
      });
      clearFileFailure();
      ASSERT_TRUE(failure) << what;
      EXPECT_EQ(failure->code, c.code) << what;
      EXPECT_EQ(failure->place, "cb5.dat") << what;
      EXPECT_EQ(slurp(directory_ / "cb5.dat"), before) << what;
      EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"})) << what;
      EXPECT_EQ(failureOf([&] { files.file(1); })->code, ErrorCode::BadFileNumber) << what;
    }
  }
}

TEST_F(RecordFileFaultTest, AReportedFailureCreatesNoNewFile) {
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    for (const InjectedCase& c : failuresBeforeTheRename()) {
      std::string what = std::string(modeName(mode)) + ", " + c.callName;
      RecordFiles files(directory_);
      injectFileFailure(c.call, 1, c.error);
      auto failure = failureOf([&] {
        RecordFile& file = files.open(1, "ttg.dat", mode);
        file.writeItem(12);
        file.endLine();
        file.close();
      });
      clearFileFailure();
      ASSERT_TRUE(failure) << what;
      EXPECT_EQ(failure->code, c.code) << what;
      EXPECT_TRUE(entriesOf(directory_).empty()) << what;
    }
  }
}

// Once the new contents have taken the old ones' place they are what a reader
// finds: a failing flush of the folder after it is no failure of the save.
// (An append in place renames nothing: its folder flushes are struck in
// tests/console/file_append_test.cpp.)
TEST_F(RecordFileFaultTest, AFailingFolderFlushAfterTheRenameIsNoFailure) {
  for (FileMode mode : {FileMode::Output}) {
    for (int error : {EIO, ENOSPC}) {
      plant(directory_ / "compteur.dat", " 41 \r\n");
      RecordFiles files(directory_);
      RecordFile& file = files.open(1, "compteur.dat", mode);
      file.writeItem(42);
      file.endLine();
      injectFileFailure(FileCall::FolderFlush, 1, error);
      EXPECT_NO_THROW(file.close()) << modeName(mode);
      clearFileFailure();
      EXPECT_FALSE(file.isOpen());
      std::string expected = mode == FileMode::Output ? " 42 \r\n" : " 41 \r\n 42 \r\n";
      EXPECT_EQ(slurp(directory_ / "compteur.dat"), expected) << modeName(mode);
      EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"compteur.dat"}));
    }
  }
}

// A failure while the bytes of a long Output file are handed over part by part
// (not only the last part) leaves the old contents.
TEST_F(RecordFileFaultTest, AFailingWriteInTheMiddleOfALongFileLeavesTheOldOne) {
  plant(directory_ / "ttgan.dat", "ancien\r\n");
  RecordFiles files(directory_);
  injectFileFailure(FileCall::Write, 2, ENOSPC);
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "ttgan.dat", FileMode::Output);
    for (int line = 0; line < 20000; ++line) {
      file.writeItem("une ligne de plus");
      file.endLine();
    }
    file.close();
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::DiskFull);
  EXPECT_EQ(slurp(directory_ / "ttgan.dat"), "ancien\r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"ttgan.dat"}));
}

// The hidden temporary file never lets others read what the target keeps
// from them: it has the target's permissions (or those of any new file) from
// its creation on, before a single byte is in it.
TEST_F(RecordFileFaultTest, TheTemporaryFileHasTheTargetsPermissionsBeforeAnyByte) {
  mode_t savedMask = ::umask(022);
  struct Case {
    const char* what;
    bool existing;
    mode_t permissions;  // of the existing file
    mode_t mask;         // umask while the file is opened
    mode_t expected;
  };
  const std::vector<Case> cases = {
      {"a private file", true, 0600, 022, 0600},
      {"a file shared with the group", true, 0640, 022, 0640},
      {"a file for everyone under a strict mask", true, 0644, 077, 0644},
      {"a new file under a strict mask", false, 0, 077, 0600},
      {"a new file under the usual mask", false, 0, 022, 0644},
  };
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    for (const Case& c : cases) {
      // An existing file appended to is written in place: no temporary file.
      if (mode == FileMode::Append && c.existing) continue;
      std::string what = std::string(modeName(mode)) + ", " + c.what;
      fs::path target = directory_ / "banq.dat";
      fs::remove(target);
      if (c.existing) {
        plant(target, "Ancienne adresse\r\n");
        ::chmod(target.c_str(), c.permissions);
      }
      ::umask(c.mask);
      RecordFiles files(directory_);
      RecordFile& file = files.open(1, "banq.dat", mode);
      ::umask(022);
      std::vector<fs::path> temporaries;
      for (const auto& entry : fs::directory_iterator(directory_))
        if (entry.path().filename() != "banq.dat") temporaries.push_back(entry.path());
      ASSERT_EQ(temporaries.size(), 1u) << what;
      EXPECT_EQ(permissionsOf(temporaries[0]), c.expected) << what;
      file.writeItem("Nouvelle adresse");
      file.endLine();
      file.close();
      EXPECT_EQ(permissionsOf(target), c.expected) << what;
    }
  }
  ::umask(savedMask);
}

// A mode that cannot be set (a file system that cannot hold it refuses it)
// fails the save, as any other refusal does: the file would otherwise get
// other permissions than its own behind the user's back.
TEST_F(RecordFileFaultTest, PermissionsThatCannotBeSetFailTheSaveAndChangeNothing) {
  mode_t savedMask = ::umask(022);
  plant(directory_ / "vieux.dat", "ancien\r\n");
  ::chmod((directory_ / "vieux.dat").c_str(), 0644);
  for (const char* name : {"neuf.dat", "vieux.dat"}) {
    for (FileMode mode : {FileMode::Output, FileMode::Append}) {
      // An append to a file that exists writes in place: no file is made,
      // no mode set.
      if (mode == FileMode::Append && std::string(name) == "vieux.dat") continue;
      fs::remove(directory_ / "neuf.dat");
      RecordFiles files(directory_);
      injectFileFailure(FileCall::Chmod, 1, EPERM);
      std::optional<RunTimeError> failure = failureOf([&] { files.open(1, name, mode); });
      clearFileFailure();
      ASSERT_TRUE(failure) << name << ", " << modeName(mode);
      EXPECT_EQ(failure->code, ErrorCode::AccessDenied) << name << ", " << modeName(mode);
      EXPECT_EQ(failure->place, name);
      EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"vieux.dat"}))
          << name << ", " << modeName(mode);
      EXPECT_EQ(slurp(directory_ / "vieux.dat"), "ancien\r\n");
      EXPECT_EQ(permissionsOf(directory_ / "vieux.dat"), 0644u);
    }
  }
  ::umask(savedMask);
}

// An entry appended to a month file that ends with a byte 26 goes before that
// byte, so that it is read back; the bytes from the byte 26 on stay after it.
TEST_F(RecordFileFaultTest, AnAppendGoesBeforeTheEndOfDataByte) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"a trailing byte 26", "\"1\",\"a\"\r\n\x1a", "\"1\",\"a\"\r\n\"2\",\"b\"\r\n\x1a"},
      {"a byte 26 with bytes after it", "\"1\",\"a\"\r\n\x1a\x1a reste",
       "\"1\",\"a\"\r\n\"2\",\"b\"\r\n\x1a\x1a reste"},
      {"a file of a byte 26 alone", "\x1a", "\"2\",\"b\"\r\n\x1a"},
      {"no byte 26", "\"1\",\"a\"\r\n", "\"1\",\"a\"\r\n\"2\",\"b\"\r\n"},
  };
  for (const Case& c : cases) {
    plant(directory_ / "cb3.dat", c.before);
    RecordFiles files(directory_);
    files.open(1, "cb3.dat", FileMode::Append).writeQuoted({std::string("2"), std::string("b")});
    files.close(1);
    EXPECT_EQ(slurp(directory_ / "cb3.dat"), c.after) << c.what;
    RecordFile& reader = files.open(1, "cb3.dat", FileMode::Input);
    std::string last;
    while (!reader.atEnd()) reader.readItem(last);
    EXPECT_EQ(last, "b") << c.what;
  }
}

// What a kill between a temporary file's creation and its rename leaves is
// found by its name alone, and removed; nothing else in the folder is.
TEST_F(RecordFileFaultTest, StaleTemporaryFilesAreListedAndRemoved) {
  const std::vector<std::string> stale = {".banq.dat.k3x9a0qz.tmp", ".cb12.dat.00000000.tmp",
                                          ".compteur.dat.abcdefgh.tmp"};
  const std::set<std::string> kept = {
      "banq.dat",       ".banq.dat.tmp",           ".banq.dat.ABCDEFGH.tmp",
      "..abcdefgh.tmp", ".banq.dat.abcdefg.tmp",   ".banq.dat.abcdefghi.tmp",
      "x.abcdefgh.tmp", ".banq.dat.abcdefgh.tmpx", ".banq.dat_abcdefgh.tmp"};
  for (const std::string& name : stale) plant(directory_ / name, "nouveau\r\n");
  for (const std::string& name : kept) plant(directory_ / name, "garde\r\n");
  fs::create_directory(directory_ / ".dossier.dat.abcdefgh.tmp");
  fs::create_symlink("banq.dat", directory_ / ".lien.dat.abcdefgh.tmp");
  EXPECT_EQ(staleTemporaryFiles(directory_), stale);
  removeStaleTemporaryFiles(directory_);
  std::set<std::string> left = kept;
  left.insert(".dossier.dat.abcdefgh.tmp");
  left.insert(".lien.dat.abcdefgh.tmp");
  EXPECT_EQ(entriesOf(directory_), left);
  EXPECT_TRUE(staleTemporaryFiles(directory_).empty());
  EXPECT_TRUE(staleTemporaryFiles(directory_ / "absent").empty());
}

// The temporary file of a save that a kill interrupted is named as the
// listing expects.
TEST_F(RecordFileFaultTest, AKilledSaveLeavesOnlyATemporaryFileThatIsListed) {
  plant(directory_ / "cb4.dat", "\"1\",\"ancien\"\r\n");
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    EXPECT_EXIT(
        {
          RecordFiles files(directory_);
          files.open(1, "cb4.dat", mode).writeQuoted({std::string("2"), std::string("neuf")});
          ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(slurp(directory_ / "cb4.dat"), "\"1\",\"ancien\"\r\n") << modeName(mode);
    std::vector<std::string> stale = staleTemporaryFiles(directory_);
    // An append in place writes nothing before it is closed.
    if (mode == FileMode::Append) {
      EXPECT_TRUE(stale.empty());
      EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb4.dat"}));
      continue;
    }
    ASSERT_EQ(stale.size(), 1u) << modeName(mode);
    EXPECT_EQ(stale[0].rfind(".cb4.dat.", 0), 0u) << stale[0];
    removeStaleTemporaryFiles(directory_);
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb4.dat"}));
  }
}

// Root's save gives a file of another user back to that user.
TEST_F(RecordFileFaultTest, AReplacedFileKeepsItsOwnerWhenRootSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "not running as root";
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    fs::path target = directory_ / "compte.dat";
    plant(target, "Caisse\r\n");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0) << std::strerror(errno);
    ::chmod(target.c_str(), 0640);
    RecordFiles files(directory_);
    files.open(1, "compte.dat", mode).writeItem("Banque");
    files.close(1);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u) << modeName(mode);
    EXPECT_EQ(status.st_gid, 65534u) << modeName(mode);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << modeName(mode);
  }
}

}  // namespace
}  // namespace console
