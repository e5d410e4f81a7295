#include "console/terminal/screen_display.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <ctime>

#include "console/terminal/screen.h"

namespace console {

namespace {

// A change waits at most this long, counted in the program's own running time,
// before it is shown without a wait: a long run of output then updates at a
// bounded rate, while an ordinary update, which takes far less, is shown whole
// at the wait that follows it. Running time rather than wall time, so that a
// busy machine or a slow disk write in the middle of an update never cuts it in two.
constexpr std::int64_t kFrameMicros = 20'000;

// Microseconds the calling thread, the one that draws, has run (on the
// processor, in user or system mode).
std::int64_t runningMicros() {
  struct timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Microseconds of wall time. A thread runs no faster than the wall clock, so
// while less than a frame of wall time has passed, less than a frame of
// running time has too; this clock is read without entering the system,
// where the running time costs a system call.
std::int64_t wallMicros() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Glyphs need a UTF-8 character type whatever the user's locale says.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
}

std::unique_ptr<TtyDevice> openDevice(int inFd, int outFd, const char* termName, DeviceUse use) {
  useUtf8Characters();
  return std::make_unique<TtyDevice>(inFd, outFd, termName, use);
}

}  // namespace

ScreenDisplay::ScreenDisplay(int inFd, int outFd, const char* termName, DeviceUse use)
    : tty_(openDevice(inFd, outFd, termName, use)) {}

bool ScreenDisplay::showsAlready(const Screen& screen) {
  return screen.version() == lastShownVersion_ && !tty_->stale();
}

bool ScreenDisplay::present(const Screen& screen) {
  if (!tty_->present(screen)) return false;
  lastShownVersion_ = screen.version();
  unshownSince_ = -1;
  ++frames_;
  return true;
}

bool ScreenDisplay::changeIsDue() {
  if (unshownSince_ < 0) {
    unshownSince_ = runningMicros();
    unshownSinceWall_ = wallMicros();
    changeCount_ = 0;
    return false;
  }
  // Reading the clock on every change would cost more than the change itself.
  if ((++changeCount_ & 63) != 0) return false;
  if (wallMicros() - unshownSinceWall_ < kFrameMicros) return false;
  return runningMicros() - unshownSince_ >= kFrameMicros;
}

void ScreenDisplay::setEmphasisColours(int fg, int bg) {
  tty_->setEmphasis(fg, bg >= 8 ? bg - 8 : bg);
}

}  // namespace console
