// Whether a folder holds the books: any data file by its plain name, a
// regular file or a link to one; a folder of other files, or of folders
// named like data files, does not.
#include "console/storage/data_folder_presence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/console/storage/library_call_failure.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolderPresence, AnyDataFileMakesTheFolderOneOfTheBooks) {
  struct Case {
    std::vector<std::string> files;    // regular files made in the folder
    std::vector<std::string> folders;  // folders made in it
    bool books;
  } cases[] = {
      {{}, {}, false},
      {{"releve.csv", "notes.txt", "cb1.dat.bak", ".cb1.dat.1a2b3c4d.tmp"}, {}, false},
      {{}, {"cb1.dat", "sauvegarde-20270101-120000"}, false},
      {{"cb7.dat"}, {}, true},
      {{"releve.csv", "compteur.dat"}, {}, true},
      {{"ttgan.dat"}, {"cb1.dat"}, true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    for (const std::string& file : c.files) dir.write(file, "");
    for (const std::string& folder : c.folders) fs::create_directory(dir.path() / folder);
    EXPECT_EQ(console::holdsAnyDataFile(dir.path()), c.books)
        << ::testing::PrintToString(c.files) << ::testing::PrintToString(c.folders);
  }
}

TEST(DataFolderPresence, ALinkCountsByWhatItNames) {
  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  elsewhere.write("livre", "");
  fs::create_symlink(dir.path() / "absent", dir.path() / "cb1.dat");
  EXPECT_FALSE(console::holdsAnyDataFile(dir.path())) << "a dangling link is no data file";
  fs::create_symlink(elsewhere.path() / "livre", dir.path() / "cb2.dat");
  EXPECT_TRUE(console::holdsAnyDataFile(dir.path()));
}

// A folder that cannot be listed is left to the program's own reading.
TEST(DataFolderPresence, AFolderThatCannotBeReadIsNotCalledEmpty) {
  testing_support::TempDir dir;
  EXPECT_TRUE(console::holdsAnyDataFile(dir.path() / "absent"));
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a folder whatever its mode";
  fs::permissions(dir.path(), fs::perms::none);
  const bool books = console::holdsAnyDataFile(dir.path());
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_TRUE(books);
}

// A listing that fails part-way may have hidden the data files: the folder
// is left to the program's own reading, as one that cannot be listed at all.
TEST(DataFolderPresence, AListingCutShortIsNotCalledEmpty) {
  testing_support::TempDir dir;
  dir.write("notes.txt", "");
  console::failListingAfter("notes.txt", EIO);
  const bool books = console::holdsAnyDataFile(dir.path());
  console::clearLibraryCallFailures();
  EXPECT_TRUE(books);
  EXPECT_FALSE(console::holdsAnyDataFile(dir.path())) << "the folder listed whole holds none";
}

TEST(DataFolderPresence, TheLineSaysWhatTheFolderIsNotAndHowToMakeOne) {
  EXPECT_EQ(console::notADataFolderLine("tresovia_export"),
            "tresovia_export : le dossier courant n'est pas un dossier TRESOVIA (aucun fichier "
            "de données) ; lancez tresovia_export dans le dossier des comptes, ou créez-en un "
            "avec tresovia_init");
}

}  // namespace
