/*
 * Runs a driver program in child processes, with or without a preloaded library that strikes one
 * of its file system calls, and judges the folder it leaves. Folders are compared as in-memory
 * maps from relative path to bytes. The reference step must come first: it yields the starting
 * folder to restore, the old and new folders to compare with, and the call counts. One injection
 * then restores the start, runs the action under the fault, runs a plain start and judges the
 * result. Output, count and trace files have fixed names in the work directory, so runs going on
 * at the same time need separate work directories.
 */
#include "tests/faults/fault_campaign.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program; environmentWith copies the parent's variables
// through it.
extern char** environ;

namespace faults {

namespace fs = std::filesystem;

namespace {

// The end of the report of a failure after a save of several files was
// decided: the next start puts every new file in place.
const char* const kFinishedAtNextStart = "achevée au prochain démarrage";

// A file that cannot be opened gives an empty string, the same as an empty file, with no error
// raised.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The target is removed first: a recursive copy without an overwrite option fails on files that
// already exist, and stale extra files would stay.
void copyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// Builds "NAME=value" strings for the child. An inherited variable is dropped when `extra` sets
// the same name, so no name appears twice with two values, and an inherited FAULT_ variable is
// dropped in all cases, so a run without injection does not receive one from the caller.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string item = *entry;
    std::string name = item.substr(0, item.find('='));
    if (extra.count(name) || name.rfind("FAULT_", 0) == 0) continue;
    result.push_back(item);
  }
  for (const auto& [name, value] : extra) result.push_back(name + "=" + value);
  return result;
}

// Reads "kind count" pairs until one does not parse. A report that does not exist gives an empty
// map, and a kind listed twice keeps its last count.
std::map<std::string, long> readCounts(const fs::path& report) {
  std::map<std::string, long> counts;
  std::ifstream in(report);
  std::string kind;
  long count = 0;
  while (in >> kind >> count) counts[kind] = count;
  return counts;
}

// A missing file counts 0 lines; a last line without its newline still counts.
long lineCount(const fs::path& file) {
  std::ifstream in(file);
  long lines = 0;
  std::string line;
  while (std::getline(in, line)) ++lines;
  return lines;
}

}  // namespace

const char* outcomeName(RunOutcome::Kind kind) {
  switch (kind) {
    case RunOutcome::Ok:
      return "ok";
    case RunOutcome::ErrorReported:
      return "erreur";
    case RunOutcome::Killed:
      return "tué";
    case RunOutcome::Other:
      break;
  }
  return "autre";
}

// Names use paths relative to the folder, so snapshots of folders in different places compare
// equal. A parent's name is a prefix of its children's, so it sorts before them in the map;
// restore relies on that order.
Snapshot snapshotOf(const fs::path& folder) {
  Snapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    // is_directory follows symbolic links, hence the second test: a link to a directory takes the
    // file branch, and the iterator does not descend into it by default.
    if (entry.is_directory() && !entry.is_symlink()) {
      snapshot[name] = kDirectoryMarker;
    } else {
      snapshot[name] = readFile(entry.path());
    }
  }
  return snapshot;
}

namespace {

// The environment that loads the shim into a program run on `dataFolder`.
void addShim(const Tools& tools, const Injection* injection, const fs::path& dataFolder,
             const fs::path& workDirectory, const fs::path& report,
             std::map<std::string, std::string>& extra) {
  // Without an injection `extra` stays as it was, so the program runs without the shim.
  if (injection != nullptr) {
    extra["LD_PRELOAD"] = tools.shim.string();
    // The shim compares with the working directory, which has no symbolic links.
    extra["FAULT_DIR"] = fs::weakly_canonical(fs::absolute(dataFolder)).string();
    extra["FAULT_KIND"] = injection->kind;
    extra["FAULT_AT"] = std::to_string(injection->at);
    extra["FAULT_ACTION"] = injection->fault;
    extra["FAULT_REPORT"] = report.string();
    // injectOnce counts the lines of this file to know how many calls were made.
    extra["FAULT_TRACE"] = (workDirectory / "shim-trace.txt").string();
    if (injection->killAfterMicros >= 0)
      extra["FAULT_KILL_AFTER_US"] = std::to_string(injection->killAfterMicros);
    // A sanitized driver accepts a library loaded before its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The option is appended to those already set, with a colon only when there are some:
    // "halt_on_error=1" becomes "halt_on_error=1:verify_asan_link_order=0", and an unset or empty
    // variable gives the option alone.
    extra["ASAN_OPTIONS"] =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    if (!injection->record.empty()) extra["FAULT_RECORD"] = injection->record.string();
    if (!injection->flockError.empty()) extra["FAULT_FLOCK_ERROR"] = injection->flockError;
  }
}

// Runs `program argv...` in `directory` (unchanged when empty) with
// `extra` in its environment, its output in `output`; the outcome.
RunOutcome spawn(const fs::path& program, std::vector<std::string> argvStrings,
                 const std::map<std::string, std::string>& extra, const fs::path& directory,
                 const fs::path& output);

}  // namespace

