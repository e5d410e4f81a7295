// The outside of the program: where keys come from, where the screen is
// shown, how time passes and where the bell rings.
//
// A Terminal is either headless (tests and benchmarks: keys typed from a
// script, a virtual clock, nothing shown unless a display is attached) or the
// real terminal (ncursesw on a tty). Keyboard, Speaker and Clock are the
// program's views of it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/terminal/window_size.h"

namespace console {

class Screen;
class TtyDevice;

// The real terminal cannot be used (no tty, unknown terminal type).
struct NoTerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Headless only: the program did more work than the step budget allows
// without taking another key (see Terminal::setStepBudget).
struct StepBudgetExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Terminal {
 public:
  // A headless terminal: virtual clock at 0, no key until the script says so.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The real terminal on standard input and output. Throws NoTerminal with a
  // French message when either is not a terminal or cannot be used.
  static std::unique_ptr<Terminal> openStandardTerminal();

  // The real terminal on the given descriptors (a pseudo-terminal in tests and
  // benchmarks); `termName` null means $TERM. Throws NoTerminal.
  static std::unique_ptr<Terminal> openTty(int inFd, int outFd, const char* termName);

  // Headless only: shows the screen, as terminal type `termName`, through
  // output descriptor `outFd`, so that a test can read the bytes a terminal
  // would receive. Keys and time stay scripted.
  void attachDisplay(int outFd, const char* termName);

  bool headless() const { return headless_; }

  // The screen this terminal shows; set once by the console.
  void attachScreen(const Screen* screen) { screen_ = screen; }

  // --- Time
  // Microseconds since the terminal was opened: virtual when headless.
  std::int64_t nowMicros() const;
  // Shows the screen, then lets `micros` microseconds pass (keys typed
  // meanwhile are queued). Headless: only the virtual clock moves.
  void pause(std::int64_t micros);

  // --- Keys ("" for none, one character, or character 0 and a scan code)
  // Returns the next waiting key at once, or "" after showing the screen.
  std::string poll();
  // Shows the screen and waits for the next key. Headless: throws
  // KeysExhausted when the script is empty.
  std::string waitKey();
  // Discards every key already waiting.
  void discardPending();

  // --- Sound
  void bell();
  std::int64_t bellCount() const { return bells_; }

  // --- Display
  // Called by the screen after every change. The screen is shown at every wait
  // (key wait, poll finding nothing, pause); besides, once the oldest change not
  // yet shown is one frame (20 ms of the program's running time) old, so a long
  // run of output updates at a bounded rate and still hears Ctrl+C, while an
  // ordinary update is never shown half done.
  void screenChanged();
  // Shows the screen now (only what changed since the last update).
  void present();
  // On a terminal without colours, the cells in foreground `fg` (0-15) on
  // background `bg` (0-15, 8-15 showing as n - 8) show in reverse video and
  // every other cell plainly. The menus name their highlighted item's colours
  // here, so that the highlight still shows. Nothing changes elsewhere.
  void setEmphasisColours(int fg, int bg);
  // Number of updates sent to the display so far.
  std::int64_t framesShown() const { return frames_; }

  // Restores the real terminal (modes, cursor, main screen); idempotent.
  void close();

  // --- Headless script: what the user types, and when.
  // `key` is typed when the program next waits for a key: a blocking wait, or
  // a second poll in a row that finds nothing (so a wait banner shows at least
  // one full cycle). Ctrl+C ("\x03") ends the run with the break report.
  void type(std::string key);
  // Each character of the UTF-8 text `text`, converted to code page 437, as one key.
  void typeText(std::string_view text);
  // `typeText(text)` followed by Enter.
  void typeLine(std::string_view text);
  // `key` is already waiting in the type-ahead buffer.
  void typeAhead(std::string key);
  std::size_t scriptedKeysLeft() const { return script_.size(); }

  // Headless: the most work the program may do between two keys taken from
  // the script: `screenChanges` changes of the screen and `virtualMicros` of
  // paused time (0: no bound, as at the start). The first change or pause past
  // either throws StepBudgetExceeded, so that a run that would never ask for a
  // key again still ends; it is thrown once, so that code that draws while the
  // exception travels does not throw again. Each key taken renews the budget.
  void setStepBudget(std::int64_t screenChanges, std::int64_t virtualMicros);
  bool stepBudgetExceeded() const { return budgetExceeded_; }

 private:
  explicit Terminal(std::unique_ptr<TtyDevice> tty);
  void takeFromScript();
  void readTty(int timeoutMs);
  void checkSignals();
  void showNow();
  void spendStep(bool overBudget);
  // A wake-up by a signal or a resize: the window's size is to be looked at
  // again shortly, from the size it had until now.
  void startSettling();
  // The timeout of the next blocking wait for a key: none, unless the size
  // is still settling after a wake-up (kResizeSettleMs); counts that look.
  int waitTimeoutMs();

  bool headless_ = true;
  std::unique_ptr<TtyDevice> tty_;
  const Screen* screen_ = nullptr;
  std::deque<std::string> available_;
  std::deque<std::string> script_;
  int emptyPolls_ = 0;
  std::int64_t virtualMicros_ = 0;
  std::int64_t startMicros_ = 0;
  // Running time of the first change not yet shown; -1 when all is shown.
  std::int64_t unshownSince_ = -1;
  std::uint64_t lastShownVersion_ = ~0ull;
  std::int64_t bells_ = 0;
  std::int64_t frames_ = 0;
  std::uint32_t changeCount_ = 0;
  std::int64_t changeBudget_ = 0;
  std::int64_t timeBudget_ = 0;
  std::int64_t changesSinceKey_ = 0;
  std::int64_t microsAtLastKey_ = 0;
  bool budgetExceeded_ = false;
  // While a wake-up's size settles (a new size may follow its signal): the
  // looks left, and the size the window had before the last one.
  bool settling_ = false;
  int settleLooksLeft_ = 0;
  WindowSize sizeBeforeLook_;
};

}  // namespace console
