#include "tests/faults/power_loss.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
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

// The next number of `record` at `position`, up to `stop`, which is passed.
std::string takeUntil(const std::string& record, std::size_t& position, char stop) {
  const std::size_t end = record.find(stop, position);
  if (end == std::string::npos) throw std::runtime_error("enregistrement d'ajout illisible");
  std::string token = record.substr(position, end - position);
  position = end + 1;
  return token;
}

// FNV-1a, the hash that ends the append record, over everything before it.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// "LENGTH:BYTES" at `position`, passed.
std::string takeCounted(const std::string& record, std::size_t& position) {
  const std::size_t length = std::stoul(takeUntil(record, position, ':'));
  std::string bytes = record.substr(position, length);
  position += length;
  return std::to_string(length) + ":" + bytes;
}

// A power cut keeps every file's inode; restoring a folder gives each file a
// new one, as a copy does, and the append record binds the files it measured
// by their device and inode. So the restored record is given the identity
// of the restored file of each name it lists, as the disk would have kept
// it, and its end hash made again. Each line is "[r ]LENGTH:NAME DEVICE
// INODE ..." and ends with a counted field; a record cut short is left.
void carryIdentityOver(const fs::path& folder) {
  const fs::path path = folder / ".ajout-en-cours";
  const std::string heading = "TRESOVIA ajout 2\n";
  const std::string record = readWhole(path);
  if (record.compare(0, heading.size(), heading) != 0) return;
  const std::size_t end = record.rfind("fin ");
  if (end == std::string::npos || end < heading.size()) return;
  std::string carried = heading;
  std::size_t position = heading.size();
  try {
    if (record.compare(position, 7, "unit\xC3\xA9\n") == 0) {
      carried += "unit\xC3\xA9\n";
      position += 7;
    }
    while (position < end) {
      const bool rewrite = record.compare(position, 2, "r ") == 0;
      if (rewrite) position += 2;
      const std::string name = takeCounted(record, position);
      ++position;
      takeUntil(record, position, ' ');
      takeUntil(record, position, ' ');
      struct stat status {};
      if (::lstat((folder / name.substr(name.find(':') + 1)).c_str(), &status) != 0) return;
      carried += (rewrite ? "r " : "") + name + " " + std::to_string(status.st_dev) + " " +
                 std::to_string(status.st_ino) + " ";
      if (rewrite) {
        carried += takeCounted(record, position) + " ";
        ++position;
      } else {
        for (int field = 0; field < 5; ++field) carried += takeUntil(record, position, ' ') + " ";
      }
      carried += takeCounted(record, position) + "\n";
      ++position;
    }
  } catch (const std::exception&) {
    return;  // not a record the start would follow: it finds it as it is
  }
  if (position != end ||
      fnv1a(record.substr(0, end)) != std::stoull(record.substr(end + 4, record.size() - end - 5)))
    return;
  carried += "fin " + std::to_string(fnv1a(carried)) + "\n";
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
                                   const fs::path& work, Exploration exploration, unsigned workers,
                                   Share share) {
  PowerLossFindings findings;
  fs::path folder;
  const std::string record =
      recordCalls(tools, reference, work / "enregistrement", folder, findings.calls);
  // The folders are judged against the run whose calls were recorded: an
  // action that names or stamps its file by the second (a dated PDF) writes
  // other bytes in another run. For every other action both are the same.
  Reference recorded = reference;
  recorded.after = snapshotOf(folder);
  const std::vector<CrashState> states =
      crashStates(reference.prepared, record, folder, exploration);
  findings.states = states.size();
  std::vector<std::size_t> shared;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (share.holds(states[i].moment)) shared.push_back(i);
  findings.judged = shared.size();
  std::atomic<std::size_t> next{0};
  std::mutex found;
  std::string firstException;
  std::vector<std::thread> running;
  for (unsigned w = 0; w < workers; ++w) {
    running.emplace_back([&, w] {
      const fs::path own = work / ("coupure" + std::to_string(w));
      for (std::size_t n = next++; n < shared.size(); n = next++) {
        const std::size_t i = shared[n];
        try {
          Verdict verdict = judgeCrashState(tools, recorded, states[i], own);
          if (verdict.sound()) continue;
          std::lock_guard<std::mutex> lock(found);
          ++findings.unsound;
          if (findings.details.size() >= 20) continue;
          std::string line = "coupure après " + std::to_string(states[i].moment) + " appels (";
          for (const auto& [name, bytes] : states[i].folder)
            if (reference.before.count(name) == 0 || reference.before.at(name) != bytes)
              line += " " + name +
                      (recorded.after.count(name) && recorded.after.at(name) == bytes ? "=nouveau"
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
