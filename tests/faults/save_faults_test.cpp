// Faults injected into every saving action: a kill, a full disk (ENOSPC) and
// an input/output error (EIO) at each write, flush, close, rename and folder
// flush the action makes, each followed by a start of the programs. After
// each, every file of the save must hold all its old or all its new bytes,
// no temporary file may be left, and the outcome reported must match the
// files: an error leaves them all old, "ok" all new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/action_shares.h"
#include "tests/faults/fault_campaign.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using faults::Injection;
using faults::Reference;
using faults::RunOutcome;
using faults::Verdict;

const faults::Tools kTools{FAULT_DRIVER_PATH, FAULT_SHIM_PATH};

// The calls a save may be struck at, and the faults struck there.
const std::vector<std::string> kStruckKinds = {"write",  "fsync",    "close",
                                               "rename", "truncate", "dirsync"};
const std::vector<std::string> kFaults = {"kill", "ENOSPC", "EIO"};

// Two cores are enough to keep the whole campaign of an action short.
unsigned workerCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

struct Struck {
  Injection injection;
  Verdict verdict;
};

// Every injection of kStruckKinds x kFaults on `reference` at the calls
// `share` holds (ranked in the order of kStruckKinds, then of the calls),
// spread over a few workers, each in a folder of its own. The three faults
// of one call go to one share.
std::vector<Struck> strikeEveryCall(const Reference& reference, const fs::path& work,
                                    faults::Share share) {
  std::vector<Struck> plan;
  std::size_t rank = 0;
  for (const std::string& kind : kStruckKinds) {
    auto count = reference.counts.find(kind);
    long calls = count == reference.counts.end() ? 0 : count->second;
    for (long at = 1; at <= calls; ++at, ++rank)
      if (share.holds(rank))
        for (const std::string& fault : kFaults) plan.push_back({{kind, at, fault}, {}});
  }
  std::atomic<std::size_t> next{0};
  std::mutex failure;
  std::string firstException;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < workerCount(); ++w) {
    workers.emplace_back([&, w] {
      const fs::path own = work / ("ouvrier" + std::to_string(w));
      for (std::size_t i = next++; i < plan.size(); i = next++) {
        try {
          plan[i].verdict = faults::injectOnce(kTools, reference, plan[i].injection, own);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(failure);
          if (firstException.empty()) firstException = e.what();
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  if (!firstException.empty()) throw std::runtime_error(firstException);
  return plan;
}

std::string describe(const Struck& struck) {
  std::string line = struck.injection.fault + " au " + std::to_string(struck.injection.at) + "e " +
                     struck.injection.kind + " -> " +
                     faults::outcomeName(struck.verdict.outcome.kind) + " :";
  for (const std::string& detail : struck.verdict.details) line += " [" + detail + "]";
  return line;
}

class SaveFaults : public testing::TestWithParam<faults::ActionShare> {};

TEST_P(SaveFaults, EveryStruckCallLeavesAllOldOrAllNewAndNoTemporary) {
  testing_support::TempDir work;
  const Reference reference = faults::referenceOf(kTools, GetParam().action, work.path());
  long struckCalls = 0;
  for (const std::string& kind : kStruckKinds)
    if (auto count = reference.counts.find(kind); count != reference.counts.end())
      struckCalls += count->second;
  ASSERT_GT(struckCalls, 0) << "the shim saw no call of the save";
  ASSERT_NE(reference.before, reference.after) << "the action changes no file";

  const std::vector<Struck> results = strikeEveryCall(reference, work.path(), GetParam().share);
  ASSERT_FALSE(results.empty()) << "a share with no call to strike";
  std::vector<std::string> unsound;
  int errorsReported = 0;
  for (const Struck& struck : results) {
    if (!struck.verdict.sound()) unsound.push_back(describe(struck));
    if (struck.verdict.outcome.kind == RunOutcome::ErrorReported) ++errorsReported;
  }
  std::string listing;
  for (std::size_t i = 0; i < unsound.size() && i < 25; ++i) listing += unsound[i] + "\n";
  EXPECT_TRUE(unsound.empty()) << unsound.size() << " of " << results.size()
                               << " injections leave an unsound folder:\n"
                               << listing;
  // A refused call must be heard: each ENOSPC or EIO ends in a report or,
  // for a call after the new contents are in place, in ok with all new files.
  EXPECT_GT(errorsReported, 0);
}

// Every saving action of the two programs, as the driver names them.
const std::vector<std::string> kSavingActions = {
    "letterhead",  "loan-dossier",   "account-names",          "capture-end", "capture-end-ctrl-z",
    "month-table", "month-closing",  "general-closing",        "colours",     "tresovia-init",
    "import",      "entry-reversal", "reconciliation-pointing"};

// Actions whose file takes the name of the second it is made in, which a
// second run never repeats, so a struck run cannot be judged against the
// reference: they are explored for power loss (from one run's record) and
// their calls are struck in-process by their own tests (tests/printpdf).
const std::vector<std::string> kDatedActions = {"pdf-dossier"};

INSTANTIATE_TEST_SUITE_P(Actions, SaveFaults,
                         testing::ValuesIn(faults::actionShares(kSavingActions)),
                         faults::actionShareName);

TEST(FaultDriver, KnowsEverySavingActionUnderTest) {
  testing_support::TempDir work;
  std::vector<std::string> known = kSavingActions;
  known.insert(known.end(), kDatedActions.begin(), kDatedActions.end());
  EXPECT_EQ(faults::savingActions(kTools, work.path()), known);
}

// The instrument itself: a full disk at the first write of the letterhead is
// refused and reported, and the folder keeps its old letterhead.
TEST(FaultShim, AFullDiskAtTheFirstWriteIsReportedAndLeavesTheOldFile) {
  testing_support::TempDir work;
  const Reference reference = faults::referenceOf(kTools, "letterhead", work.path());
  Injection full{"write", 1, "ENOSPC"};
  Verdict verdict = faults::injectOnce(kTools, reference, full, work.path());
  EXPECT_EQ(verdict.outcome.kind, RunOutcome::ErrorReported) << verdict.outcome.output;
  EXPECT_EQ(verdict.outcome.output, "erreur : Disque saturé (banq.dat)");
  EXPECT_TRUE(verdict.allOld);
  EXPECT_TRUE(verdict.sound());
}

TEST(FaultShim, AKillAtTheRenameStopsTheDriver) {
  testing_support::TempDir work;
  const Reference reference = faults::referenceOf(kTools, "colours", work.path());
  EXPECT_EQ(reference.counts.at("rename"), 1);
  Injection kill{"rename", 1, "kill"};
  long calls = 0;
  Verdict verdict = faults::injectOnce(kTools, reference, kill, work.path(), &calls);
  EXPECT_EQ(verdict.outcome.kind, RunOutcome::Killed);
  long allCalls = 0;
  for (const std::string& kind : faults::kCallKinds) allCalls += reference.counts.at(kind);
  EXPECT_GT(calls, 0);
  EXPECT_LT(calls, allCalls) << "the kill stops the save before its folder flush";
  EXPECT_TRUE(verdict.allOld);
}

// The judge, on small folders: what counts as damaged, mixed and left over.
struct JudgeCase {
  const char* what;
  faults::Snapshot found;
  RunOutcome::Kind outcome;
  int damaged;
  bool mixed;
  int leftovers;
  bool mismatch;
};

TEST(FaultJudge, ClassifiesFoldersAgainstTheTwoReferences) {
  Reference reference;
  reference.before = {{"a.dat", "old a"}, {"b.dat", "old b"}, {"c.dat", "same"}};
  reference.after = {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "same"}};
  const std::vector<JudgeCase> cases = {
      {"all old after an error", reference.before, RunOutcome::ErrorReported, 0, false, 0, false},
      {"all new after ok", reference.after, RunOutcome::Ok, 0, false, 0, false},
      {"all old after ok", reference.before, RunOutcome::Ok, 0, false, 0, true},
      {"one old one new",
       {{"a.dat", "new a"}, {"b.dat", "old b"}, {"c.dat", "same"}},
       RunOutcome::Killed,
       0,
       true,
       0,
       false},
      {"half a line",
       {{"a.dat", "new"}, {"b.dat", "old b"}, {"c.dat", "same"}},
       RunOutcome::Killed,
       1,
       false,
       0,
       false},
      {"a file gone",
       {{"a.dat", "old a"}, {"c.dat", "same"}},
       RunOutcome::Killed,
       1,
       false,
       0,
       false},
      {"a temporary left",
       {{"a.dat", "old a"}, {"b.dat", "old b"}, {"c.dat", "same"}, {".a.dat.x1y2z3w4.tmp", "n"}},
       RunOutcome::Killed,
       0,
       false,
       1,
       false},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunOutcome outcome;
    outcome.kind = c.outcome;
    Verdict verdict = faults::judge(reference, c.found, outcome);
    EXPECT_EQ(verdict.damagedFiles, c.damaged) << c.what;
    EXPECT_EQ(verdict.mixedSave, c.mixed) << c.what;
    EXPECT_EQ(verdict.leftoverFiles, c.leftovers) << c.what;
    EXPECT_EQ(verdict.outcomeMismatch, c.mismatch) << c.what;
  }
}

TEST(FaultJudge, AFolderNamedAfterTheMomentIsComparedWhateverItsName) {
  Reference reference;
  reference.before = {{"a.dat", "old a"}};
  reference.after = {
      {"a.dat", "new a"}, {"copie-1", faults::kDirectoryMarker}, {"copie-1/a.dat", "old a"}};
  RunOutcome ok;
  ok.kind = RunOutcome::Ok;
  Verdict same = faults::judge(
      reference,
      {{"a.dat", "new a"}, {"copie-2", faults::kDirectoryMarker}, {"copie-2/a.dat", "old a"}}, ok);
  EXPECT_TRUE(same.sound());
  Verdict halfCopied = faults::judge(
      reference,
      {{"a.dat", "new a"}, {"copie-2", faults::kDirectoryMarker}, {"copie-2/a.dat", "old"}}, ok);
  EXPECT_EQ(halfCopied.damagedFiles, 1);
}

// A month file whose data end inside a line holds a part of an entry,
// whatever the references say; a byte 26 and what follows it are no data.
TEST(FaultJudge, CountsMonthFilesEndingInsideALine) {
  Reference reference;
  const std::string entry = "\"1\",\"a\",\"\",\"5\",\"r\",\"01/05\"\r\n";
  reference.before = {{"cb5.dat", entry},
                      {"cb6.dat", entry + "\x1a"
                                          "reste"}};
  reference.after = reference.before;
  RunOutcome killed;
  killed.kind = RunOutcome::Killed;
  EXPECT_EQ(faults::judge(reference, reference.before, killed).partialLines, 0);
  Verdict cut = faults::judge(reference,
                              {{"cb5.dat", entry + "\"2\",\"b"},
                               {"cb6.dat", entry + "\"2\"\x1a"
                                                   "reste"}},
                              killed);
  EXPECT_EQ(cut.partialLines, 2);
  EXPECT_FALSE(cut.sound());
}

}  // namespace
