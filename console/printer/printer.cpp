#include "console/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>

#include "console/printer/pdf_folder_printer.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"

extern char** environ;

namespace console {

namespace {

// The most of a "pdf:" command's output read in one look at its pipe.
constexpr std::size_t kSaidReadAtOnce = 64 * 1024;

// The shell's statuses for a command it could not find or could not run.
constexpr int kCommandNotExecutable = 126;
constexpr int kCommandNotFound = 127;

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A broken pipe must come back as EPIPE from write, not end the program.
void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

PrinterDestination printerDestination(const std::filesystem::path& dataDirectory,
                                      const char* setting) {
  PrinterDestination destination;
  std::string_view value = setting == nullptr ? std::string_view() : std::string_view(setting);
  if (value.empty()) {
    destination.path = dataDirectory / Printer::kDefaultFileName;
  } else if (std::optional<std::string> command = pdfFolderCommand(dataDirectory, value)) {
    destination.kind = PrinterDestination::Kind::Command;
    destination.command = *command;
    destination.pdfFolder = pdfFolderOf(dataDirectory, value);
  } else if (value.front() == '|') {
    destination.kind = PrinterDestination::Kind::Command;
    destination.command = std::string(value.substr(1));
  } else {
    destination.path = dataDirectory / std::filesystem::path(std::string(value));
  }
  return destination;
}

Printer::Printer(const std::filesystem::path& dataDirectory, const char* setting, int timeoutMs)
    : destination_(printerDestination(dataDirectory, setting)), timeoutMs_(timeoutMs) {}

Printer::~Printer() {
  if (child_ > 0) {
    finishCommand(false, CommandWait::Brief);
  } else if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::string Printer::place() const {
  if (destination_.pdfFolder)
    return pdfFolderPlace(*destination_.pdfFolder, PdfFolderFailure::Other);
  return destination_.kind == PrinterDestination::Kind::Command ? "|" + destination_.command
                                                                : destination_.path.string();
}

void Printer::fail(ErrorCode code) const { throw RunTimeError(code, place()); }

void Printer::openDestination() {
  if (destination_.kind == PrinterDestination::Kind::Command) {
    startCommand();
    return;
  }
  // Non-blocking, so that a device that is off line shows as a timeout of
  // the write instead of hanging the program at the opening.
  int fd = ::open(destination_.path.c_str(),
                  O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) fail(ErrorCode::DeviceUnavailable);
  descriptor_ = fd;
}

void Printer::startCommand() {
  if (destination_.command.find_first_not_of(' ') == std::string::npos) {
    fail(ErrorCode::DeviceUnavailable);
  }
  if (const std::optional<PdfFolder>& folder = destination_.pdfFolder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder->path, error)) {
      throw RunTimeError(ErrorCode::DeviceUnavailable,
                         pdfFolderPlace(*folder, PdfFolderFailure::Missing));
    }
  }
  ignoreBrokenPipes();
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) fail(ErrorCode::DeviceUnavailable);
  // A "pdf:" command's standard output says which file it wrote.
  int said[2] = {-1, -1};
  if (destination_.pdfFolder && ::pipe2(said, O_CLOEXEC) != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    fail(ErrorCode::DeviceUnavailable);
  }

  // The command reads the pipe; what it says would spoil the screen, so its
  // output goes nowhere but, for a "pdf:" command, to the pipe read back. It
  // gets back the default handling of broken pipes.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  if (said[1] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string shell = "sh";
  std::string option = "-c";
  char* arguments[] = {shell.data(), option.data(), destination_.command.data(), nullptr};
  pid_t pid = -1;
  int started = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[0]);
  if (said[1] >= 0) ::close(said[1]);
  if (started != 0) {
    ::close(ends[1]);
    if (said[0] >= 0) ::close(said[0]);
    fail(ErrorCode::DeviceUnavailable);
  }
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  descriptor_ = ends[1];
  child_ = pid;
  said_.clear();
  saidDescriptor_ = said[0];
  if (saidDescriptor_ >= 0)
    ::fcntl(saidDescriptor_, F_SETFL, ::fcntl(saidDescriptor_, F_GETFL) | O_NONBLOCK);
}

