// The real tresovia in tmux: a loan dossier typed, saved and listed, the
// files and the listing compared with the headless model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace {

using e2e::TmuxSession;

const std::vector<std::string> kAnswers = {"Martin",     "\"12, rue des Lilas\"",
                                           "69000",      "Lyon",
                                           "E-1",        "D-2",
                                           "01/02/1995", "12000",
                                           "6",          "12",
                                           "1",          "19950301"};

TEST(LoanEndToEnd, DossierTypedSavedAndListed) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir dir;
  dir.write("coul.dat", " 6 \r\n");
  for (const char* name : {"empr1.dat", "empr2.dat", "empr3.dat"}) dir.write(name, "");

  TmuxSession session(dir.path());
  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));

  // The bar's loan item, its menu, item 4; the answers are typed ahead.
  session.sendKeys({"Right", "Down", "Down", "Down", "Down", "Enter"});
  for (const std::string& answer : kAnswers) {
    session.typeText(answer);
    session.sendKeys({"Enter"});
  }

  // Item 5 saves the dossier.
  session.sendKeys({"Down", "Down", "Down", "Down", "Down", "Enter"});
  const std::string dossier[] = {
      " 0 \r\n 0 \r\nMartin\r\n\"12, rue des Lilas\"\r\n69000\r\nLyon\r\n",
      "E-1\r\nD-2\r\n01/02/1995\r\n 12000 \r\n 6 \r\n",
      " 12 \r\n 1 \r\n 1 \r\n 19950301 \r\n",
  };
  const char* dossierFiles[] = {"empr1.dat", "empr2.dat", "empr3.dat"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(e2e::waitForFile(dir.path() / dossierFiles[i], dossier[i]))
        << dossierFiles[i] << ": " << dir.read(dossierFiles[i]);
  }

  // Item 7 lists the saved dossier.
  session.sendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("appuyez sur barre espace", 10000)) << session.capture().text();

  // The same run headless, stopped at the listing's wait banner.
  testing_support::TempDir modelDir;
  modelDir.write("coul.dat", " 6 \r\n");
  for (const char* name : {"empr1.dat", "empr2.dat", "empr3.dat"}) modelDir.write(name, "");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, modelDir.path());
  using console::keys::Down;
  using console::keys::Enter;
  for (const std::string& key :
       {std::string(" "), console::keys::Right, Down, Down, Down, Down, Enter})
    terminal.type(key);
  for (const std::string& answer : kAnswers) terminal.typeLine(answer);
  for (const std::string& key : {Down, Down, Down, Down, Down, Enter}) terminal.type(key);
  for (int i = 0; i < 7; ++i) terminal.type(Down);
  terminal.type(Enter);
  EXPECT_THROW(tresovia::runProgram(con), console::KeysExhausted);
  // Row 1 holds the banner, whose animation runs on its own clock.
  const e2e::PaneShot shot = session.waitForRows(con.screen, 2, 25);
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(shot.rowText(row), con.screen.rowText(row)) << "row " << row << "\n" << shot.text();
  EXPECT_NE(shot.text().find("TOTAL INTERETS:    393.58"), std::string::npos);

  ASSERT_TRUE(session.passBanner());
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Left", "Enter", "Enter"});
  EXPECT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
}

}  // namespace

namespace {

// On a folder fresh from tresovia_init, the real program: a letterhead typed
// with characters code page 437 lacks, then the schedule printed before any
// dossier was saved. The error report comes, its key brings back the main
// screen with the letterhead shown as typed, which a save then keeps.
TEST(LoanEndToEnd, APrintBeforeAnySaveIsReportedAndTheTypedLetterheadStays) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir dir;
  TmuxSession session(dir.path());
  session.runCommand(e2e::programPath("tresovia_init").string() + " >/dev/null; clear; " +
                     e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche", 15000));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));

  session.sendKeys({"Right", "Enter", "Enter"});  // EMPRUNT, " SAISIE ENTETE  "
  const std::vector<std::string> letterhead = {"PR\u00caT \u0153uvre \u20ac",
                                               "12 rue des Lilas",
                                               "69002",
                                               "Lyon\u263a",
                                               "0478000000",
                                               "0478000001",
                                               "RCS 123",
                                               "l\u2019\u00e9t\u00e9"};
  for (const std::string& field : letterhead) {
    session.typeText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(session.waitForText("nom:PRET oeuvre EUR")) << session.capture().text();

  session.sendKeys({"Right", "Right", "Enter", "Down", "Down", "Enter"});  // " IMPRIME emprunt  "
  ASSERT_TRUE(session.waitForText("Entr\u00e9e hors des limites du fichier (empr1.dat)"))
      << session.capture().text();
  ASSERT_TRUE(session.pressUntil("Space", "Utilisez les fl\u00e8ches")) << session.capture().text();
  EXPECT_TRUE(session.waitForText("nom:PRET oeuvre EUR")) << session.capture().text();
  EXPECT_TRUE(session.waitForText("ville:Lyon ")) << session.capture().text();
  EXPECT_FALSE(dir.exists("imprimante.prn"));

  // The bar stayed on IMPRIME: two to the left, " SAUVER ENTETE  ".
  session.sendKeys({"Left", "Left", "Enter", "Down", "Enter"});
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
  EXPECT_TRUE(e2e::waitForFile(dir.path() / "banq.dat",
                               "PRET oeuvre EUR\r\n12 rue des Lilas\r\n69002\r\nLyon\r\n"
                               "0478000000\r\n0478000001\r\nRCS 123\r\nl'\x82t\x82\r\n"))
      << dir.read("banq.dat");
  ASSERT_TRUE(session.waitForText("Utilisez les fl\u00e8ches"));
  session.sendKeys({"Left", "Enter", "Enter"});  // SORTIE, "  SORTIE  "
  EXPECT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
}

}  // namespace
