// The start of a program that only reads its data folder: it holds the lock,
// and refuses, changing nothing, a folder whose interrupted save is still to
// finish.
#include "console/storage/data_folder_start.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "console/storage/append_record.h"
#include "console/storage/date_stamp.h"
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

// The start removes only what is wholly its own: a backup's working folder
// when it holds nothing but copies of data files (regular, the user's, one
// link each), a save's or an output's temporary with no second name. What
// it leaves is named on one line, and a sentinel outside linked to it keeps
// its bytes, inode and time.
TEST(DataFolderStart, TheCleanUpRemovesOnlyWhatIsWhollyItsOwn) {
  testing_support::TempDir dir, outside;
  outside.write("sentinelle", "ne pas toucher");
  const fs::path sentinel = outside.path() / "sentinelle";
  struct stat before {};
  ASSERT_EQ(::stat(sentinel.c_str(), &before), 0);
  const std::string own = ".sauvegarde-20260101-120000.abcdefgh.tmp";
  const std::string withNotes = ".sauvegarde-20260101-120001.abcdefgh.tmp";
  const std::string withLink = ".sauvegarde-20260101-120002.abcdefgh.tmp";
  for (const std::string& name : {own, withNotes, withLink}) {
    fs::create_directory(dir.path() / name);
    dir.write(name + "/coul.dat", " 2 \r\n");
  }
  fs::create_directory(dir.path() / withNotes / "notes");
  dir.write(withNotes + "/notes/rapport.odt", "mes notes");
  fs::create_hard_link(sentinel, dir.path() / withLink / "cb3.dat");
  fs::create_hard_link(sentinel, dir.path() / ".cb3.dat.abcdefgh.tmp");
  dir.write(".cb4.dat.abcdefgh.tmp", "moitié");
  dir.write(".livre.xlsx.abcdefgh.sortie.tmp", "moitié de classeur");
  std::ostringstream err;
  int status = 0;
  ASSERT_TRUE(startInDataFolder(dir.path(), "tresovia", err, status));
  const std::string kept =
      "tresovia : dossier de travail d'une sauvegarde laissé tel quel (il contient autre chose "
      "que ses copies) : ";
  EXPECT_EQ(err.str(), kept + withNotes + "\n" + kept + withLink +
                           "\ntresovia : fichier temporaire à plusieurs liens laissé tel quel : "
                           ".cb3.dat.abcdefgh.tmp\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{withNotes, withLink, ".cb3.dat.abcdefgh.tmp"}));
  EXPECT_EQ(dir.read(withNotes + "/notes/rapport.odt"), "mes notes");
  EXPECT_EQ(dir.read(withNotes + "/coul.dat"), " 2 \r\n");
  struct stat after {};
  ASSERT_EQ(::stat(sentinel.c_str(), &after), 0);
  EXPECT_EQ(outside.read("sentinelle"), "ne pas toucher");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_nlink, 3u);
}

// A working folder holding another user's file is not the program's own.
TEST(DataFolderStart, AWorkingFolderHoldingAnotherUsersFileStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  testing_support::TempDir dir;
  const std::string name = ".sauvegarde-20260101-120000.abcdefgh.tmp";
  fs::create_directory(dir.path() / name);
  dir.write(name + "/coul.dat", "à lui");
  ASSERT_EQ(::chown((dir.path() / name / "coul.dat").c_str(), 65534, 65534), 0);
  std::ostringstream err;
  int status = 0;
  ASSERT_TRUE(startInDataFolder(dir.path(), "tresovia", err, status));
  EXPECT_EQ(dir.read(name + "/coul.dat"), "à lui");
  EXPECT_NE(err.str().find(name), std::string::npos) << err.str();
}

