// Power loss during every saving action: each folder the disk may hold after
// a power cut at any moment of the save (crash_states.h states the model),
// then a start of the programs, must give all old or all new files, no
// partial line and no temporary; after the save's end, all new.
#include "tests/faults/power_loss.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/action_shares.h"
#include "tests/faults/crash_states.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using faults::CrashState;
using faults::Snapshot;

const faults::Tools kTools{FAULT_DRIVER_PATH, FAULT_SHIM_PATH};

std::string path(const std::string& name) { return std::to_string(name.size()) + ":" + name; }

// The folders of `states`, without their moments.
std::set<Snapshot> foldersOf(const std::vector<CrashState>& states) {
  std::set<Snapshot> folders;
  for (const CrashState& state : states) folders.insert(state.folder);
  return folders;
}

// A save that renames its temporary file over the target before flushing
// it: the explorer must find the folder where the new name survived and its
// bytes did not, whole or in part. The same save with the flush finds none.
TEST(CrashStates, ARenameBeforeTheFlushLeavesAFileEmptyOrTorn) {
  const std::string folder = "/donnees";
  const std::string temporary = folder + "/.a.dat.abcdefgh.tmp";
  const std::string opening =
      "open 3 " + std::to_string(O_WRONLY | O_CREAT | O_EXCL) + " " + path(temporary) + "\n";
  const std::string writing = "write 3 0 4\nneuf\n";
  const std::string renaming = "close 3\nrename " + path(temporary) + " " +
                               path(folder + "/a.dat") + "\nopendir 4 " + path(folder) +
                               "\nfsync 4\nclose 4\n";
  const Snapshot prepared = {{"a.dat", "vieux"}};

  const std::set<Snapshot> unflushed =
      foldersOf(faults::crashStates(prepared, opening + writing + renaming, folder));
  EXPECT_TRUE(unflushed.count({{"a.dat", ""}})) << "the new name with none of its bytes";
  EXPECT_TRUE(unflushed.count({{"a.dat", "ne"}})) << "the new name with half a write";
  EXPECT_TRUE(unflushed.count({{"a.dat", "neuf"}}));
  EXPECT_TRUE(unflushed.count({{"a.dat", "vieux"}, {".a.dat.abcdefgh.tmp", ""}}))
      << "the temporary's name kept, without its bytes";

  const std::vector<CrashState> flushed =
      faults::crashStates(prepared, opening + writing + "fsync 3\n" + renaming, folder);
  const std::set<Snapshot> folders = foldersOf(flushed);
  EXPECT_FALSE(folders.count({{"a.dat", ""}}));
  EXPECT_FALSE(folders.count({{"a.dat", "ne"}}));
  for (const Snapshot& folderLeft : folders)
    EXPECT_TRUE(folderLeft.at("a.dat") == "vieux" || folderLeft.at("a.dat") == "neuf");
  // Once the folder is flushed, only the new file remains possible.
  for (const CrashState& state : flushed)
    if (state.afterTheSave) {
      EXPECT_EQ(state.folder, (Snapshot{{"a.dat", "neuf"}}));
    }
}

// Unflushed name changes may be undone in any combination: two renames
// without a flush between them give the four folders.
TEST(CrashStates, UnflushedRenamesMayEachBeUndone) {
  const std::string folder = "/d";
  const Snapshot prepared = {{"a", "A"}, {"b", "B"}, {".a.t", "A2"}, {".b.t", "B2"}};
  const std::string record = "rename " + path("/d/.a.t") + " " + path("/d/a") + "\nrename " +
                             path("/d/.b.t") + " " + path("/d/b") + "\n";
  const std::set<Snapshot> folders = foldersOf(faults::crashStates(prepared, record, folder));
  EXPECT_EQ(folders, (std::set<Snapshot>{
                         prepared,
                         {{"a", "A2"}, {"b", "B"}, {".b.t", "B2"}},
                         {{"a", "A"}, {"b", "B2"}, {".a.t", "A2"}},
                         {{"a", "A2"}, {"b", "B2"}},
                     }));
}

TEST(CrashStates, ACallTheModelDoesNotKnowIsRefused) {
  EXPECT_THROW(faults::crashStates({}, "opaque 3\n", "/d"), std::runtime_error);
  EXPECT_THROW(faults::crashStates({}, "unlink " + path("/ailleurs/x") + "\n", "/d"),
               std::runtime_error);
}

class PowerLoss : public testing::TestWithParam<faults::ActionShare> {};

TEST_P(PowerLoss, EveryFolderAPowerCutMayLeaveStartsAllOldOrAllNew) {
  const faults::ActionShare& param = GetParam();
  testing_support::TempDir work;
  const faults::Reference reference = faults::referenceOf(kTools, param.action, work.path());
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const faults::PowerLossFindings findings = faults::explorePowerLoss(
      kTools, reference, work.path(), faults::kSuiteExploration, workers, param.share);
  std::cout << "coupure de courant : " << param.action << " " << param.share.name() << " : "
            << findings.calls << " appels, " << findings.judged << " des " << findings.states
            << " états, " << findings.unsound << " non sûrs\n";
  EXPECT_GT(findings.calls, 0u);
  EXPECT_GT(findings.states, 1u);
  EXPECT_GT(findings.judged, 0u) << "a share with no folder to judge";
  std::string listing;
  for (const std::string& detail : findings.details) listing += detail + "\n";
  EXPECT_EQ(findings.unsound, 0u) << listing;
}

// Every saving action the driver knows, in shares: an action added there is
// explored.
std::vector<faults::ActionShare> everySavingActionShare() {
  testing_support::TempDir work;
  return faults::actionShares(faults::savingActions(kTools, work.path()));
}

INSTANTIATE_TEST_SUITE_P(Actions, PowerLoss, testing::ValuesIn(everySavingActionShare()),
                         faults::actionShareName);

}  // namespace
