#include "tests/faults/power_loss.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace faults {

namespace fs = std::filesystem;

namespace {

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
  fs::remove(recording.record);
  fs::remove(work / "shim-trace.txt");
  RunOutcome outcome =
      runDriver(tools, {"run", reference.action, folder.string()}, folder, work, &recording);
  if (outcome.kind != RunOutcome::Ok)
    throw std::runtime_error(reference.action + " : la sauvegarde enregistrée finit par « " +
                             outcome.output + " »");
  calls = lineCount(work / "shim-trace.txt");
  folder = fs::weakly_canonical(fs::absolute(folder));
  return readWhole(recording.record);
}

// The next number of `record` at `position`, up to `stop`, which is passed.
std::string takeUntil(const std::string& record, std::size_t& position, char stop) {
  const std::size_t end = record.find(stop, position);
  if (end == std::string::npos) throw std::runtime_error("enregistrement d'ajout illisible");
  std::string token = record.substr(position, end - position);
  position = end + 1;
  return token;
}

// A power cut keeps every file's inode; restoring a folder gives each file a
// new one, as a copy does, and the append record binds the files it measured
// by their device and inode. So the restored record is given the identity
// of the restored file of each name it lists, as the disk would have kept
// it: "LENGTH:NAME DEVICE INODE" begins each line, a counted tail ends it.
void carryIdentityOver(const fs::path& folder) {
  const fs::path path = folder / ".ajout-en-cours";
  const std::string heading = "TRESOVIA ajout 2\n";
  std::string record = readWhole(path);
  if (record.compare(0, heading.size(), heading) != 0) return;
  std::string carried = heading;
  std::size_t position = heading.size();
  try {
    while (position < record.size() && record.compare(position, 4, "fin\n") != 0) {
      const std::size_t nameLength = std::stoul(takeUntil(record, position, ':'));
      const std::string name = record.substr(position, nameLength);
      position += nameLength + 1;
      takeUntil(record, position, ' ');
      takeUntil(record, position, ' ');
      struct stat status {};
      if (::lstat((folder / name).c_str(), &status) != 0) return;
      carried += std::to_string(nameLength) + ":" + name + " " + std::to_string(status.st_dev) +
                 " " + std::to_string(status.st_ino) + " ";
      std::string rest;
      for (int field = 0; field < 5; ++field) rest += takeUntil(record, position, ' ') + " ";
      const std::size_t tailLength = std::stoul(takeUntil(record, position, ':'));
      carried += rest + std::to_string(tailLength) + ":" + record.substr(position, tailLength + 1);
      position += tailLength + 1;
    }
  } catch (const std::exception&) {
    return;  // a record cut short: the start finds it as it is
  }
  carried += record.substr(position);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << carried;
}

// The verdict on one folder a power loss may leave.
Verdict judgeCrashState(const Tools& tools, const Reference& reference, const CrashState& state,
                        const fs::path& work) {
  const fs::path folder = work / "donnees";
  fs::remove_all(folder);
  restore(state.folder, folder);
  if (fs::exists(folder / ".ajout-en-cours")) carryIdentityOver(folder);
  RunOutcome lost;
  lost.kind = RunOutcome::Killed;  // a power loss: no outcome was reported
  RunOutcome start = runDriver(tools, {"start", folder.string()}, folder, work, nullptr);
  Verdict verdict = judge(reference, snapshotOf(folder), lost);
  verdict.startStatus = start.status;
  if (start.status != 0) verdict.details.push_back("redémarrage : " + start.output);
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
      const fs::path own = work / ("coupure" + std::to_string(w));
      for (std::size_t i = next++; i < states.size(); i = next++) {
        try {
          Verdict verdict = judgeCrashState(tools, reference, states[i], own);
          if (verdict.sound()) continue;
          std::lock_guard<std::mutex> lock(found);
          ++findings.unsound;
          if (findings.details.size() >= 20) continue;
          std::string line = "coupure après " + std::to_string(states[i].moment) + " appels (";
          for (const auto& [name, bytes] : states[i].folder)
            if (reference.before.count(name) == 0 || reference.before.at(name) != bytes)
              line += " " + name +
                      (reference.after.count(name) && reference.after.at(name) == bytes ? "=nouveau"
                                                                                        : "=autre");
          line += " ) :";
          for (const std::string& detail : verdict.details) line += " [" + detail + "]";
          findings.details.push_back(line);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(found);
          if (firstException.empty()) firstException = e.what();
        }
      }
    });
  }
  for (std::thread& worker : running) worker.join();
  if (!firstException.empty()) throw std::runtime_error(firstException);
  return findings;
}

}  // namespace faults
