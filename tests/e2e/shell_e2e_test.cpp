// The real tresovia in tmux: title screen, main screen, the bar and the
// pull-downs compared cell by cell with the headless model, and every way out
// leaving the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/test_support.h"

namespace {

using e2e::TmuxSession;

class ShellEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    dir.write("coul.dat", " 6 \r\n");
  }

  // The headless model after `keys`, stopped at the wait that follows them.
  void expectPaneMatchesModel(TmuxSession& session, const std::vector<std::string>& keys) {
    testing_support::TempDir modelDir;
    modelDir.write("coul.dat", dir.read("coul.dat"));
    console::Terminal terminal;
    console::Console con(terminal, modelDir.path());
    for (const auto& key : keys) terminal.type(key);
    EXPECT_THROW(tresovia::runProgram(con), console::KeysExhausted);
    session.waitStable();
    e2e::PaneShot shot = session.capture();
    EXPECT_EQ(e2e::compareWithModel(shot, con.screen), "") << "pane:\n"
                                                           << shot.text() << "model:\n"
                                                           << testing_support::dump(con.screen);
  }

  testing_support::TempDir dir;
};

TEST_F(ShellEndToEnd, ScreensMatchTheModelAndTheExitRestoresTheTerminal) {
  TmuxSession session(dir.path());
  session.runCommand("clear; echo AVANT; " + e2e::programPath("tresovia").string() +
                     "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  expectPaneMatchesModel(session, {});

  ASSERT_TRUE(session.press("Space"));
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  expectPaneMatchesModel(session, {" "});

  ASSERT_TRUE(session.press("Right"));
  ASSERT_TRUE(session.press("Down"));  // opens the loan menu, as Enter does
  ASSERT_TRUE(session.waitForText("SAISIE ENTETE"));
  expectPaneMatchesModel(session, {" ", console::keys::Right, console::keys::Down});

  ASSERT_TRUE(session.press("Left"));  // the exit menu
  ASSERT_TRUE(session.press("Down"));
  expectPaneMatchesModel(session, {" ", console::keys::Right, console::keys::Down,
                                   console::keys::Left, console::keys::Down});

  ASSERT_TRUE(session.press("Escape"));  // back to the main screen, bar on the exit item
  ASSERT_TRUE(session.waitForText("Utilisez les"));
  ASSERT_TRUE(session.press("Enter"));
  ASSERT_TRUE(session.press("Enter"));  // "  SORTIE  "
  ASSERT_TRUE(session.waitForText("EXIT=0"));
  e2e::PaneShot after = session.capture();
  EXPECT_EQ(after.rowText(1).substr(0, 5), "AVANT") << after.text();
}

TEST_F(ShellEndToEnd, CtrlCShowsTheBreakReportAndRestoresTheTerminal) {
  TmuxSession session(dir.path());
  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  ASSERT_TRUE(session.press("Space"));
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  ASSERT_TRUE(session.press("C-c"));
  ASSERT_TRUE(session.waitForText("*Rupture*")) << session.capture().text();
  EXPECT_TRUE(session.waitForText("Appuyez sur une touche pour retourner au syst\u00e8me"));
  // The report discards the keys of its first moments.
  EXPECT_TRUE(session.pressUntil("Space", "EXIT=1")) << session.capture().text();
}

TEST_F(ShellEndToEnd, TerminationSignalsEndTheRunWithTheTerminalRestored) {
  // Every signal whose default action ends the process ends the run with the
  // terminal given back, and the status 128 + n.
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,      SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,      SIGXCPU,
                              SIGXFSZ, SIGIO,   SIGPWR,    SIGRTMIN + 3, SIGRTMAX};
#ifndef __SANITIZE_ADDRESS__
  // SIGSEGV stands for a crash, as SIGTRAP and SIGSYS end the run: the
  // terminal is given back before the core dump. (Under AddressSanitizer its
  // own handler takes the crash instead.)
  signals.insert(signals.end(), {SIGSEGV, SIGTRAP, SIGSYS});
#endif
  for (int sig : signals) {
    TmuxSession session(dir.path());
    session.runCommand("clear; echo AVANT; " + e2e::programPath("tresovia").string() +
                       "; echo EXIT=$?");
    ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
    session.signalProgram("tresovia", sig);
    if (sig == SIGINT) {
      // SIGINT stands for Ctrl+Break: the break report waits for a key.
      ASSERT_TRUE(session.waitForText("*Rupture*"));
      EXPECT_TRUE(session.pressUntil("Space", "EXIT=1"));
    } else {
      EXPECT_TRUE(session.waitForText("EXIT=" + std::to_string(128 + sig)))
          << "signal " << sig << "\n"
          << session.capture().text();
    }
    EXPECT_EQ(session.capture().rowText(1).substr(0, 5), "AVANT") << "signal " << sig;
  }
}

// A signal that ends the run while a report that ends it waits for its key
// ends it at once with the status 128 + n, as anywhere else in the run.
TEST_F(ShellEndToEnd, ATerminationSignalDuringTheLastReportGivesItsStatus) {
  struct Case {
    const char* what;
    bool colourFile;  // without it the run ends through the error report
    int signal;
  };
  const Case cases[] = {{"the break report", true, SIGTERM},
                        {"the break report", true, SIGHUP},
                        {"the error report at start-up", false, SIGTERM},
                        {"the error report at start-up", false, SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signal));
    testing_support::TempDir folder;
    if (c.colourFile) folder.write("coul.dat", " 6 \r\n");
    TmuxSession session(folder.path());
    session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
    if (c.colourFile) {
      ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
      ASSERT_TRUE(session.press("Space"));
      ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
      ASSERT_TRUE(session.press("C-c"));
      ASSERT_TRUE(session.waitForText("*Rupture*")) << session.capture().text();
    } else {
      ASSERT_TRUE(session.waitForText("(coul.dat)")) << session.capture().text();
    }
    ASSERT_TRUE(session.waitForText("Appuyez sur une touche pour retourner au syst\u00e8me"));
    session.signalProgram("tresovia", c.signal);
    EXPECT_TRUE(session.waitForText("EXIT=" + std::to_string(128 + c.signal)))
        << session.capture().text();
  }
}

TEST_F(ShellEndToEnd, ASmallTerminalGetsAMessageUntilItGrows) {
  TmuxSession session(dir.path());
  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.resize(60, 20);
  EXPECT_TRUE(session.waitForText("Le terminal est trop petit pour TRESOVIA."))
      << session.capture().text();
  EXPECT_TRUE(session.waitForText("Agrandissez-le \u00e0 80 colonnes et 25 lignes au moins."))
      << session.capture().text();
  // Keys typed at the message were aimed at a screen nobody could see: once
  // the terminal grows, the program is still on the screen it showed before.
  session.sendKeys({"Enter", "Enter"});
  session.waitStable();
  session.resize(80, 25);
  EXPECT_TRUE(session.waitForText("appuyez sur une touche")) << session.capture().text();
  session.waitStable();
  EXPECT_EQ(session.capture().text().find("EXIT="), std::string::npos) << session.capture().text();
  expectPaneMatchesModel(session, {});
}

TEST(ShellWithoutTerminal, EndsAtOnceWithAMessage) {
  std::string command = e2e::programPath("tresovia").string() + " </dev/null >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
