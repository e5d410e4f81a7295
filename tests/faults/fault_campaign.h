// One fault injected into one saving action, and the verdict on the data
// folder it leaves after the next start of the programs.
//
// The driver (fault_driver) runs the action in a folder of its own; the shim
// (fault_shim, loaded with LD_PRELOAD into the driver only) counts its file
// system calls or strikes one of them. The two reference folders come from
// fault-free runs of the same driver on copies of the same starting folder:
// "old" is the folder after a start alone, "new" after the action and a start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace faults {

// Where the two programs of the campaign are.
struct Tools {
  std::filesystem::path driver;
  std::filesystem::path shim;
};

// The kinds of calls the shim counts, as FAULT_KIND names them.
inline const std::vector<std::string> kCallKinds = {
    "open", "write", "fsync", "close", "rename", "truncate", "unlink", "mkdir", "link", "dirsync"};

// What the shim does at the chosen call: "kill" (SIGKILL), "ENOSPC" or "EIO";
// or, with killAfterMicros >= 0, a SIGKILL that long after the save's first
// call, wherever the program then is.
struct Injection {
  std::string kind;  // one of kCallKinds, or "any"
  long at = 0;       // the at-th call of that kind; 0 strikes none
  std::string fault;
  long killAfterMicros = -1;
  std::filesystem::path record = {};  // when set, receives the calls (FAULT_RECORD)
  std::string flockError = {};        // when set, every flock() fails so (FAULT_FLOCK_ERROR)
};

// Every file and directory of a folder, by path relative to it: a file maps
// to its bytes, a directory to a marker that no file's bytes can equal.
using Snapshot = std::map<std::string, std::string>;
// The marker of a directory: no file's bytes hold a NUL followed by this.
inline const std::string kDirectoryMarker = std::string("\0<dossier>", 10);
Snapshot snapshotOf(const std::filesystem::path& folder);

// How a run of the driver ended.
struct RunOutcome {
  enum Kind { Ok, ErrorReported, Killed, Other } kind = Other;
  std::string output;  // what the driver printed (its outcome line)
  int status = -1;     // exit status, or the signal number for a signal
};
const char* outcomeName(RunOutcome::Kind kind);

// Runs `fault_driver args...` with `workDirectory` as scratch space (its
// standard output goes to a file there). With `injection`, the shim is loaded
// with FAULT_DIR = `dataFolder`; `counts`, when given, receives the shim's
// count of each kind, "span_us" the microseconds from the first counted call
// to the end of the driver and "save_us" from the first to the last.
RunOutcome runDriver(const Tools& tools, const std::vector<std::string>& args,
                     const std::filesystem::path& dataFolder,
                     const std::filesystem::path& workDirectory, const Injection* injection,
                     std::map<std::string, long>* counts = nullptr);

// Runs `program args...` in `folder` (its working directory) with the shim
// loaded as `injection` says and `environment` added; standard output and
// error go to one file of `workDirectory`, returned in the outcome.
RunOutcome runProgram(const Tools& tools, const std::filesystem::path& program,
                      const std::vector<std::string>& args, const std::filesystem::path& folder,
                      const std::filesystem::path& workDirectory, const Injection& injection,
                      const std::map<std::string, std::string>& environment = {});

// The reference folders and call counts of one action.
struct Reference {
  std::string action;
  Snapshot prepared;  // the folder the action starts from, as the driver prepares it
  Snapshot before;    // after a start alone
  Snapshot after;     // after the action and a start
  std::map<std::string, long> counts;
};
// Throws std::runtime_error when the fault-free run does not end "ok".
Reference referenceOf(const Tools& tools, const std::string& action,
                      const std::filesystem::path& workDirectory);

// The state of the folder after a fault and the next start.
struct Verdict {
  RunOutcome outcome;
  int damagedFiles = 0;    // bytes neither the old nor the new ones (or a file gone)
  bool mixedSave = false;  // among the files the action changes, some old and some new
  int leftoverFiles = 0;   // files or folders in neither reference (temporaries and the like)
  // Month files (cbM.dat) whose data (up to a byte 26) end inside a line: a
  // part of an entry.
  int partialLines = 0;
  bool allOld = false;  // every file the action changes holds its old contents
  bool allNew = false;  // ... its new contents
  // ok with files not all new; an error with files not all old (or, when it
  // says the next start finishes the save, not all new); or no outcome.
  bool outcomeMismatch = false;
  int startStatus = 0;               // exit status of the restart
  std::vector<std::string> details;  // one line per fault found

  bool sound() const {
    return damagedFiles == 0 && !mixedSave && leftoverFiles == 0 && partialLines == 0 &&
           !outcomeMismatch && startStatus == 0;
  }
};

// Compares the folder `found` with the two references, for a run that ended
// with `outcome`. A single folder that the action creates at the top (named
// after the moment, so differently in each run) is compared with the one of
// the new reference whatever its name.
Verdict judge(const Reference& reference, const Snapshot& found, const RunOutcome& outcome);

// Writes the files and folders of `snapshot` into `folder`, which must not exist.
void restore(const Snapshot& snapshot, const std::filesystem::path& folder);

// Restores the prepared folder in `workDirectory`, runs the action with
// `injection`, runs a start, and judges the folder. `callsMade`, when given,
// receives how many counted calls the action made before it ended.
Verdict injectOnce(const Tools& tools, const Reference& reference, const Injection& injection,
                   const std::filesystem::path& workDirectory, long* callsMade = nullptr);

// The saving actions the driver knows, in its order.
std::vector<std::string> savingActions(const Tools& tools,
                                       const std::filesystem::path& workDirectory);

}  // namespace faults
