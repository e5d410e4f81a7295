// The set-up utility's screens against their golden pictures (tests/golden),
// written from its rules: each stage of a set-up on the screen, and the report
// of a set-up stopped by a file it may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "console/storage/save_unit.h"
#include "setup/data_files_setup.h"
#include "tests/support/golden_screen.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace setup {
namespace {

using testing_support::differences;
using testing_support::loadGolden;

class SetupGoldenScreens : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con{terminal, dir.path()};
  void expectPicture(const std::string& golden) {
    std::string found = differences(loadGolden(golden), con.screen);
    EXPECT_TRUE(found.empty()) << found;
  }
};

TEST_F(SetupGoldenScreens, EachStageOfASetUp) {
  SetupSave save(con);
  createManagementFiles(con, nullptr, save);
  expectPicture("setup_management_files");
  announceManagementFilesCreated(con, nullptr);
  expectPicture("setup_management_created");
  createAccountAndTotalFiles(con, nullptr, save);
  expectPicture("setup_accounts_and_totals");
  putFilesInPlace(save);
  // Stopped at the long pause, while the last message is up.
  terminal.setStepBudget(0, 1);
  EXPECT_THROW(announceAllFilesCreated(con, nullptr, save), testing_support::StepBudgetExceeded);
  expectPicture("setup_all_created");
}

TEST_F(SetupGoldenScreens, TheLastMessageNamesTheBackupOfTheOldFiles) {
  dir.write("coul.dat", " 2 \r\n");
  SetupSave save(con);
  backUpOldFiles(save, std::time(nullptr));
  ASSERT_TRUE(save.backup);
  createManagementFiles(con, nullptr, save);
  announceManagementFilesCreated(con, nullptr);
  createAccountAndTotalFiles(con, nullptr, save);
  putFilesInPlace(save);
  terminal.setStepBudget(0, 1);
  EXPECT_THROW(announceAllFilesCreated(con, nullptr, save), testing_support::StepBudgetExceeded);
  expectPicture("setup_all_created_with_backup");
  EXPECT_EQ(con.screen.textAt(12, 49, 27), save.backup->name + "/");
}

TEST_F(SetupGoldenScreens, TheReportOfAFileThatMayNotBeWritten) {
  dir.write("banq.dat", "");
  ASSERT_EQ(::chmod((dir.path() / "banq.dat").c_str(), 0444), 0);
  EXPECT_THROW(runOnScreen(con), console::KeysExhausted);
  expectPicture("setup_failure");
}

}  // namespace
}  // namespace setup
