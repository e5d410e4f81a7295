#include "console/terminal/tty_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "console/terminal/ending_signals.h"
#include "console/terminal/screen.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"

namespace console {

namespace {

// A wait with no deadline: it blocks until a key, a signal or a change of
// the terminal's size (console/terminal/ending_signals.h), so an idle
// program never wakes.
constexpr int kNoTimeout = -1;
// While the terminal is too small, how often the wait looks again at its
// size besides: a terminal that is not the program's controlling one sends
// no SIGWINCH when it grows.
constexpr int kTooSmallSliceMs = 250;
// After a wake-up by a signal or a resize, the wait looks at the window again
// this much later: the kernel may signal a new size before it holds it, so
// the size read at the wake-up may still be the old one.
constexpr int kResizeSettleMs = 50;
// How many such looks, at most, find the size the window had before the
// wake-up before the wait gives up on a change (a signal with no resize, or
// a size stored later still): half a second in all. Once the size changes,
// one more look follows each change, until a look finds it unchanged.
constexpr int kResizeSettleLooks = 10;

std::int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TtyTerminal::TtyTerminal(int inFd, int outFd, const char* termName)
    : display_(inFd, outFd, termName, DeviceUse::Interactive), startMicros_(steadyMicros()) {}

TtyTerminal::~TtyTerminal() { close(); }

std::unique_ptr<TtyTerminal> TtyTerminal::openStandardTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw NoTerminal(
        "TRESOVIA doit être lancé dans un terminal : l'entrée et la sortie standard "
        "doivent être un terminal.");
  }
  return openTty(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

std::unique_ptr<TtyTerminal> TtyTerminal::openTty(int inFd, int outFd, const char* termName) {
  installEndingSignals();
  return std::unique_ptr<TtyTerminal>(new TtyTerminal(inFd, outFd, termName));
}

std::int64_t TtyTerminal::nowMicros() const { return steadyMicros() - startMicros_; }

void TtyTerminal::readTty(int timeoutMs) {
  actOnPendingSignal();
  TtyDevice& tty = display_.device();
  // A lone Escape waiting for the rest of a key must be settled in time.
  int heldDue = tty.heldKeysDueInMs();
  if (heldDue >= 0 && (timeoutMs < 0 || heldDue < timeoutMs)) timeoutMs = heldDue;
  struct pollfd polled[2] = {{tty.inputFd(), POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  const nfds_t count = polled[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(polled, count, timeoutMs);
  if (count == 2 && (polled[1].revents & POLLIN) && drainSignalWakes()) startSettling();
  actOnPendingSignal();
  const struct pollfd& waiting = polled[0];
  if (ready > 0 && (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) &&
      !(waiting.revents & POLLIN)) {
    throw TerminationRequested(SIGHUP);
  }
  TtyInput input = tty.readKeys(available_);
  if (input.hangUp) throw TerminationRequested(SIGHUP);
  if (input.breakKey) {
    available_.clear();
    throw BreakRequested();
  }
}

void TtyTerminal::startSettling() {
  settling_ = true;
  sizeBeforeLook_ = display_.device().windowSize();
  settleLooksLeft_ = kResizeSettleLooks;
}

int TtyTerminal::waitTimeoutMs() {
  if (!settling_) return kNoTimeout;
  const WindowSize now = display_.device().windowSize();
  if (now != sizeBeforeLook_) {
    // The size moved since the last look: look once more, should it still move.
    sizeBeforeLook_ = now;
    settleLooksLeft_ = 1;
  }
  if (settleLooksLeft_ == 0) {
    // Settled: the wait blocks again until a key, a signal or a resize.
    settling_ = false;
    return kNoTimeout;
  }
  --settleLooksLeft_;
  return kResizeSettleMs;
}

void TtyTerminal::showNow() {
  if (screen_ == nullptr || display_.showsAlready(*screen_)) return;
  // A terminal too small for the grid shows a message until it grows. Keys
  // typed meanwhile were aimed at a screen the user could not see: dropped.
  std::size_t keysBefore = available_.size();
  while (!display_.present(*screen_)) {
    readTty(kTooSmallSliceMs);
    available_.resize(keysBefore);
  }
}

void TtyTerminal::screenChanged() {
  // A long run of output must end on a signal noted meanwhile.
  if (pendingSignal() != 0) actOnPendingSignal();
  if (!display_.changeIsDue()) return;
  // A long run of output is also when Ctrl+C must still be heard.
  readTty(0);
  showNow();
}

void TtyTerminal::pause(std::int64_t micros) {
  showNow();
  std::int64_t deadline = steadyMicros() + micros;
  for (std::int64_t left = micros; left > 0; left = deadline - steadyMicros()) {
    readTty(static_cast<int>((left + 999) / 1000));
    showNow();  // after a resize the grid must come back at once
  }
  readTty(0);
}

std::string TtyTerminal::takeAvailable() {
  std::string key = std::move(available_.front());
  available_.pop_front();
  return key;
}

std::string TtyTerminal::poll() {
  readTty(0);
  if (available_.empty()) {
    showNow();
    return "";
  }
  return takeAvailable();
}

std::string TtyTerminal::waitKey() {
  readTty(0);
  while (available_.empty()) {
    showNow();
    readTty(waitTimeoutMs());
  }
  return takeAvailable();
}

void TtyTerminal::discardPending() {
  readTty(0);
  available_.clear();
}

void TtyTerminal::bell() { display_.device().bell(); }

}  // namespace console
