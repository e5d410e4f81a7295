// From an empty folder: tresovia_init sets it up, tresovia starts in scheme 6
// on its title screen, a colour choice shows at once and survives a restart,
// and a file error shows its French report and ends the run.
#include <gtest/gtest.h>

#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace {

using e2e::TmuxSession;

class SetupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  testing_support::TempDir dir;
};

TEST_F(SetupEndToEnd, AFreshFolderStartsBrownAndKeepsTheColourChosen) {
  TmuxSession session(dir.path());
  session.runCommand(e2e::programPath("tresovia_init").string() + " >/dev/null; echo INIT=$?");
  ASSERT_TRUE(session.waitForText("INIT=0", 15000)) << session.capture().text();
  EXPECT_EQ(dir.read("coul.dat"), " 6 \r\n");

  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  EXPECT_TRUE(session.waitForBackdrop(6)) << session.capture().text();  // brown

  session.sendKeys({"Left", "Enter", "Down", "Enter"});  // COULEURS, FOND BLEU
  EXPECT_TRUE(session.waitForBackdrop(1)) << session.capture().text();
  EXPECT_TRUE(e2e::waitForFile(dir.path() / "coul.dat", " 2 \r\n")) << dir.read("coul.dat");

  // The model of the same keys, from a fresh folder of the set-up utility.
  testing_support::TempDir modelDir;
  modelDir.write("coul.dat", " 6 \r\n");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, modelDir.path());
  for (const auto& key : {std::string(" "), console::keys::Left, console::keys::Enter,
                          console::keys::Down, console::keys::Enter}) {
    terminal.type(key);
  }
  EXPECT_THROW(tresovia::runProgram(con), console::KeysExhausted);
  EXPECT_EQ(session.waitForModel(con.screen), "");

  session.sendKeys({"Right", "Enter", "Enter"});  // back on SORTIE
  ASSERT_TRUE(session.waitForText("EXIT=0"));

  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  EXPECT_TRUE(session.waitForBackdrop(1)) << session.capture().text();
}

TEST_F(SetupEndToEnd, AnEmptyLetterheadFileShowsTheFileErrorAndTheRunGoesOn) {
  TmuxSession session(dir.path());
  session.runCommand(e2e::programPath("tresovia_init").string() +
                     " >/dev/null; clear; echo AVANT; " + e2e::programPath("tresovia").string() +
                     "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche", 15000));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Right", "Enter", "Down", "Down", "Enter"});  // EMPRUNT, " OUVRIR ENTETE  "
  ASSERT_TRUE(session.waitForText("LECTURE EN COURS"));
  // The banner's key: banq.dat is read, and is empty.
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
  ASSERT_TRUE(session.waitForText("Entr\u00e9e hors des limites du fichier"))
      << session.capture().text();
  ASSERT_TRUE(session.waitForText("Appuyez sur une touche pour retourner au menu principal"));
  // The report discards the keys of its first moments: Space until the main
  // screen is back, on the same bar item; its exit item then ends the run.
  ASSERT_TRUE(session.pressUntil("Space", "Utilisez les fl\u00e8ches")) << session.capture().text();
  session.sendKeys({"Left", "Enter", "Enter"});  // SORTIE, "  SORTIE  "
  ASSERT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
  EXPECT_EQ(session.capture().rowText(1).substr(0, 5), "AVANT");
}

}  // namespace
