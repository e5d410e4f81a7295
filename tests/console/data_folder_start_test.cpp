// The start of a program that only reads its data folder: it holds the lock,
// and refuses, changing nothing, a folder whose interrupted save is still to
// finish.
#include "console/storage/data_folder_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "console/storage/save_unit.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// Every entry of `folder`, hidden ones included, with the bytes of each file.
std::map<std::string, std::string> contentsOf(const testing_support::TempDir& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    contents[name] = entry.is_regular_file() ? folder.read(name) : "(not a file)";
  }
  return contents;
}

// As a kill after the intent record and the first of two renames leaves a
// dossier: empr1.dat new, empr2.dat still old beside its new contents.
void plantHalfDoneSave(const testing_support::TempDir& dir) {
  dir.write("empr1.dat", "nouveau 1");
  dir.write(".empr2.dat.k3j9x0qa.tmp", "nouveau 2");
  dir.write("empr2.dat", "ancien 2");
  dir.write(kIntentRecordName,
            "TRESOVIA sauvegarde 1\n"
            "23:.empr1.dat.a1b2c3d4.tmp 9:empr1.dat\n"
            "23:.empr2.dat.k3j9x0qa.tmp 9:empr2.dat\n"
            "fin\n");
}

TEST(ReadingDataFolder, AFolderWhoseSaveIsStillToFinishIsRefusedAndLeftAsItIs) {
  testing_support::TempDir dir;
  plantHalfDoneSave(dir);
  const auto before = contentsOf(dir);
  std::ostringstream err;
  int status = 0;
  EXPECT_FALSE(startReadingDataFolder(dir.path(), "lecteur", err, status));
  EXPECT_EQ(status, kExitUnfinishedSave);
  EXPECT_EQ(err.str(), "lecteur : sauvegarde interrompue à achever : lancez d'abord tresovia\n");
  EXPECT_EQ(contentsOf(dir), before);

  // Once a repairing start has finished the save, the reader may go on.
  ASSERT_TRUE(startInDataFolder(dir.path(), "tresovia", err, status));
  EXPECT_EQ(dir.read("empr2.dat"), "nouveau 2");
  std::optional<DataFolderLock> lock = startReadingDataFolder(dir.path(), "lecteur", err, status);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->held());
}

TEST(ReadingDataFolder, StaleTemporaryFilesStayAndTheLockIsHeldForTheRun) {
  testing_support::TempDir dir;
  dir.write("banq.dat", "ancien");
  dir.write(".banq.dat.zzzzzzzz.tmp", "moitié");
  std::ostringstream err;
  int status = 0;
  std::optional<DataFolderLock> lock = startReadingDataFolder(dir.path(), "lecteur", err, status);
  ASSERT_TRUE(lock);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(dir.read(".banq.dat.zzzzzzzz.tmp"), "moitié");
  EXPECT_THROW(DataFolderLock other(dir.path()), DataFolderInUse);
}

TEST(ReadingDataFolder, AFolderInUseIsRefusedWithStatusThree) {
  testing_support::TempDir dir;
  testing_support::FolderLockHolder holder(dir.path());
  ASSERT_TRUE(holder.holding());
  std::ostringstream err;
  int status = 0;
  EXPECT_FALSE(startReadingDataFolder(dir.path(), "lecteur", err, status));
  EXPECT_EQ(status, kExitFolderInUse);
  EXPECT_EQ(err.str(),
            "lecteur : Dossier de données déjà utilisé par un autre programme TRESOVIA\n");
}

TEST(ReadingDataFolder, OnlyARegularFileIsAnIntentRecord) {
  struct Case {
    const char* what;
    void (*plant)(const testing_support::TempDir&);
    bool pending;
  };
  const Case cases[] = {
      {"nothing", [](const testing_support::TempDir&) {}, false},
      {"a complete record", plantHalfDoneSave, true},
      {"an empty record, its writing cut short",
       [](const testing_support::TempDir& d) { d.write(kIntentRecordName, ""); }, true},
      {"a folder of that name",
       [](const testing_support::TempDir& d) {
         fs::create_directory(d.path() / kIntentRecordName);
       },
       false},
      {"a link of that name to a file",
       [](const testing_support::TempDir& d) {
         d.write("ailleurs", "TRESOVIA sauvegarde 1\nfin\n");
         fs::create_symlink("ailleurs", d.path() / kIntentRecordName);
       },
       false},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    c.plant(dir);
    EXPECT_EQ(interruptedSavePending(dir.path()), c.pending) << c.what;
  }
}

}  // namespace
}  // namespace console
