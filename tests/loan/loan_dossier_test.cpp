/*
 * Drives the loan dossier through its three operations: enterLoan turns answers typed on a
 * simulated terminal into a LoanRecord, saveLoan writes that record to empr1.dat, empr2.dat and
 * empr3.dat, and loadLoan reads it back. The fixture holds the record and the counter that pass
 * between them, and answers must be queued before enterLoan reads them. The failure tests plant a
 * recognisable old dossier, disturb a save, then require the three files to hold one whole
 * dossier, old or new.
 */
#include "loan/loan_dossier.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/headless_run.h"
#include "tests/support/sample_records.h"
#include "ui/widgets.h"

namespace tresovia {
namespace {

using testing_support::dump;

struct Dossier : testing::Test, testing_support::HeadlessRun {
  LoanRecord loan;
  double counterNumber = 0;

  void SetUp() override { ActionFrame(con, colours); }

  // Queues one line per answer, in the order of the questions. A refused answer uses up a line, so
  // the list needs one more for it.
  void typeDossier(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) terminal.typeLine(answer);
  }
};

TEST_F(Dossier, TwelveQuestionsInThePanel) {
  // The address is typed in quotes so that its comma stays inside the answer; the stored field has
  // no quotes.
  typeDossier({"Martin", "\"12, rue des Lilas\"", "69000", "Lyon", "E-1", "D-2", "01/02/1995",
               "100000", "7.5", "12", "10", "19950301"});
  enterLoan(ui(), loan);
  EXPECT_EQ(loan.clientAddress, "12, rue des Lilas");
  EXPECT_EQ(loan.clientTown, "Lyon");
  EXPECT_EQ(loan.dossierDate, "01/02/1995");
  EXPECT_EQ(loan.amount, 100000);
  EXPECT_EQ(loan.annualRate, 7.5);
  EXPECT_EQ(loan.paymentsPerYear, 12);
  EXPECT_EQ(loan.years, 10);
  // None of the twelve answers supplies this value.
  EXPECT_EQ(loan.firstInstalment, 1);
  EXPECT_EQ(loan.startDate, 19950301);
  const console::Screen& s = con.screen;
  // The frame's corners, row 3 column 5 and row 23 column 75, leave columns 6 to 74 inside: 69
  // columns.
  EXPECT_EQ(s.textAt(3, 5, 2), "\u2554\u2550") << dump(s);
  EXPECT_EQ(s.textAt(23, 75, 1), "\u255d");
  EXPECT_EQ(s.textAt(4, 7, 20), "Nom client: ? Martin");
  EXPECT_EQ(s.textAt(6, 40, 15), "Ville :? Lyon  ");
  EXPECT_EQ(s.textAt(8, 30, 17), "R\u00e9f.dossier:? D-2");
  EXPECT_EQ(s.textAt(8, 59, 18), "Date:? 01/02/1995 ");
  EXPECT_EQ(s.textAt(12, 7, 23), "Int\u00e9r\u00eat bancaires:? 7.5");
  EXPECT_EQ(s.textAt(15, 7, 35), "Date de d\u00e9part emprunt : ? 19950301");
  EXPECT_EQ(s.cell(4, 7).fg, role(Role::Accent));
  EXPECT_EQ(s.cell(4, 7).bg, role(Role::PanelBack));
}

// Each of the twelve questions at its row and column of the panel, its
// answer echoed after it, and nothing of it on the row above or below.
TEST_F(Dossier, EveryQuestionStandsAtItsPlace) {
  struct Question {
    int row, col;
    std::string shown;  // the prompt, "? " and the answer typed
  };
  const Question questions[] = {
      {4, 7, "Nom client: ? Martin"},
      {5, 7, "Adresse : ? 12 rue des Lilas"},
      {6, 7, "Code postal:? 69000"},
      {6, 40, "Ville :? Lyon"},
      {8, 7, "R\u00e9f.emprunt :? E-1"},
      {8, 30, "R\u00e9f.dossier:? D-2"},
      {8, 59, "Date:? 01/02/1995"},
      {10, 7, "MONTANT EMPRUNTE:? 100000"},
      {12, 7, "Int\u00e9r\u00eat bancaires:? 7.5"},
      {13, 7, "Annuit\u00e9s (\u00e9ch\u00e9./an):? 12"},
      {14, 7, "Nombre d'ann\u00e9es:? 10"},
      {15, 7, "Date de d\u00e9part emprunt : ? 19950301"},
  };
  typeDossier({"Martin", "12 rue des Lilas", "69000", "Lyon", "E-1", "D-2", "01/02/1995", "100000",
               "7.5", "12", "10", "19950301"});
  enterLoan(ui(), loan);
  const console::Screen& s = con.screen;
  for (const Question& q : questions) {
    // Screen columns, not UTF-8 bytes: "Réf.dossier:? D-2" takes 17 columns but 18 bytes, as é is
    // one byte in CP437.
    const int width = static_cast<int>(console::cp437(q.shown).size());
    EXPECT_EQ(s.textAt(q.row, q.col, width), q.shown) << dump(s);
    // Six bytes of the prompt are searched for. The cut must not split an accented letter, or the
    // search could never match and the check would prove nothing; "Intérêt" gives "Intér", six
    // bytes.
    for (int other : {q.row - 1, q.row + 1})
      EXPECT_EQ(s.textAt(other, q.col, width).find(q.shown.substr(0, 6)), std::string::npos)
          << q.shown << " also on row " << other;
  }
  // The rows no question uses are blank inside the panel.
  for (int row : {7, 9, 11}) EXPECT_EQ(s.textAt(row, 6, 69), std::string(69, ' ')) << row;
}

TEST_F(Dossier, RateWithADecimalCommaIsAskedAgain) {
  // Thirteen lines for twelve questions: "7,5" is refused and "7.5" answers the same question
  // again.
  typeDossier({"a", "b", "c", "d", "e", "f", "g", "1000", "7,5", "7.5", "", "1", ""});
  enterLoan(ui(), loan);
  EXPECT_EQ(loan.annualRate, 7.5);
  EXPECT_EQ(loan.paymentsPerYear, 0);  // an empty answer is 0
  EXPECT_EQ(loan.startDate, 0);
  // The complaint and the question asked again start at column 1 below the
  // refused line; the next questions, at their own places, cover the rest.
  EXPECT_EQ(con.screen.textAt(14, 1, 6), "Recomm") << dump(con.screen);
  // Six columns only, because the later questions start at column 7 and overwrite what follows.
  EXPECT_EQ(con.screen.textAt(15, 1, 6), "Int\u00e9r\u00ea");
}

TEST_F(Dossier, SavedFilesByteForByte) {
  loan = testing_support::sampleLoan();
  saveLoan(con, loan, counterNumber);
  EXPECT_EQ(dir.read("empr1.dat"),
            " 0 \r\n 0 \r\nMartin\r\n\"12, rue des Lilas\"\r\n69000\r\nLyon\r\n");
  // Numbers are written with a blank on each side, text as it stands, and each line ends in CR LF.
  EXPECT_EQ(dir.read("empr2.dat"), "E-1\r\nD-2\r\n01/02/1995\r\n 100000 \r\n 7.5 \r\n");
  EXPECT_EQ(dir.read("empr3.dat"), " 12 \r\n 10 \r\n 1 \r\n 19950301 \r\n");
}

TEST_F(Dossier, LineTwoCarriesTheBankBooksCounter) {
  loan = testing_support::sampleLoan();
  counterNumber = 57;
  saveLoan(con, loan, counterNumber);
  EXPECT_EQ(dir.read("empr1.dat").substr(0, 10), " 0 \r\n 57 \r");
  // A different value, so that 57 can only come back from the file.
  counterNumber = 3;
  loadLoan(con, loan, counterNumber);
  EXPECT_EQ(counterNumber, 57);
}

TEST_F(Dossier, LoadReplacesEveryField) {
  loan = testing_support::sampleLoan();
  saveLoan(con, loan, counterNumber);
  // Replaces only empr1.dat, to give the reserved value a number of its own; the other two files
  // stay as saved.
  dir.write("empr1.dat", " 42 \r\n 0 \r\nMartin\r\n\"12, rue des Lilas\"\r\n69000\r\nLyon\r\n");
  loan = LoanRecord{};
  // A wrong value planted so that the 1 checked below must come from empr3.dat.
  loan.firstInstalment = 9;
  loadLoan(con, loan, counterNumber);
  EXPECT_EQ(loan.reservedValue, 42);
  EXPECT_EQ(loan.clientAddress, "12, rue des Lilas");
  EXPECT_EQ(loan.clientTown, "Lyon");
  EXPECT_EQ(loan.annualRate, 7.5);
  EXPECT_EQ(loan.firstInstalment, 1);
  EXPECT_EQ(loan.startDate, 19950301);
}

TEST_F(Dossier, EmptyFilesOfAFreshInstallationEndTheRun) {
  // The files exist but hold nothing, so the error is InputPastEnd and not FileNotFound.
  for (const char* name : {"empr1.dat", "empr2.dat", "empr3.dat"}) dir.write(name, "");
  try {
    loadLoan(con, loan, counterNumber);
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
    EXPECT_EQ(console::errorMessage(e.code), "Entr\u00e9e hors des limites du fichier");
  }
}

// The dossier as a user had saved it before, in its three files.
void plantOldDossier(const testing_support::TempDir& dir) {
  dir.write("empr1.dat", " 0 \r\n 5 \r\nDupont\r\nGare\r\n75000\r\nParis\r\n");
  dir.write("empr2.dat", "A-9\r\nB-9\r\n1994\r\n 5000 \r\n 4 \r\n");
  dir.write("empr3.dat", " 4 \r\n 2 \r\n 1 \r\n 19940101 \r\n");
}

// "old" or "new" when the three files hold one dossier, else what they hold.
std::string dossierState(const testing_support::TempDir& dir) {
  std::string all =
      dir.read("empr1.dat") + "|" + dir.read("empr2.dat") + "|" + dir.read("empr3.dat");
  if (all.find("Dupont") != std::string::npos && all.find("A-9") != std::string::npos &&
      all.find("19940101") != std::string::npos)
    return "old";
  // Each marker belongs to a different file. A new empr1.dat beside an old empr2.dat has neither
  // "Dupont" nor "E-1", so it fails both tests and is reported as mixed.
  if (all.find("Martin") != std::string::npos && all.find("E-1") != std::string::npos &&
      all.find("19950301") != std::string::npos)
    return "new";
  return "mixed: " + all;
}

TEST_F(Dossier, AFileThatCannotBeSavedLeavesTheWholeOldDossier) {
  plantOldDossier(dir);
  // The last of the three is made read-only: a save that replaced the files one by one would
  // already have changed the first two.
  std::filesystem::permissions(dir.path() / "empr3.dat", std::filesystem::perms::owner_read);
  loan = testing_support::sampleLoan();
  try {
    saveLoan(con, loan, counterNumber);
    // ADD_FAILURE does not leave the test, so the state of the files is still checked.
    ADD_FAILURE() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::AccessDenied);
    EXPECT_EQ(e.place, "empr3.dat");
  }
  EXPECT_EQ(dossierState(dir), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3)
      << "no temporary file left";
}

// A kill at each rename of the save (in a child process), then the start-up
// recovery of the next run: the dossier is never a mix of two.
TEST_F(Dossier, AKillDuringTheSaveNeverMixesTwoDossiers) {
  for (int occurrence = 1; occurrence <= 4; ++occurrence) {
    // Planted afresh each round, since the round before may have left the new dossier.
    plantOldDossier(dir);
    loan = testing_support::sampleLoan();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Armed in the child only, so the parent's recovery runs without the fault.
      console::injectFileFailure(console::FileCall::Rename, occurrence, console::kKillAtCall);
      saveLoan(con, loan, counterNumber);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    console::recoverInterruptedSaves(dir.path());
    std::string state = dossierState(dir);
    EXPECT_TRUE(state == "old" || state == "new")
        << "kill at rename " << occurrence << ": " << state;
    // A normal exit means the save finished before reaching that many renames, so only the new
    // dossier is right; a killed child may leave either.
    if (WIFEXITED(status)) {
      EXPECT_EQ(state, "new");
    }
  }
}

TEST_F(Dossier, MissingFileEndsTheRun) {
  try {
    loadLoan(con, loan, counterNumber);
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::FileNotFound);
  }
}

}  // namespace
}  // namespace tresovia
