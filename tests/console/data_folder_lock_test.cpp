/*
 * Exercises the exclusive lock on a data folder through real temporary folders. A holder keeps the
 * lock until it is destroyed or its process dies; meanwhile a second attempt throws
 * DataFolderInUse, whereas a missing folder yields an object that holds nothing.
 */
#include "console/storage/data_folder_lock.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace console {
namespace {

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstIsKilled) {
  testing_support::TempDir folder;
  testing_support::FolderLockHolder first(folder.path());
  ASSERT_TRUE(first.holding());
  try {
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
  // A default-constructed directory_iterator is the end iterator, so equality means the folder is
  // empty, here even while `again` holds its lock.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path()),
            std::filesystem::directory_iterator())
      << "no lock file is left in the folder";
}

TEST(DataFolderLock, AFolderOpenedReadOnlyStillLocks) {
  testing_support::TempDir folder;
  // Without owner_write an ordinary user can create no file in the folder, so the lock must work
  // without one.
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    DataFolderLock first(folder.path());
    EXPECT_TRUE(first.held());
    // Both locks belong to this process, so the refusal must also work within a single process.
    EXPECT_THROW(DataFolderLock second(folder.path()), DataFolderInUse);
  }
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
}

TEST(DataFolderLock, AMissingFolderGivesNoLockAndNoError) {
  testing_support::TempDir folder;
  DataFolderLock lock(folder.path() / "absent");
  EXPECT_FALSE(lock.held());
}

TEST(DataFolderLock, TheMessageFitsOneRowAfterEitherProgramName) {
  for (const char* program : {"tresovia : ", "tresovia_init : "}) {
    std::string line = program + folderInUseMessage();
    std::size_t columns = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx, so "é" (C3
    // A9) adds one column.
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_LE(columns, 80u) << line;
  }
}

}  // namespace
}  // namespace console
