// The dated backup of a folder's data files before they are all replaced.
#include "console/storage/data_folder_backup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/storage/system_calls.h"
#include "console/text/run_time_error.h"
#include "tests/support/backup_in_place.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using testing_support::backUpDataFiles;

std::vector<std::string> foldersIn(const fs::path& directory) {
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  return folders;
}

const std::vector<std::string> kNames = {"coul.dat", "banq.dat", "cb1.dat"};

// 2026-12-22 17:15:00 in universal time.
constexpr std::time_t kWhen = 1797959700;

// The local time of the process is universal time while it lives.
class UniversalTime {
 public:
  UniversalTime() {
    if (const char* zone = std::getenv("TZ")) before_ = zone;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~UniversalTime() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  UniversalTime(const UniversalTime&) = delete;
  UniversalTime& operator=(const UniversalTime&) = delete;

 private:
  std::optional<std::string> before_;
};

// Standard input closed while it lives, as a program started without one has
// it: the next descriptor the system hands out is 0.
class StandardInputClosed {
 public:
  StandardInputClosed() : kept_(::dup(0)) { ::close(0); }
  ~StandardInputClosed() {
    ::dup2(kept_, 0);
    ::close(kept_);
  }
  StandardInputClosed(const StandardInputClosed&) = delete;
  StandardInputClosed& operator=(const StandardInputClosed&) = delete;

 private:
  int kept_;
};

TEST(DataFolderBackup, AFolderWithoutDataFilesGetsNoBackup) {
  testing_support::TempDir dir;
  dir.write("autre.txt", "x");
  EXPECT_EQ(backUpDataFiles(dir.path(), kNames, 0), std::nullopt);
  EXPECT_TRUE(foldersIn(dir.path()).empty());
}

TEST(DataFolderBackup, OnlyRegularFilesAreCopiedAndAFifoIsNeverOpened) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "coul.dat").c_str(), 0600), 0);
  dir.write("cible.dat", " 3 \r\n");
  fs::create_symlink("cible.dat", dir.path() / "banq.dat");
  std::optional<std::string> backup = backUpDataFiles(dir.path(), kNames, 0);
  ASSERT_TRUE(backup);
  EXPECT_EQ(dir.read(*backup + "/banq.dat"), " 3 \r\n") << "a link's contents are copied";
  EXPECT_FALSE(fs::is_symlink(dir.path() / *backup / "banq.dat"));
  EXPECT_FALSE(dir.exists(*backup + "/coul.dat"));
  EXPECT_FALSE(dir.exists(*backup + "/cb1.dat"));
}

// A data file put back as a FIFO between the listing and its opening is
// neither waited on nor copied: the backup goes on with the others.
std::string fifoInstead;  // the data file the stand-in open turns into a FIFO
int (*systemOpen)(const char*, int, mode_t) = nullptr;

void wakeUp(int) {}

int openAfterFifoPlanted(const char* path, int flags, mode_t permissions) {
  if (fifoInstead == path) {
    fifoInstead.clear();
    ::unlink(path);
    if (::mkfifo(path, 0600) != 0) return -1;
  }
  // An opening that would wait for a writer is cut short after a second and
  // reported as a refusal, so that the test fails instead of hanging.
  struct sigaction alarmAction {};
  alarmAction.sa_handler = wakeUp;
  struct sigaction before {};
  ::sigaction(SIGALRM, &alarmAction, &before);
  ::alarm(1);
  int descriptor = systemOpen(path, flags, permissions);
  const int error = errno;
  ::alarm(0);
  ::sigaction(SIGALRM, &before, nullptr);
  if (descriptor < 0 && error == EINTR) {
    errno = EWOULDBLOCK;
    return -1;
  }
  errno = error;
  return descriptor;
}

TEST(DataFolderBackup, ADataFileTurnedIntoAFifoBeforeItsOpeningIsSkipped) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  dir.write("banq.dat", " 3 \r\n");
  fifoInstead = (dir.path() / "coul.dat").string();
  systemOpen = systemCalls().open;
  systemCalls().open = openAfterFifoPlanted;
  std::optional<std::string> backup;
  EXPECT_NO_THROW(backup = backUpDataFiles(dir.path(), kNames, 0));
  systemCalls().open = systemOpen;
  ASSERT_TRUE(backup);
  EXPECT_EQ(dir.read(*backup + "/banq.dat"), " 3 \r\n");
  EXPECT_FALSE(dir.exists(*backup + "/coul.dat"));
}

