/*
 * Checks what a power cut during a save can leave behind. The save first runs once without a fault
 * while the shim records its calls; the folders a cut could leave are derived from that record,
 * and each is rebuilt on disk, restarted with the driver and judged. Worker threads share the
 * read-only list of states and draw from it through an atomic counter, while one mutex guards the
 * findings and the first exception.
 */
#include "tests/faults/power_loss.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace faults {

namespace fs = std::filesystem;

namespace {

// Binary mode matters because the record holds the raw bytes of each write between its text lines.
// A file that cannot be opened gives an empty string.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::size_t lineCount(const fs::path& path) {
  std::ifstream in(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// The record of the action's calls in one fault-free run, in `work`.
std::string recordCalls(const Tools& tools, const Reference& reference, const fs::path& work,
                        fs::path& folder, std::size_t& calls) {
  folder = work / "donnees";
  fs::remove_all(folder);
  restore(reference.prepared, folder);
  Injection recording{"any", 0, "kill"};
  recording.record = work / "appels.txt";
  // The shim appends to both files, so lines left by an earlier run would be taken for calls of
  // this one.
  fs::remove(recording.record);
  fs::remove(work / "shim-trace.txt");
  RunOutcome outcome =
      runDriver(tools, {"run", reference.action, folder.string()}, folder, work, &recording);
  if (outcome.kind != RunOutcome::Ok)
    throw std::runtime_error(reference.action + " : la sauvegarde enregistrée finit par « " +
                             outcome.output + " »");
  // Counted from the trace, which has one line per counted call; the record also holds written
  // bytes and directory openings, so its lines would not give the number.
  calls = lineCount(work / "shim-trace.txt");
  folder = fs::weakly_canonical(fs::absolute(folder));
  return readWhole(recording.record);
}

// The verdict on one folder a power loss may leave.
Verdict judgeCrashState(const Tools& tools, const Reference& reference, const CrashState& state,
                        const fs::path& work) {
  const fs::path folder = work / "donnees";
  fs::remove_all(folder);
  restore(state.folder, folder);
  RunOutcome lost;
  lost.kind = RunOutcome::Killed;  // a power loss: no outcome was reported
  // The restart comes before the snapshot, so the verdict is on the folder as the program leaves
  // it after any recovery.
  RunOutcome start = runDriver(tools, {"start", folder.string()}, folder, work, nullptr);
  Verdict verdict = judge(reference, snapshotOf(folder), lost);
  verdict.startStatus = start.status;
  if (start.status != 0) verdict.details.push_back("redémarrage : " + start.output);
  // Once the save has finished, a folder still holding old contents is a loss, even if it is
  // consistent.
  if (state.afterTheSave && !verdict.allNew) {
    verdict.outcomeMismatch = true;
    verdict.details.push_back("coupure après « ok » : fichiers non tous nouveaux");
  }
  fs::remove_all(folder);
  return verdict;
}

}  // namespace

PowerLossFindings explorePowerLoss(const Tools& tools, const Reference& reference,
                                   const fs::path& work, Exploration exploration,
                                   unsigned workers) {
  PowerLossFindings findings;
  fs::path folder;
  const std::string record =
      recordCalls(tools, reference, work / "enregistrement", folder, findings.calls);
  const std::vector<CrashState> states =
      crashStates(reference.prepared, record, folder, exploration);
  findings.states = states.size();
  std::atomic<std::size_t> next{0};
  std::mutex found;
  std::string firstException;
  std::vector<std::thread> running;
  for (unsigned w = 0; w < workers; ++w) {
    running.emplace_back([&, w] {
      // Each worker needs its own place, because judging a state wipes and refills the data folder
      // under it.
      const fs::path own = work / ("coupure" + std::to_string(w));
      // Each index is handed out once. With 3 states and 2 workers, 0, 1 and 2 are shared out,
      // then each worker draws 3 or 4 and stops.
      for (std::size_t i = next++; i < states.size(); i = next++) {
        try {
          Verdict verdict = judgeCrashState(tools, reference, states[i], own);
          if (verdict.sound()) continue;
          std::lock_guard<std::mutex> lock(found);
          ++findings.unsound;
          // The count of unsound states goes on; only the descriptions stop at 20.
          if (findings.details.size() >= 20) continue;
          std::string line = "coupure après " + std::to_string(states[i].moment) + " appels (";
          // Names only files that differ from their contents before the save: with "1" before and
          // "2" after, a file holding "1" is left out, "2" gives "=nouveau" and anything else
          // "=autre".
          for (const auto& [name, bytes] : states[i].folder)
            if (reference.before.count(name) == 0 || reference.before.at(name) != bytes)
              line += " " + name +
                      (reference.after.count(name) && reference.after.at(name) == bytes ? "=nouveau"
                                                                                        : "=autre");
          line += " ) :";
          for (const std::string& detail : verdict.details) line += " [" + detail + "]";
          findings.details.push_back(line);
        } catch (const std::exception& e) {
          // An exception leaving a thread would end the whole process, so the first message is
          // kept and the worker goes on. A lock taken inside the try is already released here.
          std::lock_guard<std::mutex> lock(found);
          if (firstException.empty()) firstException = e.what();
        }
      }
    });
  }
  // After the joins no worker runs, so the results can be read without the mutex.
  for (std::thread& worker : running) worker.join();
  if (!firstException.empty()) throw std::runtime_error(firstException);
  return findings;
}

}  // namespace faults
