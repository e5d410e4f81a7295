// A program run to its end the way a script runs it, away from any terminal:
// in a session of its own (so no controlling terminal either), standard input
// from /dev/null, standard output and standard error captured apart.
#pragma once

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
};

// One change of the environment: the variable set to `value`, or removed.
struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;
};

// Runs `argv` (argv[0] looked up on the PATH when it has no slash) in
// `workDir` (the caller's own folder when empty), with the caller's
// environment changed by `environment`, and waits for its end. A program
// that cannot be started gives status 127 and the reason on `err`.
CommandRun runCommand(const std::vector<std::string>& argv,
                      const std::filesystem::path& workDir = {},
                      const std::vector<EnvironmentChange>& environment = {});

// True when `program` can be found on the PATH (or, with a slash, exists and
// may be run).
bool commandAvailable(const std::string& program);

}  // namespace testing_support
