// fault_campaign: the long fault campaign over every saving action, and its
// table.
//
//   fault_campaign [--random-kills N] [--seed S] [--jobs J] [--work DIR]
//
// For each action: a kill at every counted call (of any kind); an ENOSPC and
// an EIO at every counted call (each kind: opens, writes, flushes, closes,
// renames, folder flushes and the rest); and N kills
// in all (spread over the actions) at random moments of the save, a random
// delay after its first call. Each is followed by a start of the programs and
// the checks of fault_campaign.h. Prints a Markdown table per action, one per
// kind of injection, and the first unsound cases; exits 1 when any case is
// unsound.
//
//   fault_campaign --power-loss [--jobs J] [--work DIR]
//
// Instead, the power-loss exploration of every saving action
// (power_loss.h) with the long bounds (kLongExploration): prints a Markdown
// table of the calls, the folders explored and the unsound ones per action,
// then the first unsound folders; exits 1 when any is unsound.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_campaign.h"
#include "tests/faults/power_loss.h"

namespace {

namespace fs = std::filesystem;
using faults::Injection;
using faults::Reference;
using faults::RunOutcome;
using faults::Verdict;

struct Case {
  std::size_t action;  // index in the references
  std::string family;  // "kill at a call", "kill at a random moment", "ENOSPC", "EIO"
  Injection injection;
  Verdict verdict;
  long callsMade = 0;
};

struct Tally {
  long injections = 0;
  long ok = 0;
  long errors = 0;
  long killed = 0;
  long damaged = 0;
  long mixed = 0;
  long leftovers = 0;
  long partial = 0;
  long mismatches = 0;