RunOutcome runDriver(const Tools& tools, const std::vector<std::string>& args,
                     const fs::path& dataFolder, const fs::path& workDirectory,
                     const Injection* injection, std::map<std::string, long>* counts) {
  fs::create_directories(workDirectory);
  const fs::path output = workDirectory / "driver-output.txt";
  const fs::path report = workDirectory / "shim-counts.txt";
  // A report left by an earlier run would be read as this run's counts if this run wrote none.
  fs::remove(report);
  std::map<std::string, std::string> extra;
  addShim(tools, injection, dataFolder, workDirectory, report, extra);
  std::vector<std::string> argvStrings = {tools.driver.string()};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  // The empty directory keeps the child in the caller's working directory.
  RunOutcome outcome = spawn(tools.driver, argvStrings, extra, {}, output);
  if (counts != nullptr) *counts = readCounts(report);
  return outcome;
}

RunOutcome runProgram(const Tools& tools, const fs::path& program,
                      const std::vector<std::string>& args, const fs::path& folder,
                      const fs::path& workDirectory, const Injection& injection,
                      const std::map<std::string, std::string>& environment) {
  fs::create_directories(workDirectory);
  // The shim's variables are written over the caller's, so on a shared name the shim's value wins.
  std::map<std::string, std::string> extra = environment;
  addShim(tools, &injection, folder, workDirectory, workDirectory / "shim-counts.txt", extra);
  std::vector<std::string> argvStrings = {program.string()};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  return spawn(program, argvStrings, extra, folder, workDirectory / "program-output.txt");
}

