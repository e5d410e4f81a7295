// A program run to its end the way a script runs it, away from any terminal:
// in a session of its own (so no controlling terminal either), standard input
// from /dev/null, standard output and standard error captured apart.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct CommandRun {
  int status = -1;         // the exit status, or 128 + n after signal n
  bool signalled = false;  // ended by a signal
  std::string out;         // every byte written on standard output
  std::string err;         // every byte written on standard error
  bool timedOut = false;   // killed, with everything it started, at the time limit
};

// One change of the environment: the variable set to `value`, or removed.
struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;
};

// The ASAN_OPTIONS under which a sanitized program accepts a library loaded
// with LD_PRELOAD before the sanitizer's runtime (a test's shim): the
// caller's own options and verify_asan_link_order=0.
std::string sanitizerOptionsAcceptingAPreload();

// For as long as it lives, the caller's environment variable `name` holds
// `value`; then it is put back as it was (set or not). For programs started
// by something that passes the caller's environment on, such as a pty.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::string& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// A user and group to run a program as (the caller must be root).
struct RunAs {
  uid_t user;
  gid_t group;
};

// How a program is run; every member may be left as it is.
struct CommandSetting {
  std::filesystem::path workDir;               // the caller's own folder when empty
  std::vector<EnvironmentChange> environment;  // changes to the caller's environment
  // Where standard output goes instead of being captured (a file, created
  // or emptied, or a device such as /dev/full); CommandRun::out stays empty.
  std::filesystem::path standardOutput;
  std::optional<RunAs> identity;  // run as that user, with no supplementary groups
  std::chrono::milliseconds timeLimit{30'000};
};

// Runs `argv` (argv[0] looked up on the PATH when it has no slash) as
// `setting` says and waits for its end, or kills it and what it started at
// the time limit. A program that cannot be started gives status 127 and the
// reason on `err`.
CommandRun runCommand(const std::vector<std::string>& argv, const CommandSetting& setting);

// The same in `workDir` with the caller's environment changed by `environment`.
CommandRun runCommand(const std::vector<std::string>& argv,
                      const std::filesystem::path& workDir = {},
                      const std::vector<EnvironmentChange>& environment = {});

// True when `program` can be found on the PATH (or, with a slash, exists and
// may be run).
bool commandAvailable(const std::string& program);

}  // namespace testing_support