  void add(const Case& c) {
    ++injections;
    switch (c.verdict.outcome.kind) {
      case RunOutcome::Ok:
        ++ok;
        break;
      case RunOutcome::ErrorReported:
        ++errors;
        break;
      case RunOutcome::Killed:
        ++killed;
        break;
      case RunOutcome::Other:
        break;
    }
    damaged += c.verdict.damagedFiles;
    mixed += c.verdict.mixedSave ? 1 : 0;
    leftovers += c.verdict.leftoverFiles;
    partial += c.verdict.partialLines;
    mismatches += c.verdict.outcomeMismatch || c.verdict.startStatus != 0 ? 1 : 0;
  }
};

void printHeader(const char* first) {
  std::printf(
      "| %s | injections | ok | error reported | killed | files damaged | mixed saves "
      "| partial lines | temporary files left | outcome not matching the files |\n",
      first);
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
}

void printRow(const std::string& name, const Tally& t) {
  std::printf("| %s | %ld | %ld | %ld | %ld | %ld | %ld | %ld | %ld | %ld |\n", name.c_str(),
              t.injections, t.ok, t.errors, t.killed, t.damaged, t.mixed, t.partial, t.leftovers,
              t.mismatches);
}

long countOf(const Reference& reference, const std::string& kind) {
  auto found = reference.counts.find(kind);
  return found == reference.counts.end() ? 0 : found->second;
}

// The power-loss exploration of every action, and its table.
int explorePowerLoss(const faults::Tools& tools, const fs::path& work, unsigned jobs) {
  std::printf("| action | calls | folders explored | unsound |\n|---|---:|---:|---:|\n");
  std::vector<std::string> unsound;
  for (const std::string& action : faults::savingActions(tools, work)) {
    const Reference reference = faults::referenceOf(tools, action, work / "reference");
    const faults::PowerLossFindings findings =
        faults::explorePowerLoss(tools, reference, work / action, faults::kLongExploration, jobs);
    std::printf("| %s | %zu | %zu | %zu |\n", action.c_str(), findings.calls, findings.states,
                findings.unsound);
    std::fflush(stdout);
    for (const std::string& detail : findings.details) unsound.push_back(action + ", " + detail);
  }
  std::printf("\n%zu unsound folders listed.\n", unsound.size());
  for (const std::string& line : unsound) std::printf("- %s\n", line.c_str());
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return unsound.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  long randomKills = 1000;
  unsigned seed = std::random_device{}();
  unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  fs::path work = fs::temp_directory_path() / ("tresovia-campaign-" + std::to_string(seed));
  bool powerLoss = false;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--power-loss") {
      powerLoss = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (option == "--random-kills") randomKills = std::stol(argv[i + 1]);
    if (option == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    if (option == "--jobs") jobs = std::max(1u, static_cast<unsigned>(std::stoul(argv[i + 1])));
    if (option == "--work") work = argv[i + 1];
    ++i;
  }
  const faults::Tools tools{FAULT_DRIVER_PATH, FAULT_SHIM_PATH};
  fs::create_directories(work);
  if (powerLoss) return explorePowerLoss(tools, work, jobs);

  std::vector<Reference> references;
  for (const std::string& action : faults::savingActions(tools, work))
    references.push_back(faults::referenceOf(tools, action, work / "reference"));

  std::vector<Case> cases;
  std::mt19937 random(seed);
  for (std::size_t a = 0; a < references.size(); ++a) {
    const Reference& r = references[a];
    long all = 0;
    for (const std::string& kind : faults::kCallKinds) all += countOf(r, kind);
    for (long at = 1; at <= all; ++at)
      cases.push_back({a, "kill at a call", {"any", at, "kill"}, {}});
    for (const std::string& kind : faults::kCallKinds)
      for (long at = 1; at <= countOf(r, kind); ++at)
        for (const char* fault : {"ENOSPC", "EIO"})
          cases.push_back({a, fault, {kind, at, fault}, {}});
  }
  for (long k = 0; k < randomKills; ++k) {
    std::size_t a = static_cast<std::size_t>(k) % references.size();
    // A moment from the first call to a little after the last one.
    long span = std::max(1L, countOf(references[a], "save_us") * 11 / 10);
    long delay = std::uniform_int_distribution<long>(0, span)(random);
    cases.push_back({a, "kill at a random moment", {"any", 0, "kill", delay}, {}});
  }

  std::atomic<std::size_t> next{0};
  std::mutex failure;
  std::string firstException;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < jobs; ++w) {
    workers.emplace_back([&, w] {
      const fs::path own = work / ("worker" + std::to_string(w));
      for (std::size_t i = next++; i < cases.size(); i = next++) {
        try {
          cases[i].verdict = faults::injectOnce(tools, references[cases[i].action],
                                                cases[i].injection, own, &cases[i].callsMade);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(failure);
          if (firstException.empty()) firstException = e.what();
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::error_code ignored;
  fs::remove_all(work, ignored);
  if (!firstException.empty()) {
    std::cerr << "fault_campaign : " << firstException << '\n';
    return 2;
  }

  std::vector<Tally> byAction(references.size());
  std::map<std::string, Tally> byFamily;
  Tally total;
  long randomDuringSave = 0;
  std::vector<std::string> unsound;
  for (const Case& c : cases) {
    byAction[c.action].add(c);
    byFamily[c.family].add(c);
    total.add(c);
    const Reference& r = references[c.action];
    long all = 0;
    for (const std::string& kind : faults::kCallKinds) all += countOf(r, kind);
    if (c.family == "kill at a random moment" && c.verdict.outcome.kind == RunOutcome::Killed &&
        c.callsMade < all)
      ++randomDuringSave;
    if (!c.verdict.sound()) {
      std::string line = r.action + ", " + c.family + " (" + c.injection.kind + " " +
                         std::to_string(c.injection.at) + ", " +
                         std::to_string(c.injection.killAfterMicros) + " µs) -> " +
                         faults::outcomeName(c.verdict.outcome.kind) + ":";
      for (const std::string& d : c.verdict.details) line += " [" + d + "]";
      unsound.push_back(line);
    }
  }

  std::printf(
      "Seed %u; %zu injections; %ld of the %ld random kills struck before the "
      "save's last call.\n\n",
      seed, cases.size(), randomDuringSave, randomKills);
  printHeader("action");
  for (std::size_t a = 0; a < references.size(); ++a) printRow(references[a].action, byAction[a]);
  printRow("**all**", total);
  std::printf("\n");
  printHeader("injection");
  for (const auto& [family, tally] : byFamily) printRow(family, tally);
  std::printf("\n%zu unsound cases.\n", unsound.size());
  for (std::size_t i = 0; i < unsound.size() && i < 40; ++i)
    std::printf("- %s\n", unsound[i].c_str());
  return unsound.empty() ? 0 : 1;
}
