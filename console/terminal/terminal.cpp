#include "console/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>

#include "console/terminal/ending_signals.h"
#include "console/terminal/screen.h"
#include "console/terminal/tty_device.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"

namespace console {

namespace {

// A change waits at most this long, counted in the program's own running time,
// before it is shown without a wait: a long run of output then updates at a
// bounded rate, while an ordinary update, which takes far less, is shown whole
// at the wait that follows it. Running time rather than wall time, so that a
// busy machine or a slow disk write in the middle of an update never cuts it in two.
constexpr std::int64_t kFrameMicros = 20'000;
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

// Microseconds the calling thread, the one that draws, has run (on the
// processor, in user or system mode).
std::int64_t runningMicros() {
  struct timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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

}  // namespace

Terminal::Terminal() = default;

Terminal::Terminal(std::unique_ptr<TtyDevice> tty)
    : headless_(false), tty_(std::move(tty)), startMicros_(steadyMicros()) {}

Terminal::~Terminal() { close(); }

std::unique_ptr<Terminal> Terminal::openStandardTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw NoTerminal(
        "TRESOVIA doit être lancé dans un terminal : l'entrée et la sortie standard "
        "doivent être un terminal.");
  }
  return openTty(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

std::unique_ptr<Terminal> Terminal::openTty(int inFd, int outFd, const char* termName) {
  useUtf8Characters();
  installEndingSignals();
  auto tty = std::make_unique<TtyDevice>(inFd, outFd, termName, true);
  return std::unique_ptr<Terminal>(new Terminal(std::move(tty)));
}

void Terminal::attachDisplay(int outFd, const char* termName) {
  useUtf8Characters();
  tty_ = std::make_unique<TtyDevice>(-1, outFd, termName, false);
  lastShownVersion_ = ~0ull;
}

void Terminal::close() {
  if (tty_) tty_->close();
}

std::int64_t Terminal::nowMicros() const {
  return headless_ ? virtualMicros_ : steadyMicros() - startMicros_;
}

void Terminal::checkSignals() { actOnPendingSignal(); }

void Terminal::readTty(int timeoutMs) {
  checkSignals();
  // A lone Escape waiting for the rest of a key must be settled in time.
  int heldDue = tty_->heldKeysDueInMs();
  if (heldDue >= 0 && (timeoutMs < 0 || heldDue < timeoutMs)) timeoutMs = heldDue;
  struct pollfd polled[2] = {{tty_->inputFd(), POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  const nfds_t count = polled[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(polled, count, timeoutMs);
  if (count == 2 && (polled[1].revents & POLLIN) && drainSignalWakes()) startSettling();
  checkSignals();
  const struct pollfd& waiting = polled[0];
  if (ready > 0 && (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) &&
      !(waiting.revents & POLLIN)) {
    throw TerminationRequested(SIGHUP);
  }
  TtyInput input = tty_->readKeys(available_);
  if (input.hangUp) throw TerminationRequested(SIGHUP);
  if (input.breakKey) {
    available_.clear();
    throw BreakRequested();
  }
}

void Terminal::startSettling() {
  settling_ = true;
  sizeBeforeLook_ = tty_->windowSize();
  settleLooksLeft_ = kResizeSettleLooks;
}

int Terminal::waitTimeoutMs() {
  if (!settling_) return kNoTimeout;
  const WindowSize now = tty_->windowSize();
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

void Terminal::showNow() {
  if (!tty_ || screen_ == nullptr) return;
  if (screen_->version() == lastShownVersion_ && !tty_->stale()) return;
  // A terminal too small for the grid shows a message until it grows. Keys
  // typed meanwhile were aimed at a screen the user could not see: dropped.
  std::size_t keysBefore = available_.size();
  while (!tty_->present(*screen_)) {
    if (headless_) return;
    readTty(kTooSmallSliceMs);
    available_.resize(keysBefore);
  }
  lastShownVersion_ = screen_->version();
  unshownSince_ = -1;
  ++frames_;
}

void Terminal::present() { showNow(); }

void Terminal::setEmphasisColours(int fg, int bg) {
  if (tty_) tty_->setEmphasis(fg, bg >= 8 ? bg - 8 : bg);
}

void Terminal::spendStep(bool overBudget) {
  if (!overBudget || budgetExceeded_) return;
  budgetExceeded_ = true;
  throw StepBudgetExceeded("the program went on past its step budget without taking a key");
}

void Terminal::setStepBudget(std::int64_t screenChanges, std::int64_t virtualMicros) {
  changeBudget_ = screenChanges;
  timeBudget_ = virtualMicros;
  changesSinceKey_ = 0;
  microsAtLastKey_ = virtualMicros_;
}

void Terminal::screenChanged() {
  if (changeBudget_ != 0) spendStep(++changesSinceKey_ > changeBudget_);
  // A long run of output must end on a signal noted meanwhile, headless too.
  if (pendingSignal() != 0) checkSignals();
  if (!tty_) return;
  if (unshownSince_ < 0) {
    unshownSince_ = runningMicros();
    changeCount_ = 0;
    return;
  }
  // Reading the clock on every change would cost more than the change itself.
  if ((++changeCount_ & 15) != 0) return;
  if (runningMicros() - unshownSince_ < kFrameMicros) return;
  // A long run of output is also when Ctrl+C must still be heard.
  if (!headless_) readTty(0);
  showNow();
}

void Terminal::pause(std::int64_t micros) {
  showNow();
  if (headless_) {
    checkSignals();
    virtualMicros_ += micros;
    if (timeBudget_ != 0) spendStep(virtualMicros_ - microsAtLastKey_ > timeBudget_);
    return;
  }
  std::int64_t deadline = steadyMicros() + micros;
  for (std::int64_t left = micros; left > 0; left = deadline - steadyMicros()) {
    readTty(static_cast<int>((left + 999) / 1000));
    showNow();  // after a resize the grid must come back at once
  }
  readTty(0);
}

void Terminal::takeFromScript() {
  std::string key = std::move(script_.front());
  script_.pop_front();
  changesSinceKey_ = 0;
  microsAtLastKey_ = virtualMicros_;
  if (key == "\x03") {
    available_.clear();
    throw BreakRequested();
  }
  available_.push_back(std::move(key));
}

std::string Terminal::poll() {
  if (!headless_) readTty(0);
  if (available_.empty()) {
    showNow();
    if (!headless_) return "";
    // A headless user answers only once the program has clearly started
    // waiting: on the second empty poll in a row.
    if (++emptyPolls_ < 2) return "";
    if (script_.empty()) throw KeysExhausted();
    takeFromScript();
  }
  emptyPolls_ = 0;
  std::string key = std::move(available_.front());
  available_.pop_front();
  return key;
}

std::string Terminal::waitKey() {
  if (headless_) {
    if (available_.empty()) {
      showNow();
      if (script_.empty()) throw KeysExhausted();
      takeFromScript();
    }
  } else {
    readTty(0);
    while (available_.empty()) {
      showNow();
      readTty(waitTimeoutMs());
    }
  }
  emptyPolls_ = 0;
  std::string key = std::move(available_.front());
  available_.pop_front();
  return key;
}

void Terminal::discardPending() {
  if (!headless_) readTty(0);
  available_.clear();
  emptyPolls_ = 0;
}

void Terminal::bell() {
  ++bells_;
  if (tty_ && !headless_) tty_->bell();
}

void Terminal::type(std::string key) { script_.push_back(std::move(key)); }

void Terminal::typeText(std::string_view text) {
  for (char c : cp437(text)) script_.emplace_back(1, c);
}

void Terminal::typeLine(std::string_view text) {
  typeText(text);
  type("\r");
}

void Terminal::typeAhead(std::string key) { available_.push_back(std::move(key)); }

}  // namespace console
