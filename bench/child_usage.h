// One program run in a process of its own, for the benchmarks that measure a
// whole program: its peak resident memory, its CPU time and its wall time, read
// from wait4. Needs a path or a name on the PATH; standard input is the
// benchmark's own and standard output goes to /dev/null unless the streams say
// otherwise; a run that could not be made has status -1.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench_support {

struct ChildUsage {
  double peakKilobytes = 0;
  double cpuMillis = 0;
  double wallSeconds = 0;
  int status = -1;
  bool succeeded() const { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Stands for /dev/null in ChildStreams.
inline constexpr int kNullDevice = -1;

// The descriptors a child reads and writes as its standard input and output.
struct ChildStreams {
  int input = STDIN_FILENO;
  int output = kNullDevice;
};

// A child started, not yet waited for.
struct StartedChild {
  pid_t pid = -1;
  std::chrono::steady_clock::time_point start;
};

// In the child: `from` (or /dev/null) put in place of the descriptor `to`,
// kept open across the exec.
inline bool putStream(int from, int to) {
  if (from == kNullDevice) from = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (from < 0) return false;
  return from == to ? ::fcntl(to, F_SETFD, 0) == 0 : ::dup2(from, to) >= 0;
}

// Starts `argv` in `dir` on `streams`; pid -1 when it could not be started.
inline StartedChild startChild(const std::vector<std::string>& argv,
                               const std::filesystem::path& dir, ChildStreams streams = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  StartedChild child{-1, std::chrono::steady_clock::now()};
  child.pid = ::fork();
  if (child.pid == 0) {
    if (!putStream(streams.input, STDIN_FILENO) || !putStream(streams.output, STDOUT_FILENO) ||
        ::chdir(dir.c_str()) != 0)
      ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return child;
}

// Waits for `child` to end: what it used.
inline ChildUsage waitForChild(const StartedChild& child) {
  ChildUsage usage;
  struct rusage ru {};
  int status = 0;
  if (child.pid < 0 || ::wait4(child.pid, &status, 0, &ru) != child.pid) return usage;
  usage.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - child.start).count();
  usage.status = status;
  usage.peakKilobytes = static_cast<double>(ru.ru_maxrss);
  usage.cpuMillis = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  return usage;
}

// Runs `argv` in `dir` on `streams` and waits for its end.
inline ChildUsage runChild(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                           ChildStreams streams = {}) {
  return waitForChild(startChild(argv, dir, streams));
}

}  // namespace bench_support
