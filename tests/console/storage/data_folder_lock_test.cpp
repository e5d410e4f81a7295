/*
 * Exercises the exclusive lock that DataFolderLock takes on a data folder: who is refused, when
 * the lock ends and how a refusal is worded. Construction takes the lock and destruction frees it;
 * a refusal is thrown as DataFolderInUse when there is another holder, or as DataFolderNotLockable
 * when the folder cannot be opened or locked. Under the user's waiver the second kind yields an
 * object that is not held and keeps the errno instead. Some tests change state of the whole
 * process (the environment, standard input, the injected failure) and put it back before they end.
 */
#include "console/storage/data_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstIsKilled) {
  testing_support::TempDir folder;
  testing_support::FolderLockHolder first(folder.path());
  ASSERT_TRUE(first.holding());
  try {
    // A try block rather than EXPECT_THROW, so that the message can be compared as well as the
    // type.
    DataFolderLock second(folder.path());
    ADD_FAILURE() << "the second lock was granted";
  } catch (const DataFolderInUse& e) {
    EXPECT_STREQ(e.what(), "Dossier de données déjà utilisé par un autre programme TRESOVIA");
  }
  first.killHard();
  DataFolderLock afterKill(folder.path());
  EXPECT_TRUE(afterKill.held()) << "the system frees the lock of a killed process";
}

TEST(DataFolderLock, IsReleasedWhenItEnds) {
  testing_support::TempDir folder;
  { DataFolderLock first(folder.path()); }
  DataFolderLock again(folder.path());
  EXPECT_TRUE(again.held());
  // An iterator on an empty folder equals the default, end iterator. The check runs while `again`
  // still holds the lock, so it covers a held lock as well as a released one.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path()),
            std::filesystem::directory_iterator())
      << "no lock file is left in the folder";
}

TEST(DataFolderLock, AFolderOpenedReadOnlyStillLocks) {
  testing_support::TempDir folder;
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    DataFolderLock first(folder.path());
    EXPECT_TRUE(first.held());
    // flock() ties a lock to one opening of the folder, not to the process, so a second opening
    // conflicts even within the same program.
    EXPECT_THROW(DataFolderLock second(folder.path()), DataFolderInUse);
  }
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
}

// The lock never fails open: a folder that cannot be opened or locked is
// refused with its cause, unless the user waived the lock in so many words.
TEST(DataFolderLock, AFolderThatCannotBeLockedIsRefusedUnlessTheUserWaivesTheLock) {
  testing_support::TempDir folder;
  struct Case {
    const char* what;
    std::filesystem::path folder;
    int injected;  // the flock() refusal, 0 for none
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a missing folder", folder.path() / "absent", 0,
       "Dossier de données impossible à verrouiller : dossier introuvable"},
      {"a file system without locks", folder.path(), ENOLCK,
       "Dossier de données impossible à verrouiller : verrous refusés par le système"},
      {"a refused lock", folder.path(), EACCES,
       "Dossier de données impossible à verrouiller : accès refusé"},
  };
  for (const Case& c : cases) {
    if (c.injected != 0) injectFileFailure(FileCall::Lock, 1, c.injected);
    try {
      DataFolderLock lock(c.folder);
      ADD_FAILURE() << c.what << ": the run would go on without the lock";
    } catch (const DataFolderNotLockable& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    clearFileFailure();
    // Armed afresh, since the first attempt may have used up the injected failure: the waived
    // attempt must meet the same refusal.
    if (c.injected != 0) injectFileFailure(FileCall::Lock, 1, c.injected);
    DataFolderLock waived(c.folder, LockRequirement::WaivedByUser);
    clearFileFailure();
    EXPECT_FALSE(waived.held()) << c.what;
    // With nothing injected, the only failing case is the missing folder, whose opening gives
    // ENOENT.
    EXPECT_EQ(waived.refusal(), c.injected != 0 ? c.injected : ENOENT) << c.what;
  }
}

TEST(DataFolderLock, OnlyTheSettingOneWaivesTheLock) {
  const char* saved = std::getenv(kWithoutLockSetting);
  // Copied at once: setenv() and unsetenv() may invalidate the pointer getenv() returned.
  // Afterwards `saved` only tells an unset variable from an empty one.
  std::string kept = saved != nullptr ? saved : "";
  for (const auto& [value, expected] :
       std::vector<std::pair<const char*, LockRequirement>>{{nullptr, LockRequirement::Required},
                                                            {"", LockRequirement::Required},
                                                            {"0", LockRequirement::Required},
                                                            {"oui", LockRequirement::Required},
                                                            {"1", LockRequirement::WaivedByUser}}) {
    if (value == nullptr)
      ::unsetenv(kWithoutLockSetting);
    else
      ::setenv(kWithoutLockSetting, value, 1);
    EXPECT_EQ(lockRequirementFromEnvironment(), expected) << (value ? value : "(absent)");
  }
  if (saved != nullptr)
    ::setenv(kWithoutLockSetting, kept.c_str(), 1);
  else
    ::unsetenv(kWithoutLockSetting);
}

// With standard input closed, the folder's descriptor is 0: a descriptor
// like any other, which holds the lock.
TEST(DataFolderLock, ADescriptorOfZeroHoldsTheLock) {
  testing_support::TempDir folder;
  // Checked before descriptor 0 is closed, so that a failed dup() ends the test with standard
  // input intact.
  const int savedInput = ::dup(STDIN_FILENO);
  ASSERT_GE(savedInput, 0);
  ::close(STDIN_FILENO);
  std::optional<DataFolderLock> lock;
  // An exception leaving the test here would skip the restoring of standard input below.
  try {
    lock.emplace(folder.path());
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  const int probe = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A probe that could not be opened counts as 0, which fails the -1 expected below instead of
  // passing for a refusal.
  const int probeLock = probe >= 0 ? ::flock(probe, LOCK_EX | LOCK_NB) : 0;
  // Kept before close(), which may change errno.
  const int probeError = errno;
  if (probe >= 0) ::close(probe);
  const bool held = lock && lock->held();
  // Released before dup2() puts standard input back on 0; a later release would close the restored
  // descriptor.
  lock.reset();
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  EXPECT_TRUE(held);
  EXPECT_EQ(probeLock, -1) << "a second opening of the folder got the lock";
  EXPECT_EQ(probeError, EWOULDBLOCK);
}

TEST(DataFolderLock, TheMessageFitsOneRowAfterEitherProgramName) {
  for (const char* program : {"tresovia : ", "tresovia_init : "}) {
    std::string line = program + folderInUseMessage();
    std::size_t columns = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9,
    // where C3 counts one and A9 none. "tresovia_init : " takes 16 columns, leaving 64 for the
    // message.
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_LE(columns, 80u) << line;
  }
}

// Each refusal of the lock is told by what the user can act on; another
// is named by the system's own name for it, or its number when it has none.
TEST(DataFolderLock, EachRefusalIsToldByItsCause) {
  const std::string start = "Dossier de données impossible à verrouiller : ";
  const struct {
    int error;
    const char* cause;
  } cases[] = {
      {EACCES, "accès refusé"},
      {EPERM, "accès refusé"},
      {ENOENT, "dossier introuvable"},
      {ENOTDIR, "dossier introuvable"},
      {ENOLCK, "verrous refusés par le système"},
      {EOPNOTSUPP, "verrous refusés par le système"},
      {EIO, "erreur système EIO"},
      {EROFS, "erreur système EROFS"},
      {4000, "erreur système 4000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(folderNotLockableMessage(c.error), start + c.cause) << c.error;
}

}  // namespace
}  // namespace console
