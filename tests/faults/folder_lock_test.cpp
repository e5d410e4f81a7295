// The lock of the real programs on a file system that refuses locks (the
// shim makes every flock() fail with ENOLCK): each program refuses the
// folder in one line with status 6 and changes nothing, unless the user
// waived the lock with TRESOVIA_SANS_VERROU=1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/faults/fault_campaign.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const faults::Tools kTools{FAULT_DRIVER_PATH, FAULT_SHIM_PATH};

struct Program {
  const char* name;
  const char* path;
};

const Program kPrograms[] = {{"tresovia", TRESOVIA_PATH},
                             {"tresovia_init", TRESOVIA_INIT_PATH},
                             {"tresovia_export", TRESOVIA_EXPORT_PATH}};

TEST(FolderLockOfThePrograms, AFileSystemWithoutLocksIsRefusedWithStatusSix) {
  for (const Program& program : kPrograms) {
    // The loop shares its expectations between the programs, so a failure message needs the name
    // to tell which one broke.
    SCOPED_TRACE(program.name);
    // A new folder for each program, so that nothing one run leaves behind can change the next
    // result.
    testing_support::TempDir work;
    const fs::path folder = work.path() / "donnees";
    fs::create_directory(folder);
    work.write("donnees/coul.dat", " 3 \r\n");
    // Taken after the data file is written and before the run, so that the comparison at the end
    // sees only what the program did.
    const faults::Snapshot before = faults::snapshotOf(folder);
    // With 0 as the call to strike, the shim only counts and never reaches the kill; the refused
    // flock() is the one fault here.
    faults::Injection noLocks{"any", 0, "kill"};
    noLocks.flockError = "ENOLCK";
    const faults::RunOutcome outcome =
        faults::runProgram(kTools, program.path, {}, folder, work.path() / "travail", noLocks);
    EXPECT_EQ(outcome.status, 6) << outcome.output;
    // The whole output is compared, so a second line of any kind fails the test too.
    EXPECT_EQ(outcome.output, std::string(program.name) +
                                  " : Dossier de données impossible à verrouiller : verrous "
                                  "refusés par le système");
    EXPECT_EQ(faults::snapshotOf(folder), before);
  }
}

TEST(FolderLockOfThePrograms, TheWaiverLetsTheSetUpRunWithoutTheLockAndSaysSo) {
  testing_support::TempDir work;
  const fs::path folder = work.path() / "donnees";
  fs::create_directory(folder);
  faults::Injection noLocks{"any", 0, "kill"};
  noLocks.flockError = "ENOLCK";
  const faults::RunOutcome outcome =
      faults::runProgram(kTools, TRESOVIA_INIT_PATH, {}, folder, work.path() / "travail", noLocks,
                         {{"TRESOVIA_SANS_VERROU", "1"}});
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  // Only the first line is checked, as the set-up may print more after it. Without a line end,
  // find() gives npos and substr() keeps the whole output.
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')),
            "tresovia_init : Dossier de données impossible à verrouiller : verrous refusés par le "
            "système ; TRESOVIA_SANS_VERROU=1, sans verrou");
  // The folder started empty, so this file can only come from the run: the set-up went on past the
  // refused lock.
  EXPECT_TRUE(fs::exists(folder / "compteur.dat"));
}

}  // namespace
