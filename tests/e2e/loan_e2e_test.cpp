// The real tresovia in tmux: a loan dossier typed, saved and listed, the
// files and the listing compared with the headless model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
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
  session.press("Space");
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));

  // The bar's loan item, its menu, item 4.
  session.press("Right");
  session.press("Down");
  ASSERT_TRUE(session.waitForText("SAISIE emprunt"));
  for (int i = 0; i < 3; ++i) session.press("Down");
  session.press("Enter", 600);
  ASSERT_TRUE(session.waitForText("Nom client:"));
  for (const std::string& answer : kAnswers) {
    session.typeText(answer);
    session.press("Enter");
  }
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01")) << session.capture().text();

  // Item 5 saves the dossier.
  session.press("Down");
  ASSERT_TRUE(session.waitForText("SAUVE EMPRUNT"));
  for (int i = 0; i < 4; ++i) session.press("Down");
  session.press("Enter", 600);
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  EXPECT_EQ(dir.read("empr1.dat"),
            " 0 \r\n 0 \r\nMartin\r\n\"12, rue des Lilas\"\r\n69000\r\nLyon\r\n");
  EXPECT_EQ(dir.read("empr2.dat"), "E-1\r\nD-2\r\n01/02/1995\r\n 12000 \r\n 6 \r\n");
  EXPECT_EQ(dir.read("empr3.dat"), " 12 \r\n 1 \r\n 1 \r\n 19950301 \r\n");

  // Item 7 lists the saved dossier.
  session.press("Down");
  ASSERT_TRUE(session.waitForText("AMORTISSEMENT"));
  for (int i = 0; i < 6; ++i) session.press("Down");
  session.press("Enter");
  ASSERT_TRUE(session.waitForText("appuyez sur barre espace", 10000)) << session.capture().text();
  session.waitStable(300);
  const e2e::PaneShot shot = session.capture();

  // The same run headless, stopped at the listing's wait banner.
  testing_support::TempDir modelDir;
  modelDir.write("coul.dat", " 6 \r\n");
  for (const char* name : {"empr1.dat", "empr2.dat", "empr3.dat"}) modelDir.write(name, "");
  console::Terminal terminal;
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
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(shot.rowText(row), con.screen.rowText(row)) << "row " << row << "\n" << shot.text();
  EXPECT_NE(shot.text().find("TOTAL INTERETS:    393.58"), std::string::npos);

  session.press("Space", 400);
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.press("Left");
  session.press("Enter");
  session.press("Enter");
  EXPECT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
}

}  // namespace
