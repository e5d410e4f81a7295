// The reversal of a mistaken entry: a new line that nets it to zero, saved
// with the counter as a capture's last entry is; the reversed line untouched.
#include <gtest/gtest.h>

#include "book/entry_amount.h"
#include "book/month_entries.h"
#include "console/text/exit_status.h"
#include "tests/bankwork/bankwork_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using bankwork_testing::counterLine;
using bankwork_testing::entryLine;

// These two lines become entries 1:1 and 1:2, so the first reversal appended to January is 1:3.
// The salary is written "2100", without decimals, and its reversal is expected to carry that same
// text.
const std::string kJanuary = entryLine({"1", "LOYER JANVIER", "", "650.00", "D", "05/01/2027"}) +
                             entryLine({"1", "SALAIRE", "", "2100", "R", "28/01/2027"});

// Each test runs the command on a folder whose cb1.dat holds kJanuary, then looks at two things:
// the exact bytes of the month files, and the balances recounted from them by monthBalance and
// yearBalance.
class Reversal : public bankwork_testing::BankWorkTest {
 protected:
  // The base SetUp must come first: the January lines are laid over the folder it prepares.
  void SetUp() override {
    BankWorkTest::SetUp();
    folder.write("cb1.dat", kJanuary);
  }

  // The month's balance as the monthly table counts it: receipts less expenses.
  double monthBalance(int m) {
    // The files are opened anew at each call, so the balance comes from what the command left on
    // disk. For kJanuary: 2100 received less 650 spent gives 1450.
    console::RecordFiles files(folder.path());
    tresovia::MonthTotals totals;
    tresovia::forEachMonthEntry(files, 1, m, [&](const tresovia::BookEntry& e, std::size_t) {
      tresovia::countEntry(totals, e);
    });
    return totals.balance;
  }
  // A reversal dated in another month leaves both months unbalanced; the pair cancels only in this
  // sum of the twelve.
  double yearBalance() {
    double balance = 0;
    for (int m = 1; m <= 12; ++m) balance += monthBalance(m);
    return balance;
  }
};