namespace {

RunOutcome spawn(const fs::path& program, std::vector<std::string> argvStrings,
                 const std::map<std::string, std::string>& extra, const fs::path& directory,
                 const fs::path& output) {
  std::vector<std::string> environment = environmentWith(extra);
  std::vector<char*> envp;
  // envp and argv hold pointers into these strings, so neither vector of strings may change or go
  // away before posix_spawn returns. Both pointer lists must end with a null pointer.
  for (std::string& item : environment) envp.push_back(item.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& item : argvStrings) argv.push_back(item.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is at end of file from the start, so a program that reads it does
  // not wait for a terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order added: standard output must be open on the file before standard
  // error is made a copy of it. Sharing one open file, the two streams also share its offset and
  // do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Added after the opening of `output`, so a relative output path is still resolved from the
  // caller's directory.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (error != 0) throw std::runtime_error("posix_spawn: " + std::string(std::strerror(error)));
  int status = 0;
  // A signal caught by this process can interrupt the wait; it is resumed, so that `status` is the
  // child's own.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  RunOutcome outcome;
  outcome.output = readFile(output);
  while (!outcome.output.empty() && outcome.output.back() == '\n') outcome.output.pop_back();
  // For a death by signal, `status` holds the signal number, and SIGKILL alone counts as Killed;
  // an abort or a segmentation fault stays Other.
  if (WIFSIGNALED(status)) {
    outcome.status = WTERMSIG(status);
    outcome.kind = WTERMSIG(status) == SIGKILL ? RunOutcome::Killed : RunOutcome::Other;
  } else {
    outcome.status = WEXITSTATUS(status);
    // The kind starts as Other and changes only when exit status and text agree. Status 0 with
    // "ok" and a newline gives Ok, since final newlines were removed; status 0 with a warning
    // before "ok" stays Other, because standard error is in the same text.
    if (outcome.status == 0 && outcome.output == "ok") outcome.kind = RunOutcome::Ok;
    if (outcome.status == 1 && outcome.output.rfind("erreur : ", 0) == 0)
      outcome.kind = RunOutcome::ErrorReported;
  }
  return outcome;
}

}  // namespace

// The order matters. The prepared folder is recorded and copied before anything else runs in it;
// the start alone works on the copy, which gives `before`, and the action followed by a start
// works on the original, which gives `after`.
Reference referenceOf(const Tools& tools, const std::string& action, const fs::path& work) {
  Reference reference;
  reference.action = action;
  const fs::path folder = work / "donnees";
  fs::remove_all(folder);
  runDriver(tools, {"prepare", action, folder.string()}, folder, work, nullptr);
  reference.prepared = snapshotOf(folder);
  const fs::path start = work / "depart";
  copyTree(folder, start);
  runDriver(tools, {"start", start.string()}, start, work, nullptr);
  reference.before = snapshotOf(start);

  // Call number 0 strikes nothing: the shim is loaded here for its counts, and the "kill" is not
  // carried out.
  Injection count{"any", 0, "kill"};
  RunOutcome outcome =
      runDriver(tools, {"run", action, folder.string()}, folder, work, &count, &reference.counts);
  if (outcome.kind != RunOutcome::Ok)
    throw std::runtime_error(action + " : la sauvegarde sans faute finit par « " + outcome.output +
                             " »");
  runDriver(tools, {"start", folder.string()}, folder, work, nullptr);
  reference.after = snapshotOf(folder);
  fs::remove_all(start);
  fs::remove_all(folder);
  return reference;
}

namespace {

// The folders at the top of `snapshot` that `before` does not hold.
std::vector<std::string> newTopFolders(const Snapshot& snapshot, const Snapshot& before) {
  std::vector<std::string> folders;
  for (const auto& [name, bytes] : snapshot)
    if (bytes == kDirectoryMarker && name.find('/') == std::string::npos && !before.count(name))
      folders.push_back(name);
  return folders;
}

// `found` with the one folder the action created under the name it has in
// `after`: a folder named after the moment of the save (a dated copy of the
// old files) gets another name in each run, yet is the same folder.
Snapshot withCreatedFolderNamedAsIn(const Snapshot& found, const Reference& reference) {
  std::vector<std::string> made = newTopFolders(found, reference.before);
  std::vector<std::string> expected = newTopFolders(reference.after, reference.before);
  // With no new folder, or several, on either side, the pairing would be a guess, so the snapshot
  // is left alone and judge compares the names as they are.
  if (made.size() != 1 || expected.size() != 1 || made[0] == expected[0]) return found;
  Snapshot renamed;
  for (const auto& [name, bytes] : found) {
    if (name == made[0]) {
      renamed[expected[0]] = bytes;
    } else if (name.rfind(made[0] + "/", 0) == 0) {
      // The slash in the prefix keeps "copy-1" from also matching "copy-10/a.dat". With "copy-2"
      // expected, "copy-1/a.dat" keeps its tail "/a.dat" and becomes "copy-2/a.dat".
      renamed[expected[0] + name.substr(made[0].size())] = bytes;
    } else {
      renamed[name] = bytes;
    }
  }
  return renamed;
}

}  // namespace

namespace {

// cb1.dat to cb12.dat, at the top of the folder.
bool isMonthFile(const std::string& name) {
  // Seven characters is the shortest match, "cb1.dat"; the test also keeps the subtractions on the
  // size below from wrapping around.
  if (name.size() < 7 || name.compare(0, 2, "cb") != 0 ||
      name.compare(name.size() - 4, 4, ".dat") != 0)
    return false;
  // The six characters taken off are "cb" and ".dat": "cb12.dat" has eight, which leaves "12".
  const std::string number = name.substr(2, name.size() - 6);
  return !number.empty() && number.size() <= 2 &&
         number.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

Verdict judge(const Reference& reference, const Snapshot& foundAsIs, const RunOutcome& outcome) {
  Verdict verdict;
  verdict.outcome = outcome;
  const Snapshot found = withCreatedFolderNamedAsIn(foundAsIs, reference);
  // Serves as a sorted set of the names in the three folders, so a file gone from `found` is
  // examined as well as one that appeared; the values are not used.
  std::map<std::string, bool> names;
  for (const auto& [name, bytes] : reference.before) names[name] = true;
  for (const auto& [name, bytes] : reference.after) names[name] = true;
  for (const auto& [name, bytes] : found) names[name] = true;
  int oldFiles = 0;
  int newFiles = 0;
  for (const auto& [name, unused] : names) {
    auto before = reference.before.find(name);
    auto after = reference.after.find(name);
    auto now = found.find(name);
    bool inBefore = before != reference.before.end();
    bool inAfter = after != reference.after.end();
    bool present = now != found.end();
    if (!inBefore && !inAfter) {
      ++verdict.leftoverFiles;
      verdict.details.push_back("laissé : " + name);
      continue;
    }
    bool changes = inBefore != inAfter || (inBefore && before->second != after->second);
    // Absence counts as a state. For a file the action creates, being missing is the old state;
    // for one it removes, being missing is the new state.
    bool isOld = inBefore ? present && now->second == before->second : !present;
    bool isNew = inAfter ? present && now->second == after->second : !present;
    if (!isOld && !isNew) {
      ++verdict.damagedFiles;
      verdict.details.push_back((present ? "abîmé : " : "disparu : ") + name);
      continue;
    }
    // A file that is the same in both references matches old and new at once and says nothing
    // about which side the save is on. For a file that changes, exactly one of the two flags holds
    // here, so it adds to one counter.
    if (!changes) continue;
    if (isOld) ++oldFiles;
    if (isNew) ++newFiles;
  }
  for (const auto& [name, bytes] : found) {
    if (!isMonthFile(name)) continue;
    // Without a byte 26, find returns npos and the whole file is taken as data.
    const std::string data = bytes.substr(0, bytes.find('\x1a'));
    // "a\r\nb" is partial because it does not end with a line end, while "a\r\n" passes. Empty
    // data has no line to cut and is skipped below.
    if (!data.empty() && data.size() >= 2 && data.compare(data.size() - 2, 2, "\r\n") == 0)
      continue;
    if (data.empty()) continue;
    ++verdict.partialLines;
    verdict.details.push_back("ligne partielle : " + name);
  }
  verdict.mixedSave = oldFiles > 0 && newFiles > 0;
  if (verdict.mixedSave)
    verdict.details.push_back("sauvegarde mêlée : " + std::to_string(oldFiles) + " ancien(s), " +
                              std::to_string(newFiles) + " nouveau(x)");
  // An action that changes no file has both counters at 0, so allOld and allNew are both true
  // unless something is damaged. Leftover files do not affect either.
  verdict.allOld = newFiles == 0 && verdict.damagedFiles == 0;
  verdict.allNew = oldFiles == 0 && verdict.damagedFiles == 0;
  switch (outcome.kind) {
    case RunOutcome::Ok:
      verdict.outcomeMismatch = !verdict.allNew;
      if (verdict.outcomeMismatch) verdict.details.push_back("« ok » mais fichiers non nouveaux");
      break;
    case RunOutcome::ErrorReported:
      // A failure after a save of several files was decided is reported as
      // one that the next start finishes: the files must then be all new.
      if (outcome.output.find(kFinishedAtNextStart) != std::string::npos) {
        verdict.outcomeMismatch = !verdict.allNew;
        if (verdict.outcomeMismatch)
          verdict.details.push_back("achèvement annoncé mais fichiers non nouveaux : " +
                                    outcome.output);
        break;
      }
      verdict.outcomeMismatch = !verdict.allOld;
      if (verdict.outcomeMismatch)
        verdict.details.push_back("erreur signalée mais fichiers non anciens : " + outcome.output);
      break;
    // A killed run announced nothing, so old or new files are both accepted; damaged and mixed
    // files were already counted above.
    case RunOutcome::Killed:
      break;
    case RunOutcome::Other:
      verdict.outcomeMismatch = true;
      verdict.details.push_back("fin inattendue (" + std::to_string(outcome.status) +
                                ") : " + outcome.output);
      break;
  }
  return verdict;
}

// Directories come before their contents in the map's order ("d" before "d/x"), so each one listed
// exists by the time its files are opened.
void restore(const Snapshot& snapshot, const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : snapshot) {
    if (bytes == kDirectoryMarker) {
      fs::create_directories(folder / name);
      continue;
    }
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("écriture impossible : " + (folder / name).string());
  }
}

Verdict injectOnce(const Tools& tools, const Reference& reference, const Injection& injection,
                   const fs::path& work, long* callsMade) {
  const fs::path folder = work / "donnees";
  fs::remove_all(folder);
  // A trace from an earlier injection would be counted as this run's if this run ended before
  // writing one.
  fs::remove(work / "shim-trace.txt");
  restore(reference.prepared, folder);
  RunOutcome outcome =
      runDriver(tools, {"run", reference.action, folder.string()}, folder, work, &injection);
  if (callsMade != nullptr) *callsMade = lineCount(work / "shim-trace.txt");
  // The restart runs without the shim, and before the snapshot, because the references were also
  // taken after a start. It reuses the driver's output file, whose earlier text is already held in
  // `outcome`.
  RunOutcome start = runDriver(tools, {"start", folder.string()}, folder, work, nullptr);
  Verdict verdict = judge(reference, snapshotOf(folder), outcome);
  // Exit status 0 is accepted whatever the restart printed. Otherwise the exit status is kept, or
  // the signal number: a restart ended by signal 11 gives 11.
  verdict.startStatus = start.kind == RunOutcome::Ok || start.status == 0 ? 0 : start.status;
  if (verdict.startStatus != 0) verdict.details.push_back("redémarrage : " + start.output);
  fs::remove_all(folder);
  return verdict;
}

// The outcome of "list" is not examined, as its text is names and not "ok"; they are read back
// from the output file, one per line, with empty lines skipped.
std::vector<std::string> savingActions(const Tools& tools, const fs::path& work) {
  runDriver(tools, {"list"}, work, work, nullptr);
  std::istringstream lines(readFile(work / "driver-output.txt"));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

}  // namespace faults