TEST(DataFolderBackup, APreparedBackupStaysHiddenUntilItIsPutInPlace) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  std::optional<PreparedBackup> prepared = prepareBackup(dir.path(), kNames, 0);
  ASSERT_TRUE(prepared);
  EXPECT_FALSE(dir.exists(prepared->name)) << "nothing under the dated name yet";
  EXPECT_EQ(prepared->working.parent_path(), dir.path());
  const std::string working = prepared->working.filename().string();
  EXPECT_EQ(working.substr(0, prepared->name.size() + 2), "." + prepared->name + ".");
  EXPECT_EQ(dir.read(working + "/coul.dat"), " 2 \r\n");
}

TEST(DataFolderBackup, TheNextStartRemovesOnlyTheWorkingFoldersOfBackups) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  std::optional<PreparedBackup> prepared = prepareBackup(dir.path(), kNames, 0);
  ASSERT_TRUE(prepared);
  const std::vector<std::string> kept = {
      "sauvegarde-20261222-171500", ".sauvegarde-20261222-171500.abcdefgh.tmpx",
      ".sauvegarde-20261222-171500.ABCDEFGH.tmp", ".autre.abcdefgh.tmp"};
  for (const std::string& name : kept) {
    fs::create_directory(dir.path() / name);
    dir.write(name + "/coul.dat", "copie");
  }
  fs::create_directory(dir.path() / "ailleurs");
  fs::create_directory_symlink("ailleurs", dir.path() / ".sauvegarde-1.abcdefgh.tmp");
  removeStaleBackupFolders(dir.path());
  EXPECT_FALSE(fs::exists(prepared->working));
  for (const std::string& name : kept) EXPECT_EQ(dir.read(name + "/coul.dat"), "copie") << name;
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".sauvegarde-1.abcdefgh.tmp"));
  EXPECT_EQ(dir.read("coul.dat"), " 2 \r\n");
}