TEST_F(Reversal, AppendsTheOtherKindAndNetsTheMonthToZero) {
  // Asserted before the run, because the 2100 expected afterwards proves the reversal only if the
  // rent counted at the start.
  ASSERT_EQ(monthBalance(1), 1450.0);
  const auto run = entries({"annule", "1:1", "--date", "10/01/2027"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The old content must stand unchanged as the prefix. The new line keeps the account and the
  // unsigned amount and turns D into R; the kind alone carries the sign.
  EXPECT_EQ(month(1), kJanuary + entryLine({"1", "ANNUL 1:1 LOYER JANVIER", "", "650.00", "R",
                                            "10/01/2027"}));
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(58, 13));
  // The loyer counts for nothing any more: only the salary is left.
  EXPECT_EQ(monthBalance(1), 2100.0);
  // Equal to January's balance, so the other eleven months add nothing.
  EXPECT_EQ(yearBalance(), 2100.0);
  // Run without an Output argument, the command answers in CSV, where amounts are signed: -650.00
  // and 650.00 cancel. Each entry keeps its own date.
  EXPECT_EQ(run.out,
            "ecriture,compte,libelle,cheque,montant,date\r\n"
            "1:1,1,LOYER JANVIER,,-650.00,05/01/2027\r\n"
            "1:3,1,ANNUL 1:1 LOYER JANVIER,,650.00,10/01/2027\r\n");
}

// Dated in another month, the reversal goes to that month's file: the year
// nets the entry to zero, the months each keep their own lines.
TEST_F(Reversal, InAnotherMonthNetsTheYear) {
  // The date is given without leading zeros and stored as 02/02/2027.
  const auto run = entries({"annule", "1:2", "--date", "2/2/2027"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(1), kJanuary);
  EXPECT_EQ(month(2), entryLine({"1", "ANNUL 1:2 SALAIRE", "", "2100", "D", "02/02/2027"}));
  EXPECT_EQ(monthBalance(1), 1450.0);
  EXPECT_EQ(monthBalance(2), -2100.0);
  // 1450 for January less 2100 for February leaves -650, the rent alone.
  EXPECT_EQ(yearBalance(), -650.0);
}

TEST_F(Reversal, IsRefusedASecondTimeAndForAReversal) {
  ASSERT_EQ(entries({"annule", "1:1", "--date", "10/01/2027"}).status, 0);
  // Taken after the successful reversal, so the refusals below are compared with a January of
  // three lines.
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  struct Case {
    const char* name;
    std::string err;
  };
  // The four refusals: an entry already reversed, a reversal itself, the number just past the last
  // line (4 where cb1.dat has 3), and a month with no entries.
  const Case cases[] = {
      {"1:1",
       "tresovia_ecritures : l'écriture 1:1 est déjà annulée par l'écriture 1:3 ; rien "
       "n'est changé\n"},
      {"1:3",
       "tresovia_ecritures : l'écriture 1:3 annule elle-même l'écriture 1:1 : elle ne "
       "s'annule pas ; rien n'est changé\n"},
      {"1:4", "tresovia_ecritures : aucune écriture 1:4 : cb1.dat en a 3 ; rien n'est changé\n"},
      {"7:1", "tresovia_ecritures : aucune écriture 7:1 : cb7.dat en a 0 ; rien n'est changé\n"},
  };
  for (const Case& c : cases) {
    const auto run = entries({"annule", c.name, "--date", "11/01/2027"});
    EXPECT_EQ(run.status, console::kExitWorkRefused) << c.name;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // Compared once after the loop: a change made by any of the four runs would show here.
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(Reversal, ATrialLeavesTheFolderByteForByte) {
  // The snapshot covers the folder and not just cb1.dat, so a trial that advanced the counter
  // would fail too.
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  const auto run = entries({"annule", "1:1", "--date", "10/01/2027", "--essai"},
                           bankwork_testing::Output::Terminal);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
  // The trial already shows 1:3, the number a real run would take, though no such line is written.
  EXPECT_NE(run.out.find("1:3      1    ANNUL 1:1 LOYER JANVIER                         650.00 "
                         "10/01/2027\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Essai : l'écriture 1:3 annulerait 1:1 ; rien n'est changé.\n"),
            std::string::npos);
}

// On a terminal the two entries stand in the table, then one sentence names
// the reversal and the entry it reverses, in the conditional for a trial.
TEST_F(Reversal, OnATerminalTheTableEndsWithTheSentenceOfTheReversal) {
  const std::string table =
      "Écriture Cpte Libellé                        Chèque          Montant Date\n"
      "1:1      1    LOYER JANVIER                                  -650.00 05/01/2027\n"
      "1:3      1    ANNUL 1:1 LOYER JANVIER                         650.00 10/01/2027\n"
      "2 écritures\n";
  struct Case {
    std::vector<std::string> args;
    std::string sentence;
  };
  // The order matters, as both runs share one folder. The trial leaves 1:1 free, so the real run
  // still gets 1:3 and the same table; the other way round, the trial would meet an entry already
  // reversed.
  const Case cases[] = {
      {{"annule", "1:1", "--date", "10/01/2027", "--essai"},
       "Essai : l'écriture 1:3 annulerait 1:1 ; rien n'est changé.\n"},
      {{"annule", "1:1", "--date", "10/01/2027"}, "L'écriture 1:3 annule 1:1.\n"},
  };
  for (const Case& c : cases) {
    const auto run = entries(c.args, bankwork_testing::Output::Terminal);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, table + c.sentence);
    EXPECT_EQ(run.err, "");
  }
}

// A long label keeps the field's 255 characters, the name in front.
TEST_F(Reversal, ALongLabelIsCutToTheField) {
  // The label fills the field exactly. "ANNUL 4:1 " takes 10 characters, so 245 of the 255 L
  // remain. The lowercase d counts as an expense: its reversal is an R, while the original line
  // keeps its d.
  folder.write("cb4.dat", entryLine({"3", std::string(255, 'L'), "88", "9.99", "d", "01/04/2027"}));
  ASSERT_EQ(entries({"annule", "4:1", "--date", "01/04/2027"}).status, 0);
  EXPECT_EQ(month(4), entryLine({"3", std::string(255, 'L'), "88", "9.99", "d", "01/04/2027"}) +
                          entryLine({"3", "ANNUL 4:1 " + std::string(245, 'L'), "88", "9.99", "R",
                                     "01/04/2027"}));
}

TEST_F(Reversal, AMonthFileThatCannotBeReadChangesNothing) {
  // The file has to go before a directory can take its name; remove does not fail if there is
  // none. A directory at cb5.dat makes the reading of May fail, and that stops a reversal that
  // concerns January alone: the reversal of an entry may stand in another month's file.
  std::filesystem::remove(folder.path() / "cb5.dat");
  std::filesystem::create_directory(folder.path() / "cb5.dat");
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  const auto run = entries({"annule", "1:1", "--date", "10/01/2027"});
  EXPECT_EQ(run.status, console::kExitWorkBooksUnsaved);
  EXPECT_TRUE(run.err.starts_with("tresovia_ecritures : cb5.dat : ")) << run.err;
  EXPECT_EQ(run.err,
            "tresovia_ecritures : cb5.dat : Erreur de chemin d'accès/d'accès au fichier ; rien "
            "n'est changé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(Reversal, AnUnreadableDateIsRefused) {
  // The date has the right shape but names no real day. It is refused as a command line error,
  // with another status than the refusals about entries.
  const auto run = entries({"annule", "1:1", "--date", "31/02/2027"});
  EXPECT_EQ(run.status, console::kExitRefusedCommandLine);
  EXPECT_EQ(run.err,
            "tresovia_ecritures : --date attend une date JJ/MM/AAAA : « 31/02/2027 » "
            "(tresovia_ecritures --help pour l'aide)\n");
  EXPECT_EQ(month(1), kJanuary);
}

}  // namespace