// Another user's interrupted save in a shared folder: a reader refuses it
// saying whose it is and what can be done, not "start tresovia", which
// cannot follow another user's record either.
TEST(ReadingDataFolder, AnotherUsersRecordIsNamedWithTheWayOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a record to another user";
  testing_support::TempDir dir;
  plantHalfDoneSave(dir);
  ASSERT_EQ(::chown((dir.path() / kIntentRecordName).c_str(), 65534, 65534), 0);
  const auto before = contentsOf(dir);
  std::ostringstream err;
  int status = 0;
  EXPECT_FALSE(startReadingDataFolder(dir.path(), "lecteur", err, status));
  EXPECT_EQ(status, kExitUnfinishedSave);
  EXPECT_EQ(err.str(),
            "lecteur : sauvegarde interrompue de l'utilisateur nobody (.sauvegarde-en-cours) : "
            "qu'il lance tresovia dans ce dossier pour l'achever, ou retirez ce fichier\n");
  EXPECT_EQ(contentsOf(dir), before);
}

// An owner the system has no name for is told by number.
TEST(ReadingDataFolder, ARecordOfAnUnnamedOwnerIsToldByNumber) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a record to another user";
  constexpr uid_t kUnnamed = 54321;
  if (::getpwuid(kUnnamed) != nullptr) GTEST_SKIP() << "user 54321 has a name here";
  testing_support::TempDir dir;
  plantHalfDoneSave(dir);
  ASSERT_EQ(::chown((dir.path() / kIntentRecordName).c_str(), kUnnamed, kUnnamed), 0);
  const auto before = contentsOf(dir);
  std::ostringstream err;
  int status = 0;
  EXPECT_FALSE(startReadingDataFolder(dir.path(), "lecteur", err, status));
  EXPECT_EQ(status, kExitUnfinishedSave);
  EXPECT_EQ(err.str(),
            "lecteur : sauvegarde interrompue de l'utilisateur n° 54321 (.sauvegarde-en-cours) : "
            "qu'il lance tresovia dans ce dossier pour l'achever, ou retirez ce fichier\n");
  EXPECT_EQ(contentsOf(dir), before);
}

// A record that cannot be set aside, every name of the second being taken:
// the start says so, and how to get out of it.
TEST(DataFolderStart, ARecordThatCannotBeSetAsideIsToldWithTheWayOut) {
  testing_support::TempDir dir;
  dir.write(kIntentRecordName, "pas un enregistrement\n");
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second <= now + 2; ++second) {
    const std::string stamp = "sauvegarde-en-cours-ecartee-" + stampOf(second);
    for (int suffix = 1; suffix <= 99; ++suffix)
      dir.write(suffix == 1 ? stamp : stamp + "-" + std::to_string(suffix), "");
  }
  std::ostringstream err;
  int status = 0;
  ASSERT_TRUE(startInDataFolder(dir.path(), "tresovia", err, status));
  EXPECT_EQ(err.str(),
            "tresovia : sauvegarde interrompue non suivie (enregistrement incomplet ou abîmé) : "
            ".sauvegarde-en-cours laissé tel quel (aucun nom de mise de côté libre, ou renommage "
            "refusé), aucun fichier touché ; retirez ce fichier ou les anciens "
            "sauvegarde-en-cours-ecartee-*\n");
  EXPECT_EQ(dir.read(kIntentRecordName), "pas un enregistrement\n");
}

// The same for the append record: its every set-aside name taken, it stays
// as it is, and the line says so whole.
TEST(DataFolderStart, AnAppendRecordThatCannotBeSetAsideIsLeftAsItIs) {
  testing_support::TempDir dir;
  dir.write("cb5.dat", "\"1\",\"a\"\r\n");
  // A whole record that lists no file: no append of this program's.
  const std::string record = appendRecordText({AppendDecision::ByTheFiles, {}, {}});
  dir.write(kAppendRecordName, record);
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second <= now + 2; ++second) {
    const std::string stamp = "ajout-en-cours-ecarte-" + stampOf(second);
    for (int suffix = 1; suffix <= 99; ++suffix)
      dir.write(suffix == 1 ? stamp : stamp + "-" + std::to_string(suffix), "");
  }
  std::ostringstream err;
  int status = 0;
  ASSERT_TRUE(startInDataFolder(dir.path(), "tresovia", err, status));
  EXPECT_EQ(err.str(),
            "tresovia : ajout interrompu non suivi (enregistrement d'ajout abîmé) : "
            ".ajout-en-cours laissé tel quel, aucun fichier touché\n");
  EXPECT_EQ(dir.read(kAppendRecordName), record);
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"a\"\r\n");
}

}  // namespace
}  // namespace console
