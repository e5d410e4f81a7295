/*
 * Forks a child that sets up its session, descriptors, environment, folder and identity before
 * exec, while the parent drains two pipes and then reaps it. One deadline covers both the reading
 * and the wait for the end. Setup errors in the child travel as text through its standard error,
 * so the parent sees them as ordinary output with status 127. The remaining helpers search the
 * PATH and change the caller's own environment for a while.
 */
#include "tests/support/command_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Reports through stderr, which is already the parent's pipe. _exit skips the exit handlers and
// stdio buffers inherited from the test process, which would otherwise run or be written twice.
[[noreturn]] void failInChild(const char* what, const std::string& name) {
  std::fprintf(stderr, "%s %s: %s\n", what, name.c_str(), std::strerror(errno));
  ::_exit(127);
}

[[noreturn]] void startInChild(const std::vector<char*>& args, const CommandSetting& setting,
                               int outFd, int errFd) {
  // A session of its own has no controlling terminal: the program cannot
  // reach the terminal the tests were started from, even through /dev/tty.
  // It is also a process group of its own, which the time limit kills whole.
  ::setsid();
  int nothing = ::open("/dev/null", O_RDONLY);
  if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
  ::dup2(errFd, STDERR_FILENO);
  // Opened before the chdir and the change of user, so a relative path is taken from the caller's
  // folder and the file is opened with the caller's rights.
  if (!setting.standardOutput.empty()) {
    const int file = ::open(setting.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) failInChild("open", setting.standardOutput.string());
    outFd = file;
  }
  ::dup2(outFd, STDOUT_FILENO);
  for (const EnvironmentChange& change : setting.environment) {
    if (change.value) {
      ::setenv(change.name.c_str(), change.value->c_str(), 1);
    } else {
      ::unsetenv(change.name.c_str());
    }
  }
  if (!setting.workDir.empty() && ::chdir(setting.workDir.c_str()) != 0)
    failInChild("chdir", setting.workDir.string());
  // Groups go first and the user last: once the root user is given up, the process may no longer
  // change its groups.
  if (setting.identity) {
    const RunAs& as = *setting.identity;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(as.group, as.group, as.group) != 0 ||
        ::setresuid(as.user, as.user, as.user) != 0)
      failInChild("become user", std::to_string(as.user));
  }
  ::execvp(args[0], args.data());
  // Reached only when execvp fails, as it does not return on success.
  failInChild("exec", args[0]);
}

}  // namespace

CommandRun runCommand(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                      const std::vector<EnvironmentChange>& environment) {
  CommandSetting setting;
  setting.workDir = workDir;
  setting.environment = environment;
  return runCommand(argv, setting);
}

CommandRun runCommand(const std::vector<std::string>& argv, const CommandSetting& setting) {
  if (argv.empty()) throw std::invalid_argument("runCommand: no program");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // execvp needs a null pointer at the end; the others point into argv's strings, which outlive
  // the call.
  args.push_back(nullptr);

  // Close-on-exec drops the original pipe ends at exec, while the dup2 copies stay open. Without
  // it the program would hold spare write ends.
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    throw std::runtime_error("pipe");
  }
  pid_t child = ::fork();
  if (child == 0) startInChild(args, setting, outPipe[1], errPipe[1]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  CommandRun run;
  if (child < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    throw std::runtime_error("fork");
  }

  // Both pipes at once, so a program that fills one while the other is
  // read cannot stall.
  pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  const auto deadline = std::chrono::steady_clock::now() + setting.timeLimit;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than one millisecond left truncates to 0 and counts as expired. The negative pid in
    // kill means the child's whole process group, whose id is the child's pid after setsid.
    if (left.count() <= 0) {
      run.timedOut = true;
      ::kill(-child, SIGKILL);
      break;
    }
    const int ready = ::poll(ends, 2, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(ends[i].fd);
        // poll ignores a negative descriptor, so a finished pipe no longer wakes the loop.
        ends[i].fd = -1;
        --open;
      }
    }
  }
  // Ends are still open here only after the time limit or a failed poll.
  for (const pollfd& end : ends) {
    if (end.fd >= 0) ::close(end.fd);
  }

  // A program may close its outputs and still go on: the limit holds until
  // its end too.
  int raw = 0;
  while (!run.timedOut) {
    const pid_t ended = ::waitpid(child, &raw, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      run.timedOut = true;
      ::kill(-child, SIGKILL);
      break;
    }
    ::poll(nullptr, 0, 5);
  }
  // After SIGKILL the child still has to be reaped, and this wait fills raw for the status below.
  if (run.timedOut) {
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(raw)) {
    run.status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    run.signalled = true;
    // SIGKILL, signal 9, gives 137.
    run.status = 128 + WTERMSIG(raw);
  }
  return run;
}

bool commandAvailable(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The <= lets a trailing colon count as an empty entry, meaning the current folder: for "/bin:"
  // start becomes 5, equal to the size, and "." is tried before the loop ends.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    fs::path folder = end > start ? fs::path(folders.substr(start, end - start)) : fs::path(".");
    if (::access((folder / program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string sanitizerOptionsAcceptingAPreload() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
  // Copied into a string before setenv, which may invalidate the pointer getenv returned. name_
  // keeps only the pointer, so the name must outlive this object.
  if (const char* before = std::getenv(name)) before_ = before;
  ::setenv(name, value.c_str(), 1);
}

EnvironmentSetting::~EnvironmentSetting() {
  if (before_)
    ::setenv(name_, before_->c_str(), 1);
  else
    ::unsetenv(name_);
}

}  // namespace testing_support
