// One program run in a process of its own, for the benchmarks that measure a
// whole program: its peak resident memory, its CPU time and its wall time, read
// from wait4. Needs a path or a name on the PATH; standard output goes to
// /dev/null; a run that could not be made has status -1.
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
};

// Runs `argv` in `dir` with standard output on /dev/null.
inline ChildUsage runChild(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ChildUsage usage;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return usage;
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  struct rusage ru {};
  int status = 0;
  if (wait4(pid, &status, 0, &ru) != pid) return usage;
  usage.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  usage.status = status;
  usage.peakKilobytes = static_cast<double>(ru.ru_maxrss);
  usage.cpuMillis = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  return usage;
}

}  // namespace bench_support