void Printer::keepWhatTheCommandSays() {
  if (saidDescriptor_ < 0) return;
  char chunk[4096];
  for (std::size_t taken = 0; taken < kSaidReadAtOnce;) {
    const ssize_t got = ::read(saidDescriptor_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // its end, or nothing more for now
    said_.append(chunk, static_cast<std::size_t>(got));
    if (said_.size() > kPdfSaidKept) said_.erase(0, said_.size() - kPdfSaidKept);
    taken += static_cast<std::size_t>(got);
  }
}

void Printer::closeWhatTheCommandSays() noexcept {
  if (saidDescriptor_ < 0) return;
  keepWhatTheCommandSays();
  ::close(saidDescriptor_);
  saidDescriptor_ = -1;
}

void Printer::finishCommand(bool mayThrow, CommandWait wait) {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  pid_t pid = child_;
  child_ = -1;
  int status = 0;
  // However the wait ends, what the command said is kept and its pipe closed.
  struct SaidClosed {
    Printer& printer;
    ~SaidClosed() { printer.closeWhatTheCommandSays(); }
  } saidClosed{*this};
  if (wait == CommandWait::WholeRun) {
    if (!awaitWholeRun(pid, status)) fail(ErrorCode::DeviceIOError);
  } else {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    for (;;) {
      keepWhatTheCommandSays();  // a command blocked on a full pipe would never end
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) {
        if (mayThrow) fail(ErrorCode::DeviceIOError);
        return;
      }
      if (millisecondsLeft(deadline) == 0) {
        // The command is left to finish on its own; it is not ours to kill.
        if (mayThrow) fail(ErrorCode::DeviceTimeout);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (!mayThrow) return;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  if (WIFEXITED(status) &&
      (WEXITSTATUS(status) == kCommandNotFound || WEXITSTATUS(status) == kCommandNotExecutable)) {
    fail(ErrorCode::DeviceUnavailable);
  }
  fail(ErrorCode::DeviceIOError);
}

namespace {

// A command that ends within this time is awaited without a notice.
constexpr int kQuietHandOverMs = 300;
// How often the screen and the keys are looked after while a command runs.
constexpr std::int64_t kHandOverSliceMicros = 50'000;
constexpr unsigned char kNoticeForeground = 0;
constexpr unsigned char kNoticeBackground = 7;

// The last row showing `notice` centred, black on light grey.
std::array<Cell, Screen::kColumns> noticeRow(std::string_view noticeInCp437) {
  std::array<Cell, Screen::kColumns> row;
  row.fill(Cell{' ', kNoticeForeground, kNoticeBackground});
  const std::string text(noticeInCp437.substr(0, Screen::kColumns));
  const std::size_t start = (Screen::kColumns - text.size()) / 2;
  for (std::size_t i = 0; i < text.size(); ++i)
    row[start + i] =
        Cell{static_cast<unsigned char>(text[i]), kNoticeForeground, kNoticeBackground};
  return row;
}

}  // namespace

bool Printer::awaitWholeRun(pid_t pid, int& status) {
  // The command has every byte of the report: the time limit is for a
  // destination that takes nothing, not for one that takes long to print.
  const Clock::time_point noticeFrom = Clock::now() + std::chrono::milliseconds(kQuietHandOverMs);
  std::optional<std::array<Cell, Screen::kColumns>> hidden;  // the row under the notice
  auto takeNoticeAway = [&] {
    if (hidden) screen_->putRow(Screen::kRows, *hidden);
    hidden.reset();
  };
  try {
    for (;;) {
      keepWhatTheCommandSays();  // a command blocked on a full pipe would never end
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) {
        takeNoticeAway();
        return false;
      }
      if (!hidden && screen_ != nullptr && Clock::now() >= noticeFrom) {
        hidden = screen_->rowCells(Screen::kRows);
        screen_->putRow(Screen::kRows, noticeRow(cp437(kHandOverNotice)));
      }
      if (terminal_ != nullptr && terminal_->pace() == Pace::RealTime) {
        terminal_->pause(kHandOverSliceMicros);  // shows the screen, hears keys and signals
      } else {
        actOnPendingSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  } catch (...) {
    // The command is left to finish on its own; the row comes back for the report.
    takeNoticeAway();
    throw;
  }
  takeNoticeAway();
  return true;
}

void Printer::send(std::string_view bytes) {
  // A long print writes nothing on the screen: each operation is where it
  // hears a signal that ends the run.
  actOnPendingSignal();
  if (bytes.empty()) return;
  if (descriptor_ < 0) openDestination();
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      actOnPendingSignal();
      continue;
    }
    if (written < 0 && errno == EAGAIN) {
      pollfd waiting{descriptor_, POLLOUT, 0};
      int left = millisecondsLeft(deadline);
      int ready = left == 0 ? 0 : ::poll(&waiting, 1, left);
      // A signal that ends the run ends the wait for the destination at once.
      if (ready < 0 && errno == EINTR) actOnPendingSignal();
      if (ready == 0) fail(ErrorCode::DeviceTimeout);
      continue;
    }
    if (written < 0 && errno == EPIPE && child_ > 0) {
      // The command stopped reading: its status tells whether it could run.
      finishCommand(true, CommandWait::Brief);
    }
    fail(ErrorCode::DeviceIOError);
  }
}

void Printer::write(std::string_view text) {
  PrintLine line{column_, {}};
  line.text(text);
  sendLine(line);
}

void Printer::newLine() {
  PrintLine line{column_, {}};
  line.newLine();
  sendLine(line);
}

void Printer::writeAt(int col, std::string_view text) {
  tab(col);
  write(text);
}

void Printer::tab(int col) {
  PrintLine line{column_, {}};
  line.tab(col);
  sendLine(line);
}

void Printer::nextZone() {
  PrintLine line{column_, {}};
  line.nextZone();
  sendLine(line);
}

void Printer::writeCentredLine(std::string_view text) {
  PrintLine line{column_, {}};
  line.centredLine(text);
  sendLine(line);
}

void Printer::titleModeOn() { writeControlLine("~11"); }

void Printer::titleModeOff() { writeControlLine("~10"); }

void Printer::writeControlLine(std::string_view sequence) {
  PrintLine line{column_, {}};
  line.controlLine(sequence);
  sendLine(line);
}

// The column moves only once the bytes are sent: a failed send leaves it.
void Printer::sendLine(const PrintLine& line) {
  send(line.bytes);
  column_ = line.column;
}

void Printer::endReport() {
  if (child_ <= 0) return;
  finishCommand(true, CommandWait::WholeRun);
  if (destination_.pdfFolder && screen_ != nullptr) {
    screen_->putRow(Screen::kRows,
                    noticeRow(pdfWrittenNotice(*destination_.pdfFolder, pdfFileNamed(said_))));
  }
}

void Printer::abandonReport() noexcept {
  // The line left open gets its end, as far as the destination takes it.
  if (descriptor_ >= 0 && column_ != 1) {
    ssize_t ignored = ::write(descriptor_, "\r\n", 2);
    (void)ignored;
  }
  if (child_ > 0) {
    finishCommand(false, CommandWait::Brief);
  } else if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  column_ = 1;
}

}  // namespace console
