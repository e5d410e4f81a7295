// The reconciliation of account 1 with the bank's statements of January and
// February: a cheque not yet cashed in January and a bank fee not yet typed
// explain the difference; pointed, the cheque cashed in February closes.
#include <gtest/gtest.h>

#include "console/text/exit_status.h"
#include "tests/bankwork/bankwork_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using bankwork_testing::entryLine;
using bankwork_testing::Output;

// Runs the reconciliation program over books for January and February and the bank statements that
// go with them, and compares the report, the errors and pointage.dat. SetUp writes the month files
// and both statements, and keeps the statements' paths for the command lines. A plain run only
// reports; with --pointer it also records the matched entries in pointage.dat, and a later run no
// longer treats those as open. The tests that follow the cheque from one month to the next must
// therefore point January before they read February.
const std::string kJanuaryStatement =
    "Date;Libellé;Montant;N° de chèque\n"
    "05/01/2027;LOYER JANVIER;-650,00;\n"
    "28/01/2027;SALAIRE;2100,00;\n"
    "31/01/2027;FRAIS TENUE DE COMPTE;-8,00;\n";

const std::string kFebruaryStatement =
    "Date;Libellé;Montant;N° de chèque\n"
    "03/02/2027;CHEQUE ENCAISSE;-120,00;1234\n"
    "05/02/2027;LOYER FEVRIER;-650,00;\n";

// Account 1 has three entries in January and one in February. The fourth January entry belongs to
// account 2 and must stay out of account 1's reports, but it lets a test offer a statement of the
// wrong account.
class Reconciliation : public bankwork_testing::BankWorkTest {
 protected:
  void SetUp() override {
    BankWorkTest::SetUp();
    // The order gives the names: the rent is 1:1, the salary 1:2, the cheque 1:3 and the entry of
    // account 2 is 1:4.
    folder.write("cb1.dat", entryLine({"1", "LOYER JANVIER", "", "650.00", "D", "05/01/2027"}) +
                                entryLine({"1", "SALAIRE", "", "2100.00", "R", "28/01/2027"}) +
                                entryLine({"1", "EDF", "1234", "120.00", "D", "20/01/2027"}) +
                                entryLine({"2", "CAISSE", "", "40", "R", "10/01/2027"}));
    folder.write("cb2.dat", entryLine({"1", "LOYER FEVRIER", "", "650.00", "D", "05/02/2027"}));
    // What is kept is the path, which the program takes as its argument and repeats in its report
    // and its errors.
    january = statement("janvier.csv", kJanuaryStatement);
    february = statement("fevrier.csv", kFebruaryStatement);
  }
  std::string january, february;
};

TEST_F(Reconciliation, ACheckNotCashedAndAFeeNotTypedExplainTheDifference) {
  // The closing balance follows from the rest: the three entries add up to -650 + 2100 - 120 =
  // 1330, and 1000 + 1330 + 120 - 8 = 2442.
  const auto run =
      reconcile({"--compte", "1", "--solde-initial", "1000", "--solde-final", "2442,00", january});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "ÉTAT DE RAPPROCHEMENT, compte 1, relevé du 05/01/2027 au 31/01/2027\n"
            "Relevé : " +
                january +
                "\n"
                "\n"
                "Écritures pointées sur le relevé (2)\n"
                "  1:1      LOYER JANVIER                                -650.00 05/01/2027\n"
                "  1:2      SALAIRE                                      2100.00 28/01/2027\n"
                "Écritures du livre absentes du relevé (1)\n"
                "  1:3      EDF                            1234          -120.00 20/01/2027\n"
                "Mouvements du relevé absents du livre (1)\n"
                "  ligne 4    FRAIS TENUE DE COMPTE                        -8.00 31/01/2027\n"
                "  Pour les ajouter au livre : tresovia_import --compte 1 " +
                january +
                "\n"
                "\n"
                "Solde initial du relevé (donné)                                    1000.00\n"
                "+ Écritures du livre de la période (3)                             1330.00\n"
                "- Écritures du livre absentes du relevé (1)                         120.00\n"
                "+ Mouvements du relevé absents du livre (1)                          -8.00\n"
                "= Solde attendu au relevé                                          2442.00\n"
                "Solde final du relevé (donné)                                      2442.00\n"
                "Écart                                                                 0.00\n");
}

