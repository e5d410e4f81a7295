// What an import tells on its standard output: each statement's counts of
// movements, added, already present and of another year, then the entries
// added and the counter's move; a dry run the same, per statement.
#include <gtest/gtest.h>

#include <string>

#include "tests/bookimport/import_fixture.h"

namespace {

using import_testing::ImportTest;

using ImportCounts = ImportTest;

// Line 2 is added to January, line 3 is already there, line 4 is of 2026
// and line 5 is added to February.
const char* const kFourMovements =
    "Date;Libellé;Montant\n"
    "05/01/2027;CB CARREFOUR;-45,20\n"
    "06/01/2027;VIR SALAIRE;1800\n"
    "31/12/2026;EDF;-30\n"
    "07/02/2027;LOYER;-500\n";
// December, the last of the months written.
const char* const kOneMovement = "Date;Libellé;Montant\n08/12/2027;EAU;-20\n";
const char* const kSalary = "\"1\",\"VIR SALAIRE\",\"\",\"1800.00\",\"R\",\"06/01/2027\"\r\n";

TEST_F(ImportCounts, EachStatementsCountsThenTheEntriesAddedAndTheCounter) {
  folder.write("cb1.dat", kSalary);
  const std::string four = statement("a.csv", kFourMovements);
  const std::string one = statement("b.csv", kOneMovement);
  auto run = import({"--compte", "1", "--annee", "2027", four, one});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            four + ",       4  31/12/2026        30.00  D    EDF" + std::string(27, ' ') +
                "  hors de l'année 2027\n" +  //
                four + " : 4 mouvements, 2 ajoutés, 1 déjà présent, 1 hors de l'année 2027\n" +
                one + " : 1 mouvement, 1 ajouté, 0 déjà présent\n" +
                "3 écritures ajoutées au compte 1 (cb1.dat, cb2.dat, cb12.dat) ; compteur 57 -> "
                "60.\n");
}

TEST_F(ImportCounts, ADryRunCountsEachStatementUnderItsMovements) {
  folder.write("cb1.dat", kSalary);
  const std::string four = statement("a.csv", kFourMovements);
  auto run = import({"--compte", "1", "--annee", "2027", "--essai", four});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string counts =
      "  " + four + " : 4 mouvements, 2 à ajouter, 1 déjà présent, 1 hors de l'année 2027\n";
  EXPECT_NE(run.out.find(counts), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Essai : 2 écritures seraient ajoutées au compte 1 (cb1.dat, cb2.dat, "
                         "compteur 57 -> 59) ; rien n'est changé.\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
