// What tresovia_import tells of a run: the rows of the movements left out or
// planned, each statement's counts, the whole with its month files and the
// counter before and after.
#include <gtest/gtest.h>

#include <string>

#include "tests/bookimport/import_fixture.h"

namespace {

using import_testing::ImportTest;

using ImportReport = ImportTest;

// Two movements of January, one of December, one of March already in the
// books and one of 2026; the year 2027 named.
const char* const kStatement =
    "Date;Libellé;Montant\n"
    "05/01/2027;CB CARREFOUR;-45,20\n"
    "06/01/2027;VIR SALAIRE;1800\n"
    "05/03/2027;CB CAFE;-4,50\n"
    "31/12/2026;CB VEILLE;-10\n"
    "24/12/2027;CB NOEL;-99,90\n";
const char* const kPresentInMarch = "\"1\",\"CB CAFE\",\"\",\"4.50\",\"D\",\"05/03/2027\"\r\n";

// A row of the report, its columns written out: the line right-aligned in
// 7, the date, the amount right-aligned in 11, D or R, the label in 30.
std::string row(const std::string& line, const std::string& date, const std::string& amount,
                char kind, const std::string& label, const std::string& outcome) {
  return std::string(7 - line.size(), ' ') + line + "  " + date + "  " +
         std::string(11 - amount.size(), ' ') + amount + "  " + kind + "    " + label +
         std::string(30 - label.size(), ' ') + "  " + outcome + "\n";
}

TEST_F(ImportReport, ARunTellsTheLeftOutRowsTheCountsAndTheWhole) {
  folder.write("cb3.dat", kPresentInMarch);
  const std::string path = statement("r.csv", kStatement);
  auto run = import({"--compte", "1", "--annee", "2027", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            path + ", " +
                row("5", "31/12/2026", "10.00", 'D', "CB VEILLE", "hors de l'ann\u00e9e 2027") +
                path +
                " : 5 mouvements, 3 ajout\u00e9s, 1 d\u00e9j\u00e0 pr\u00e9sent, 1 hors "
                "de l'ann\u00e9e 2027\n"
                "3 \u00e9critures ajout\u00e9es au compte 1 (cb1.dat, cb12.dat) ; "
                "compteur 57 -> 60.\n");
}

TEST_F(ImportReport, ADryRunTellsEveryMovementAndWhatWouldBeDone) {
  folder.write("cb3.dat", kPresentInMarch);
  const std::string path = statement("r.csv", kStatement);
  auto run = import({"--compte", "1", "--annee", "2027", "--essai", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string toAdd = "\u00e0 ajouter (";
  EXPECT_EQ(run.out,
            "Essai : rien n'est chang\u00e9. Compte 1, ann\u00e9e 2027.\n"
            "\n" +
                path +
                " (CSV, UTF-8) :\n"
                "  Ligne  Date        Montant      D/R  Libell\u00e9                         "
                "Suite\n" +
                row("2", "05/01/2027", "45.20", 'D', "CB CARREFOUR", toAdd + "cb1.dat)") +
                row("3", "06/01/2027", "1800.00", 'R', "VIR SALAIRE", toAdd + "cb1.dat)") +
                row("4", "05/03/2027", "4.50", 'D', "CB CAFE", "d\u00e9j\u00e0 pr\u00e9sent") +
                row("5", "31/12/2026", "10.00", 'D', "CB VEILLE", "hors de l'ann\u00e9e 2027") +
                row("6", "24/12/2027", "99.90", 'D', "CB NOEL", toAdd + "cb12.dat)") + "  " + path +
                " : 5 mouvements, 3 \u00e0 ajouter, 1 d\u00e9j\u00e0 pr\u00e9sent, 1 hors de "
                "l'ann\u00e9e 2027\n"
                "\n"
                "Essai : 3 \u00e9critures seraient ajout\u00e9es au compte 1 (cb1.dat, cb12.dat, "
                "compteur 57 -> 60) ; rien n'est chang\u00e9.\n");
  EXPECT_EQ(month(1), "");
  EXPECT_EQ(month(12), "");
}

// One movement: the singular forms.
TEST_F(ImportReport, OneMovementIsSaidInTheSingular) {
  const std::string path = statement("r.csv", "Date;Libell\u00e9;Montant\n24/12/2027;CB NOEL;-9\n");
  auto run = import({"--compte", "2", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            path +
                " : 1 mouvement, 1 ajout\u00e9, 0 d\u00e9j\u00e0 pr\u00e9sent\n"
                "1 \u00e9criture ajout\u00e9e au compte 2 (cb12.dat) ; compteur 57 -> 58.\n");
}

}  // namespace
