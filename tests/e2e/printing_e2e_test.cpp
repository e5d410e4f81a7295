// The real tresovia in tmux printing the letterhead and the annual bulletin:
// to the default file of the data folder, and to a spooler command chosen
// with TRESOVIA_PRINTER. The bytes must be those of a headless run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/sample_files.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace {

namespace keys = console::keys;
using e2e::TmuxSession;

using testing_support::writeDataFiles;

// The bytes a headless run prints for the same keys.
std::string headlessPrint() {
  testing_support::TempDir dir;
  writeDataFiles(dir);
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  const std::vector<std::string> script = {
      " ",         keys::Right, keys::Right, keys::Right, keys::Enter,  // the print menu
      keys::Down,  keys::Enter, " ",         " ",         " ",          // the letterhead
      keys::Enter, keys::Down,  keys::Down,  keys::Down,  keys::Enter, "2",        keys::Enter,
      " ",  // the annual bulletin
      keys::Enter, keys::Down,  keys::Down,  keys::Down,  keys::Down,  keys::Enter  // the last item
  };
  for (const std::string& key : script) terminal.type(key);
  EXPECT_EQ(tresovia::runProgram(con), 0);
  return dir.read("imprimante.prn");
}

// Ends the wait banner that follows `shownText`.
void passBanner(TmuxSession& session, const std::string& shownText) {
  ASSERT_TRUE(session.waitForText(shownText)) << session.capture().text();
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
}

// From the title screen to the letterhead print: the print menu's first item,
// the saved letterhead read, the printer check passed.
void startLetterheadPrint(TmuxSession& session) {
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));  // the title screen
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Right", "Right", "Right", "Enter"});
  ASSERT_TRUE(session.waitForText("IMPRIME gestion"));
  session.sendKeys({"Down", "Enter"});
  passBanner(session, "LECTURE EN COURS appuyez sur une touche");
  passBanner(session, "VERIFIEZ L'IMPRIMANTE EN LIGNE");
}

void printLetterheadAndAnnualBulletin(TmuxSession& session) {
  startLetterheadPrint(session);
  if (testing::Test::HasFatalFailure()) return;
  passBanner(session, "A T T E N T E");
  ASSERT_TRUE(session.waitForText("Utilisez les"));
  session.sendKeys({"Enter", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("REPONSE"));
  session.typeText("2");
  session.sendKeys({"Enter"});
  passBanner(session, "A T T E N T E");
  ASSERT_TRUE(session.waitForText("Utilisez les"));
  session.sendKeys({"Enter", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
}

class PrintingEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    writeDataFiles(dir);
  }
  testing_support::TempDir dir;
};

TEST_F(PrintingEndToEnd, PrintsToTheDefaultFileOfTheDataFolder) {
  TmuxSession session(dir.path());
  session.runCommand("clear; env -u TRESOVIA_PRINTER " + e2e::programPath("tresovia").string() +
                     "; echo EXIT=$?");
  printLetterheadAndAnnualBulletin(session);
  ASSERT_TRUE(dir.exists("imprimante.prn"));
  std::string expected = headlessPrint();
  EXPECT_EQ(dir.read("imprimante.prn"), expected);
  EXPECT_NE(expected.find("  Boulangerie Dupont  "), std::string::npos);
  EXPECT_NE(expected.find("BULLETIN BANCAIRE ANNUEL"), std::string::npos);
}

TEST_F(PrintingEndToEnd, HandsEachReportToTheChosenCommand) {
  TmuxSession session(dir.path());
  // Each report is one run of the command, which writes a file of its own
  // named by the time it started (first, so that the names sort by it; the
  // shell's number only keeps two names apart).
  session.runCommand("clear; TRESOVIA_PRINTER='|cat > report-$(date +%s%N)-$$.prn' " +
                     e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  printLetterheadAndAnnualBulletin(session);
  EXPECT_FALSE(dir.exists("imprimante.prn"));
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".prn") reports.push_back(entry.path().filename().string());
  }
  std::sort(reports.begin(), reports.end());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(dir.read(reports[0]) + dir.read(reports[1]), headlessPrint());
}

// A spooler command that takes the whole report and then runs on is awaited
// with a notice on the last row, not reported as a time-out; the report it
// received is whole, and the run goes on.
TEST_F(PrintingEndToEnd, ASlowCommandIsAwaitedWithANotice) {
  TmuxSession session(dir.path());
  session.runCommand("clear; TRESOVIA_PRINTER='|cat > lent.prn; sleep 2' " +
                     e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  startLetterheadPrint(session);
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(session.waitForText("Impression en cours de transmission, veuillez patienter..."))
      << session.capture().text();
  passBanner(session, "A T T E N T E");
  EXPECT_EQ(session.capture().text().find("transmission"), std::string::npos)
      << "the notice is gone";
  ASSERT_TRUE(session.waitForText("Utilisez les"));
  session.sendKeys({"Enter", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();
  const std::string report = dir.read("lent.prn");
  EXPECT_NE(report.find("  Boulangerie Dupont  "), std::string::npos);
  EXPECT_EQ(headlessPrint().rfind(report, 0), 0u) << "the letterhead as a headless run prints it";
}

}  // namespace