// A closing balance that the movements do not explain shows its difference.
TEST_F(Reconciliation, AnUnexplainedBalanceShowsItsDifference) {
  // The same data with a closing balance two lower: the difference is given less expected, 2440 -
  // 2442 = -2.00.
  const auto run = reconcile(
      {"--compte", "1", "--solde-initial", "1000", "--solde-final", "2440", "--csv", january});
  // A difference is a result and not a failure, so the status stays 0.
  ASSERT_EQ(run.status, 0) << run.err;
  // An entry found only in the book has no statement line, and a movement found only on the
  // statement has no entry name; those columns stay empty.
  EXPECT_EQ(run.out,
            "rubrique,ecriture,libelle,cheque,montant,date,ligne_releve\r\n"
            "pointee,1:1,LOYER JANVIER,,-650.00,05/01/2027,2\r\n"
            "pointee,1:2,SALAIRE,,2100.00,28/01/2027,3\r\n"
            "livre_seul,1:3,EDF,1234,-120.00,20/01/2027,\r\n"
            "releve_seul,,FRAIS TENUE DE COMPTE,,-8.00,31/01/2027,4\r\n"
            "solde_initial,,donné,,1000.00,,\r\n"
            "solde_attendu,,,,2442.00,,\r\n"
            "solde_final,,donné,,2440.00,,\r\n"
            "ecart,,,,-2.00,,\r\n");
}

// An entry of no account 1 to 5 belongs to no account's side: the
// reconciliation reads past it as if it were not there.
TEST_F(Reconciliation, AnEntryOfNoAccountIsInNoSide) {
  const std::vector<std::string> args{"--compte",      "1",    "--solde-initial", "1000",
                                      "--solde-final", "2440", "--csv",           january};
  // The run without the extra entry is the reference, so the whole output is compared and not just
  // the lines that might change.
  const auto plain = reconcile(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Each pass starts again from this text, so the book holds one extra entry at a time.
  const std::string januaryBook = month(1);
  for (const char* account : {"0", "6", "", "X"}) {
    // The entry is dated within the statement's period and has an amount, so counting it anywhere
    // would change a balance or add a line. Placed last, it leaves the other names as they were.
    folder.write("cb1.dat",
                 januaryBook + entryLine({account, "SANS COMPTE", "", "5", "D", "12/01/2027"}));
    const auto run = reconcile(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, plain.out) << account;
  }
}

TEST_F(Reconciliation, PointedTheCheckCashedNextMonthClosesIt) {
  // Kept to show at the end that pointing writes to pointage.dat and leaves the month files alone.
  const std::string monthsBefore = month(1) + month(2);
  ASSERT_EQ(reconcile({"--compte", "1", "--pointer", january}).status, 0);
  // The date recorded is the statement's last one, 31/01/2027, and not the entry's own, which is
  // 05/01/2027 for 1:1. The uncashed cheque 1:3 is not recorded and so stays open.
  EXPECT_EQ(folder.read("pointage.dat"), "\"1:1\",\"31/01/2027\"\r\n\"1:2\",\"31/01/2027\"\r\n");
  // January's closing balance opens February: 2442 - 120 - 650 = 1672, so the difference is 0.00.
  const auto run = reconcile({"--compte", "1", "--solde-initial", "2442", "--solde-final", "1672",
                              "--pointer", "--csv", february});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "rubrique,ecriture,libelle,cheque,montant,date,ligne_releve\r\n"
            "pointee,1:3,EDF,1234,-120.00,20/01/2027,2\r\n"
            "pointee,2:1,LOYER FEVRIER,,-650.00,05/02/2027,3\r\n"
            "solde_initial,,donné,,2442.00,,\r\n"
            "solde_attendu,,,,1672.00,,\r\n"
            "solde_final,,donné,,1672.00,,\r\n"
            "ecart,,,,0.00,,\r\n");
  // The new lines follow the earlier ones, which are kept. The cheque was cashed on 03/02/2027 but
  // takes 05/02/2027, the last date of its statement.
  EXPECT_EQ(folder.read("pointage.dat"),
            "\"1:1\",\"31/01/2027\"\r\n\"1:2\",\"31/01/2027\"\r\n"
            "\"1:3\",\"05/02/2027\"\r\n\"2:1\",\"05/02/2027\"\r\n");
  EXPECT_EQ(month(1) + month(2), monthsBefore);
  // Once pointed, January has nothing left open for March.
  const std::string march = statement("mars.csv", "Date;Libellé;Montant\n01/03/2027;X;-1,00\n");
  // The one movement of March matches nothing, so an entry of account 1 still open would have to
  // appear as livre_seul.
  const auto next = reconcile({"--compte", "1", "--csv", march});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out.find("livre_seul"), std::string::npos) << next.out;
}