// The names a backup folder takes: "sauvegarde-" AAAAMMJJ "-" HHMMSS, then
// "-2" to "-99" when that second's name was taken; nothing else, so that the
// start removes no folder of the user's and a record renames none over one.
TEST(DataFolderBackup, OnlyTheDatedNamesOfBackupsAreBackupFolderNames) {
  struct Case {
    const char* name;
    bool backup;
  };
  const Case cases[] = {
      {"sauvegarde-20261222-171500", true},
      {"sauvegarde-20261222-171500-2", true},
      {"sauvegarde-20261222-171500-99", true},
      {"sauvegarde-20261222-171500-1", false},
      {"sauvegarde-20261222-171500-05", false},
      {"sauvegarde-20261222-171500-100", false},
      {"sauvegarde-20261222-171500x", false},
      {"sauvegarde-20261222-17150", false},
      {"sauvegarde-2026122-1715000", false},
      {"sauvegarde-20261222_171500", false},
      {"sauvegarde-2026122a-171500", false},
      {"sauvegarde-20261222-17150a", false},
      {"sauvegarde-", false},
      {"Sauvegarde-20261222-171500", false},
      {"copie-20261222-171500", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isBackupFolderName(c.name), c.backup) << c.name;
}

TEST(DataFolderBackup, AFullDiskRemovesThePartialBackupAndNamesTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  testing_support::TempDir dir;
  fs::path place = dir.path() / "small";
  fs::create_directory(place);
  if (::mount("tmpfs", place.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system: " << std::strerror(errno);
  std::string books(40 * 1024, 'x');
  {
    std::FILE* out = std::fopen((place / "cb1.dat").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(books.data(), 1, books.size(), out);
    std::fclose(out);
  }
  std::optional<RunTimeError> failure;
  try {
    backUpDataFiles(place, kNames, 0);
  } catch (const RunTimeError& e) {
    failure = e;
  }
  std::vector<std::string> folders = foldersIn(place);
  std::uintmax_t size = fs::file_size(place / "cb1.dat");
  ::umount2(place.c_str(), MNT_DETACH);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::DiskFull);
  EXPECT_EQ(failure->place, "cb1.dat");
  EXPECT_TRUE(folders.empty());
  EXPECT_EQ(size, books.size());
}

// A copy whose write, flush, close or mode fails may not be whole: the
// backup fails, naming the file, and leaves no folder behind, so the set-up
// never replaces the books believing them copied.
TEST(DataFolderBackup, ACopyThatFailsAtAnyStepFailsTheBackupAndLeavesNoFolder) {
  for (FileCall call : {FileCall::Write, FileCall::FileFlush, FileCall::Close, FileCall::Chmod}) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("banq.dat", "Ma SARL\r\n");
    const int occurrence = 2;  // the second file's
    injectFileFailure(call, occurrence, EIO);
    std::optional<RunTimeError> failure;
    try {
      backUpDataFiles(dir.path(), kNames, 0);
    } catch (const RunTimeError& e) {
      failure = e;
    }
    clearFileFailure();
    const std::string what = "call " + std::to_string(static_cast<int>(call));
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->code, ErrorCode::FileAccessError) << what;
    EXPECT_EQ(failure->place, "banq.dat") << what;
    EXPECT_TRUE(foldersIn(dir.path()).empty()) << what;
    EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
    EXPECT_EQ(dir.read("coul.dat"), " 2 \r\n");
    EXPECT_EQ(dir.read("banq.dat"), "Ma SARL\r\n");
  }
}

TEST(DataFolderBackup, AnotherUsersWorkingFolderIsNotRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder to another user";
  testing_support::TempDir dir;
  const std::string name = ".sauvegarde-20261222-171500.abcdefgh.tmp";
  fs::create_directory(dir.path() / name);
  dir.write(name + "/coul.dat", "à lui");
  ASSERT_EQ(::chown((dir.path() / name).c_str(), 65534, 65534), 0);
  removeStaleBackupFolders(dir.path());
  EXPECT_EQ(dir.read(name + "/coul.dat"), "à lui");
}

// A second's backups are told apart by "-2" to "-99"; a hundredth in the
// same second is refused rather than given a name the next start would not
// know as a backup's.
TEST(DataFolderBackup, TheNinetyNinthBackupOfASecondIsTheLast) {
  UniversalTime utc;
  testing_support::TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  const std::string stamp = "sauvegarde-20261222-171500";
  fs::create_directory(dir.path() / stamp);
  for (int suffix = 2; suffix <= 98; ++suffix)
    fs::create_directory(dir.path() / (stamp + "-" + std::to_string(suffix)));
  EXPECT_EQ(backUpDataFiles(dir.path(), kNames, kWhen), stamp + "-99");
  EXPECT_EQ(dir.read(stamp + "-99/coul.dat"), " 2 \r\n");
  std::optional<RunTimeError> failure;
  try {
    backUpDataFiles(dir.path(), kNames, kWhen);
  } catch (const RunTimeError& e) {
    failure = e;
  }
  ASSERT_TRUE(failure) << "a hundredth backup in one second";
  EXPECT_EQ(failure->code, ErrorCode::FileAccessError);
  EXPECT_EQ(failure->place, stamp + "-99");
  EXPECT_EQ(foldersIn(dir.path()).size(), 99u) << "no folder more, not even a working one";
}

// The files are opened and read like any others when standard input is
// closed and the first of them gets descriptor 0.
TEST(DataFolderBackup, EveryFileIsCopiedWholeWhenStandardInputIsClosed) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  dir.write("banq.dat", "Ma SARL\r\n");
  std::optional<std::string> backup;
  std::string failure;
  {
    StandardInputClosed closed;
    try {
      backup = backUpDataFiles(dir.path(), kNames, 0);
    } catch (const RunTimeError& e) {
      failure = e.what();
    }
  }
  ASSERT_TRUE(backup) << failure;
  EXPECT_EQ(dir.read(*backup + "/coul.dat"), " 2 \r\n");
  EXPECT_EQ(dir.read(*backup + "/banq.dat"), "Ma SARL\r\n");
}

struct CopyFailure {
  FileCall call;
  int occurrence;  // of the call in the backup of coul.dat then banq.dat
  int error;
  ErrorCode code;
};

