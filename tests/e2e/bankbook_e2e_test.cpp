// The road of a bank-book entry in the real program, from a folder fresh from
// tresovia_init: names typed and saved, entries captured, the monthly table,
// the month closing and the general closing, every file compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/test_support.h"

namespace {

using e2e::TmuxSession;

class BankBookEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // A line typed at a question. Line input takes keys typed ahead, so the
  // answer need not wait for its question to be drawn.
  void answer(TmuxSession& session, const std::string& text) {
    // An empty answer is the Enter key alone.
    if (!text.empty()) session.typeText(text);
    session.sendKeys({"Enter"});
  }
  // The key that ends a wait banner, sent once the banner runs.
  void passBanner(TmuxSession& session) {
    // A failed ASSERT leaves only this helper; the calling test goes on to its next step.
    ASSERT_TRUE(session.passBanner()) << session.capture().text();
  }
  // Opens bank-book item `item` from the main screen, GESTION highlighted.
  void openItem(TmuxSession& session, int item) {
    // The first Enter opens the menu on its first item, so item 3 takes two Downs before the
    // second Enter.
    std::vector<std::string> keys = {"Enter"};
    for (int i = 1; i < item; ++i) keys.push_back("Down");
    keys.push_back("Enter");
    session.sendKeys(keys);
  }
  // A fixture member, so it outlives the session, which is local to the test and has its shell in
  // this folder.
  testing_support::TempDir dir;
};

TEST_F(BankBookEndToEnd, AMonthOfEntriesReachesEveryFile) {
  TmuxSession session(dir.path());
  // The typed command shows INIT=$? on the screen, so INIT=0 can match only what echo prints, and
  // only for status 0.
  session.runCommand(e2e::programPath("tresovia_init").string() + " >/dev/null; echo INIT=$?");
  ASSERT_TRUE(session.waitForText("INIT=0", 15000)) << session.capture().text();
  ASSERT_EQ(dir.read("compte.dat"), "");

  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Right", "Right"});  // GESTION

  openItem(session, 1);
  // The empty fourth name must keep its place: compte.dat has a blank line there. The quotes typed
  // around the second name are saved with it.
  for (const char* name : {"BNP 0123", "\"Caisse, bureau\"", "CCP", "", "Livret A"})
    answer(session, name);
  ASSERT_TRUE(session.waitForText("N° de compte : Livret A"));
  passBanner(session);
  openItem(session, 2);
  const std::string names = "BNP 0123\r\n\"Caisse, bureau\"\r\nCCP\r\n\r\nLivret A\r\n";
  // Polls the file, since no text on the screen is awaited here that would tell when the save is
  // done.
  EXPECT_TRUE(e2e::waitForFile(dir.path() / "compte.dat", names)) << dir.read("compte.dat");

  openItem(session, 3);
  ASSERT_TRUE(session.waitForText("Ajustement compteur fichier", 8000)) << session.capture().text();
  answer(session, "0");
  struct Entry {
    // The first six fields make the saved record; the seventh, 3 in each entry, is not written in
    // it.
    const char* fields[7];
  };
  const Entry entries[] = {
      {{"1", "Vente", "501", "100", "r", "02/03", "3"}},
      {{"2", "\"Loyer, mars\"", "502", "30", "d", "05/03", "3"}},
      {{"1", "Avoir", "", "50.5", "R", "09/03", "3"}},
  };
  // Answering "o" after an entry leads to the next one. The last entry answers "n", which brings a
  // confirmation, and only then are the entries saved.
  for (int e = 0; e < 3; ++e) {
    for (const char* field : entries[e].fields) answer(session, field);
    if (e < 2) {
      answer(session, "o");
      passBanner(session);
    } else {
      answer(session, "n");
      ASSERT_TRUE(session.waitForText("DERNIERE SAISIE CORRECTE")) << session.capture().text();
      answer(session, "o");
      ASSERT_TRUE(session.waitForText("SAUVE LES DONNEES !!!!!"));
      passBanner(session);
    }
  }
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // The letter is saved as typed, r or R, and the quotes around the second label are not doubled.
  EXPECT_EQ(dir.read("cb3.dat"),
            "\"1\",\"Vente\",\"501\",\"100\",\"r\",\"02/03\"\r\n"
            "\"2\",\"Loyer, mars\",\"502\",\"30\",\"d\",\"05/03\"\r\n"
            "\"1\",\"Avoir\",\"\",\"50.5\",\"R\",\"09/03\"\r\n");
  // Numbers are followed by blanks up to a 14-column zone: " 3 " is 3 characters and takes 11
  // more. The same padding returns in the totals files.
  EXPECT_EQ(dir.read("compteur.dat"), " 3 " + std::string(11, ' ') + " 4 \r\n");

  openItem(session, 4);
  passBanner(session);
  answer(session, "3");
  // Both r and R count as receipts: 100 + 50.5 = 150.50, less the 30 of the d entry, leaves
  // 120.50.
  ASSERT_TRUE(session.waitForText("BALANCE DU MOIS:   120.50")) << session.capture().text();
  const e2e::PaneShot table = session.capture();
  EXPECT_EQ(table.rowText(2).substr(0, 4), "MARS");
  EXPECT_NE(table.rowText(8).find("Loyer, mars"), std::string::npos);
  // The amount was saved as 30 without a sign; the minus comes from the d when the table is drawn.
  EXPECT_NE(table.rowText(8).find("-30.00"), std::string::npos);
  EXPECT_NE(table.text().find("TOTAL RECETTES :   150.50"), std::string::npos);
  EXPECT_NE(table.text().find("TOTAL DEPENSES :    30.00"), std::string::npos);
  passBanner(session);
  const std::string march = " 3 " + std::string(11, ' ') + " 150.5 " + std::string(7, ' ') +
                            " 30 " + std::string(10, ' ') + " 120.5 \r\n";
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  EXPECT_EQ(dir.read("tt3.dat"), march);

  openItem(session, 5);
  passBanner(session);
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // March is the only month closed, so the general file holds the same bytes as the file of the
  // month.
  EXPECT_EQ(dir.read("ttg.dat"), march);

  openItem(session, 7);
  passBanner(session);
  ASSERT_TRUE(session.waitForText("Est-ce correct"));
  const e2e::PaneShot year = session.capture();
  EXPECT_NE(year.rowText(8).find("   150.50"), std::string::npos) << year.text();
  EXPECT_NE(year.rowText(23).find("TOTAUX"), std::string::npos);
  answer(session, "o");
  passBanner(session);
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // The yearly record has the three totals without a month number in front.
  EXPECT_EQ(dir.read("ttgan.dat"),
            " 150.5 " + std::string(7, ' ') + " 30 " + std::string(10, ' ') + " 120.5 \r\n");

  // Two Lefts undo the two Rights that reached GESTION at the start.
  session.sendKeys({"Left", "Left", "Enter", "Enter"});  // SORTIE
  EXPECT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
}

}  // namespace