// January pointed, February's table counts January's open cheque apart,
// cashed now and matched by its number alone; the fee the book lacks is to
// be typed, since an import would add the cheque a second time.
TEST_F(Reconciliation, AnEntryLeftOpenBeforeIsCountedApartInTheTable) {
  // Records 1:1 and 1:2, so that the cheque 1:3 is the one entry left open from an earlier month.
  ASSERT_EQ(reconcile({"--compte", "1", "--pointer", january}).status, 0);
  const std::string withFee =
      statement("fevrier-frais.csv", kFebruaryStatement + "28/02/2027;FRAIS;-8,00;\n");
  // The cheque counts although January is outside the period: 2442 - 650 - 120 - 8 = 1664. Without
  // its own line in the table, the expected balance would be 120 too high.
  const auto run =
      reconcile({"--compte", "1", "--solde-initial", "2442", "--solde-final", "1664", withFee});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "ÉTAT DE RAPPROCHEMENT, compte 1, relevé du 03/02/2027 au 28/02/2027\n"
            "Relevé : " +
                withFee +
                "\n"
                "\n"
                "Écritures pointées sur le relevé (2)\n"
                "  1:3      EDF                            1234          -120.00 20/01/2027\n"
                "  2:1      LOYER FEVRIER                                -650.00 05/02/2027\n"
                "Écritures du livre absentes du relevé (0)\n"
                "Mouvements du relevé absents du livre (1)\n"
                "  ligne 4    FRAIS                                        -8.00 28/02/2027\n"
                "  Pour les ajouter au livre, saisissez-les (tresovia_import ajouterait aussi les\n"
                "  chèques pointés ici par leur seul numéro)\n"
                "\n"
                "Solde initial du relevé (donné)                                    2442.00\n"
                "+ Écritures du livre de la période (1)                             -650.00\n"
                "+ Écritures ouvertes des mois précédents (1)                       -120.00\n"
                "- Écritures du livre absentes du relevé (0)                           0.00\n"
                "+ Mouvements du relevé absents du livre (1)                          -8.00\n"
                "= Solde attendu au relevé                                          1664.00\n"
                "Solde final du relevé (donné)                                      1664.00\n"
                "Écart                                                                 0.00\n");
}