// An original that cannot be opened or read, or a copy that cannot be
// created, fails the backup with the system's cause, naming the file, and
// leaves no folder behind.
TEST(DataFolderBackup, AFileThatCannotBeOpenedOrReadFailsTheBackupWithItsCause) {
  const std::vector<CopyFailure> cases = {
      {FileCall::Open, 3, EACCES, ErrorCode::AccessDenied},  // banq.dat itself
      {FileCall::Open, 4, EACCES, ErrorCode::AccessDenied},  // its copy
      {FileCall::Open, 4, EMFILE, ErrorCode::TooManyFiles},
      {FileCall::Read, 3, EIO, ErrorCode::FileAccessError},  // its bytes
      {FileCall::Read, 4, EIO, ErrorCode::FileAccessError},  // its end
  };
  for (const CopyFailure& c : cases) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("banq.dat", "Ma SARL\r\n");
    injectFileFailure(c.call, c.occurrence, c.error);
    std::optional<RunTimeError> failure;
    try {
      backUpDataFiles(dir.path(), kNames, 0);
    } catch (const RunTimeError& e) {
      failure = e;
    }
    clearFileFailure();
    const std::string what =
        "call " + std::to_string(static_cast<int>(c.call)) + " #" + std::to_string(c.occurrence);
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->code, c.code) << what;
    EXPECT_EQ(failure->place, "banq.dat") << what;
    EXPECT_TRUE(foldersIn(dir.path()).empty()) << what;
    EXPECT_EQ(dir.read("banq.dat"), "Ma SARL\r\n");
  }
}

// The backup folder is given the data folder's mode once every copy is in
// it; when that fails (the folder cannot be opened, or its mode not set),
// the backup fails naming its dated name, and neither it nor its working
// folder stays: a backup whose mode was never narrowed would leave the
// copies open to users the originals were closed to.
TEST(DataFolderBackup, AFolderModeThatCannotBeSetFailsTheBackupAndLeavesNoFolder) {
  UniversalTime utc;
  // The calls of a backup of coul.dat then banq.dat: each file opened, then
  // its copy created and given its mode; then the backup folder opened and
  // given its mode.
  const std::vector<CopyFailure> cases = {
      {FileCall::Open, 5, EMFILE, ErrorCode::TooManyFiles},
      {FileCall::Chmod, 3, EPERM, ErrorCode::AccessDenied},
      {FileCall::Chmod, 3, EIO, ErrorCode::FileAccessError},
  };
  for (const CopyFailure& c : cases) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("banq.dat", "Ma SARL\r\n");
    injectFileFailure(c.call, c.occurrence, c.error);
    std::optional<RunTimeError> failure;
    try {
      backUpDataFiles(dir.path(), kNames, kWhen);
    } catch (const RunTimeError& e) {
      failure = e;
    }
    clearFileFailure();
    const std::string what =
        "call " + std::to_string(static_cast<int>(c.call)) + " #" + std::to_string(c.occurrence);
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->code, c.code) << what;
    EXPECT_EQ(failure->place, "sauvegarde-20261222-171500") << what;
    EXPECT_TRUE(foldersIn(dir.path()).empty()) << what;
    EXPECT_EQ(dir.read("coul.dat"), " 2 \r\n") << what;
    EXPECT_EQ(dir.read("banq.dat"), "Ma SARL\r\n") << what;
  }
}

TEST(DataFolderBackup, AnInterruptedReadOfAFileIsTriedAgain) {
  for (const int occurrence : {1, 2, 3, 4}) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("banq.dat", "Ma SARL\r\n");
    injectFileFailure(FileCall::Read, occurrence, EINTR);
    std::optional<std::string> backup = backUpDataFiles(dir.path(), kNames, 0);
    clearFileFailure();
    ASSERT_TRUE(backup) << "read " << occurrence;
    EXPECT_EQ(dir.read(*backup + "/coul.dat"), " 2 \r\n") << "read " << occurrence;
    EXPECT_EQ(dir.read(*backup + "/banq.dat"), "Ma SARL\r\n") << "read " << occurrence;
  }
}

}  // namespace
}  // namespace console
