// What the books already hold decides what an import may do: the year their
// entries carry, the months ttg.dat holds as closed, and the size a month
// file may have.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "console/storage/durable_file.h"
#include "console/text/exit_status.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/folder_state.h"

namespace {

namespace fs = std::filesystem;
using import_testing::ImportTest;

class ImportBooks : public ImportTest {};

const char* const kJanuary2027 = "\"1\",\"LOYER\",\"\",\"450.00\",\"D\",\"05/01/2027\"\r\n";

// A line of ttg.dat: month, receipts, expenses, balance, each from the next
// 14-column zone, as the month closing writes it.
std::string closedMonthLine(int month) {
  std::string line;
  for (const std::string& number :
       {std::to_string(month), std::string("1800"), std::string("450"), std::string("1350")}) {
    std::string field = " " + number + " ";
    line += field + std::string(14 - field.size(), ' ');
  }
  line.resize(line.find_last_not_of(' ') + 2);
  return line + "\r\n";
}

TEST_F(ImportBooks, AStatementOfAnotherYearThanTheBooksIsRefusedNamingBoth) {
  folder.write("cb1.dat", kJanuary2027);
  const std::string path = statement("r.csv", "Date;Libellé;Montant\n15/12/2026;NOEL;-30\n");
  const auto before = testing_support::folderState(folder.path());
  auto refused = import({"--compte", "1", path});
  EXPECT_EQ(refused.status, console::kExitStatementRefused);
  EXPECT_EQ(refused.err,
            "tresovia_import : relevés de 2026, livres de 2027 : ce ne sont pas les livres de la "
            "même année ; --annee 2026 pour les importer dans ces livres quand même ; rien n'est "
            "importé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);

  auto chosen = import({"--compte", "1", "--annee", "2026", path});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(month(12), "\"1\",\"NOEL\",\"\",\"30.00\",\"D\",\"15/12/2026\"\r\n");
  EXPECT_EQ(month(1), kJanuary2027);
}

TEST_F(ImportBooks, BooksWithoutYearsOrOfTheSameYearTakeTheStatement) {
  // An entry typed with its day and month only carries no year.
  folder.write("cb11.dat", "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/11\"\r\n");
  auto run =
      import({"--compte", "1", statement("r.csv", "Date;Libellé;Montant\n15/12/2026;NOEL;-30\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(12), "\"1\",\"NOEL\",\"\",\"30.00\",\"D\",\"15/12/2026\"\r\n");
  auto same =
      import({"--compte", "1", statement("s.csv", "Date;Libellé;Montant\n16/12/2026;SAPIN;-20\n")});
  ASSERT_EQ(same.status, 0) << same.err;
}

TEST_F(ImportBooks, AddingToAClosedMonthSaysWhichToShowAndCloseAgain) {
  folder.write("cb1.dat", kJanuary2027);
  folder.write("ttg.dat", closedMonthLine(1) + closedMonthLine(3));
  const std::string path =
      statement("r.csv", "Date;Libellé;Montant\n06/01/2027;EDF;-60\n07/02/2027;GAZ;-20\n");
  auto run = import({"--compte", "1", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(1),
            std::string(kJanuary2027) + "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"06/01/2027\"\r\n");
  EXPECT_NE(run.out.find("\nMois déjà clôturé qui reçoit des écritures : janvier (cb1.dat) ; "
                         "montrez son TABLEAU MENSUEL puis refaites sa CLOTURE MOIS, et la "
                         "CLOTURE GENERALE si elle est faite.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(folder.read("ttg.dat"), closedMonthLine(1) + closedMonthLine(3));

  auto open =
      import({"--compte", "1", statement("s.csv", "Date;Libellé;Montant\n08/02/2027;EAU;-10\n")});
  ASSERT_EQ(open.status, 0) << open.err;
  EXPECT_EQ(open.out.find("clôtur"), std::string::npos) << open.out;
}

// A last line of ttg.dat cut short (a closing the power cut) ends the list:
// the lines before it still name their months, and the import goes on.
TEST_F(ImportBooks, ALastClosingCutShortLeavesTheMonthsBeforeItClosed) {
  folder.write("ttg.dat", closedMonthLine(1) + " 2             1800 ");
  auto run = import(
      {"--compte", "1", "--essai",
       statement("r.csv", "Date;Libellé;Montant\n06/01/2027;EDF;-60\n07/02/2027;GAZ;-20\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Mois déjà clôturé qui recevrait des écritures : janvier (cb1.dat) ;"),
            std::string::npos)
      << run.out;
}

TEST_F(ImportBooks, TwoClosedMonthsAreNamedInOneLineOfTheDryRun) {
  folder.write("ttg.dat", closedMonthLine(1) + closedMonthLine(2));
  auto run = import(
      {"--compte", "1", "--essai",
       statement("r.csv", "Date;Libellé;Montant\n06/01/2027;EDF;-60\n07/02/2027;GAZ;-20\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Mois déjà clôturés qui recevraient des écritures : janvier (cb1.dat), "
                         "février (cb2.dat) ; montrez leur TABLEAU MENSUEL puis refaites leur "
                         "CLOTURE MOIS"),
            std::string::npos)
      << run.out;
}

TEST_F(ImportBooks, AnImportThatWouldTakeAMonthPastTheLargestDataFileIsRefusedNamingIt) {
  const std::string added = "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"06/01/2027\"\r\n";
  // The books' data, then the old bytes after a byte 26, up to a few bytes
  // short of the bound: the new entry would take the file past it.
  std::string old = std::string(kJanuary2027) + "\x1A";
  old += std::string(console::kLargestDataFile - old.size() - added.size() + 1, 'x');
  folder.write("cb1.dat", old);
  const std::string path = statement("r.csv", "Date;Libellé;Montant\n06/01/2027;EDF;-60\n");
  // The folder's names, and the month's size and time: reading 64 MiB back
  // twice would cost more than the import itself.
  const fs::path month = folder.path() / "cb1.dat";
  auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      found.insert(entry.path().filename().string());
    return found;
  };
  const auto namesBefore = names();
  const auto timeBefore = fs::last_write_time(month);
  auto run = import({"--compte", "1", path});
  EXPECT_EQ(run.status, console::kExitStatementRefused);
  EXPECT_EQ(run.err, "tresovia_import : cb1.dat passerait à " +
                         std::to_string(console::kLargestDataFile + 1) +
                         " octets, au-delà des 64 Mio qu'un fichier de données peut avoir : "
                         "importez ce mois dans d'autres livres ; rien n'est importé\n");
  EXPECT_EQ(names(), namesBefore);
  EXPECT_EQ(fs::file_size(month), old.size());
  EXPECT_EQ(fs::last_write_time(month), timeBefore);
  EXPECT_EQ(folder.read("compteur.dat"), import_testing::counterLine(57, 12));
  // With one byte less, the entry would go in.
  fs::resize_file(month, old.size() - 1);
  auto fits = import({"--compte", "1", "--essai", path});
  EXPECT_EQ(fits.status, 0) << fits.err;
}

}  // namespace