TEST_F(Reconciliation, WithoutPointerNothingIsWritten) {
  // Taken after SetUp, so the statements are part of the state compared.
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  ASSERT_EQ(reconcile({"--compte", "1", january}).status, 0);
  // Both forms of the report are tried, the table and the comma-separated one, since neither may
  // write to the folder.
  ASSERT_EQ(reconcile({"--compte", "1", "--csv", february}, Output::Pipe).status, 0);
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(Reconciliation, AStatementOfAnotherAccountIsRefused) {
  // The movement agrees with entry 1:4 in date, label, amount and kind, and that entry is on
  // account 2.
  const std::string caisse =
      statement("caisse.csv", "Date;Libellé;Montant\n10/01/2027;CAISSE;40,00\n");
  // Read after the statement is written, which would otherwise count as a change.
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  // With --pointer the run is asked to write, so an unchanged folder shows that the refusal comes
  // before the writing.
  const auto run = reconcile({"--compte", "1", "--pointer", caisse});
  EXPECT_EQ(run.status, console::kExitWorkRefused);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tresovia_rapprochement : " + caisse +
                         " : c'est un relevé du compte 2 (1 de ses mouvements y sont, aucun au "
                         "compte 1) ; rien n'est changé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(Reconciliation, AStatementThatCannotBeReadIsRefused) {
  const std::string broken =
      statement("casse.csv", "Date;Libellé;Montant\n05/01/2027;LOYER;beaucoup\n");
  const auto run = reconcile({"--compte", "1", broken});
  EXPECT_EQ(run.status, console::kExitWorkRefused);
  EXPECT_TRUE(run.err.starts_with("tresovia_rapprochement : " + broken + ", ligne 2 : "))
      << run.err;
  EXPECT_EQ(run.err, "tresovia_rapprochement : " + broken +
                         ", ligne 2 : montant illisible « beaucoup » ; rien n'est changé\n");
  EXPECT_EQ(run.out, "");
}

// No byte of the bank's file reaches the terminal as a control.
TEST_F(Reconciliation, AStatementsControlCharactersAreShownAsQuestionMarks) {
  // The first movement matches 1:1, so the one with the escape character is left over and its
  // label has to be printed.
  const std::string odd = statement("bizarre.csv",
                                    "Date;Libellé;Montant\n05/01/2027;LOYER JANVIER;-650,00\n"
                                    "31/01/2027;\"FRAIS \x1b[2J\";-8,00\n");
  const auto run = reconcile({"--compte", "1", odd});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // Only the escape character is replaced; "[2J" is ordinary text without it and stays, so the
  // label can still be recognised.
  EXPECT_NE(run.out.find("  ligne 3    FRAIS ?[2J"), std::string::npos) << run.out;
}

TEST_F(Reconciliation, WhatCannotBeReconciledIsRefusedInOneLine) {
  const std::string empty = statement("vide.csv", "Date;Libellé;Montant\n");
  // The two movements are one day apart: it is the change of year that is refused, not the length
  // of the period.
  const std::string years =
      statement("annees.csv", "Date;Libellé;Montant\n31/12/2026;A;-1,00\n01/01/2027;B;-2,00\n");
  // err leaves out the program's name and the end of line, which the loop adds to each message.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // A fault in the arguments and a fault in the statement have different statuses, and only the
  // second message says that nothing is changed. A missing account and one out of range share one
  // message.
  const Case cases[] = {
      {{january},
       console::kExitRefusedCommandLine,
       "le compte est à nommer : --compte N (1 à 5) (tresovia_rapprochement --help pour "
       "l'aide)"},
      {{"--compte", "6", january},
       console::kExitRefusedCommandLine,
       "le compte est à nommer : --compte N (1 à 5) (tresovia_rapprochement --help pour "
       "l'aide)"},
      {{"--compte", "1"},
       console::kExitRefusedCommandLine,
       "nommez un relevé, un seul FICHIER (tresovia_rapprochement --help pour l'aide)"},
      {{"--compte", "1", "--solde-final", "beaucoup", january},
       console::kExitRefusedCommandLine,
       "--solde-final attend un montant, -12,50 ou 1250.00 : « beaucoup » "
       "(tresovia_rapprochement --help pour l'aide)"},
      {{"--compte", "1", empty},
       console::kExitWorkRefused,
       empty + ", ligne 1 : aucun mouvement après la ligne d'en-tête ; rien n'est changé"},
      {{"--compte", "1", years},
       console::kExitWorkRefused,
       years + " : mouvements de plusieurs années : un relevé à la fois ; rien n'est changé"},
  };
  for (const Case& c : cases) {
    const auto run = reconcile(c.args);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_EQ(run.err, "tresovia_rapprochement : " + c.err + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(folder.read("pointage.dat"), "");
}

TEST_F(Reconciliation, AMonthFileThatCannotBeReadIsRefused) {
  // The record has three fields where an entry has six, so reading it runs past the end of the
  // file.
  folder.write("cb1.dat", "\"1\",\"LOYER\",\"\"\r\n");
  const auto run = reconcile({"--compte", "1", "--pointer", january});
  // A fault in the books has another status than a fault in the bank's file, which gives
  // kExitWorkRefused.
  EXPECT_EQ(run.status, console::kExitWorkBooksUnsaved);
  EXPECT_TRUE(run.err.starts_with("tresovia_rapprochement : cb1.dat, écriture 1 : ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(" ; rien n'est changé\n")) << run.err;
  EXPECT_EQ(run.err,
            "tresovia_rapprochement : cb1.dat, écriture 1 : Entrée hors des limites du fichier ; "
            "rien n'est changé\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.read("pointage.dat"), "");
}

TEST_F(Reconciliation, AFolderHeldByAnotherProgramIsRefused) {
  testing_support::FolderLockHolder holder(folder.path());
  // Without the lock the run would go through and point two entries, so the test stops here if it
  // was not obtained.
  ASSERT_TRUE(holder.holding());
  const auto run = reconcile({"--compte", "1", "--pointer", january});
  EXPECT_EQ(run.status, console::kExitFolderInUse);
  EXPECT_EQ(folder.read("pointage.dat"), "");
}

// Without pointage.dat (a folder set up before it) nothing is reconciled,
// and --pointer creates it.
TEST_F(Reconciliation, AFolderWithoutPointageStartsFromNothing) {
  // SetUp has just written the file, so it has to be removed to obtain such a folder.
  std::filesystem::remove(folder.path() / "pointage.dat");
  ASSERT_EQ(reconcile({"--compte", "1", "--pointer", january}).status, 0);
  // The same two lines as when the run starts from an empty file: a missing one counts as empty.
  EXPECT_EQ(folder.read("pointage.dat"), "\"1:1\",\"31/01/2027\"\r\n\"1:2\",\"31/01/2027\"\r\n");
}

TEST_F(Reconciliation, ADamagedPointageIsRefusedAndKept) {
  // The first line is sound and the second names no entry. One bad line refuses the whole file, so
  // the first is not used on its own.
  folder.write("pointage.dat", "\"1:1\",\"31/01/2027\"\r\n\"trois\",\"31/01/2027\"\r\n");
  const auto run = reconcile({"--compte", "1", "--pointer", january});
  EXPECT_EQ(run.status, console::kExitWorkBooksUnsaved);
  EXPECT_EQ(run.err,
            "tresovia_rapprochement : pointage.dat, ligne 2 : ne nomme aucune écriture "
            "; rien n'est changé\n");
  // The run was asked to point and January has matches to record, yet the file keeps its text, bad
  // line included, for someone to repair.
  EXPECT_EQ(folder.read("pointage.dat"), "\"1:1\",\"31/01/2027\"\r\n\"trois\",\"31/01/2027\"\r\n");
}

}  // namespace
