// The real terminal: ncursesw on a tty, real time, keys read and decoded
// from the tty, the screen shown at every wait and at a bounded rate while
// the program is busy (console/terminal/terminal.h).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "console/terminal/screen_display.h"
#include "console/terminal/terminal.h"
#include "console/terminal/window_size.h"

namespace console {

class TtyTerminal final : public Terminal {
 public:
  // The real terminal on standard input and output. Throws NoTerminal with a
  // French message when either is not a terminal or cannot be used.
  static std::unique_ptr<TtyTerminal> openStandardTerminal();

  // The real terminal on the given descriptors (a pseudo-terminal in tests and
  // benchmarks); `termName` null means $TERM. Installs the handler of the
  // signals that end a run. Throws NoTerminal.
  static std::unique_ptr<TtyTerminal> openTty(int inFd, int outFd, const char* termName);

  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void attachScreen(const Screen* screen) override { screen_ = screen; }
  std::int64_t nowMicros() const override;
  Pace pace() const override { return Pace::RealTime; }
  void pause(std::int64_t micros) override;
  std::string poll() override;
  // Never throws KeysExhausted: it waits until a key comes.
  std::string waitKey() override;
  void discardPending() override;
  void bell() override;
  void screenChanged() override;
  void present() override { showNow(); }
  void setEmphasisColours(int fg, int bg) override { display_.setEmphasisColours(fg, bg); }
  void close() override { display_.close(); }

  // Number of updates sent to the terminal so far.
  std::int64_t framesShown() const { return display_.framesShown(); }

 private:
  TtyTerminal(int inFd, int outFd, const char* termName);
  void readTty(int timeoutMs);
  void showNow();
  std::string takeAvailable();
  // A wake-up by a signal or a resize: the window's size is to be looked at
  // again shortly, from the size it had until now.
  void startSettling();
  // The timeout of the next blocking wait for a key: none, unless the size
  // is still settling after a wake-up (kResizeSettleMs); counts that look.
  int waitTimeoutMs();

  ScreenDisplay display_;
  const Screen* screen_ = nullptr;
  std::deque<std::string> available_;
  std::int64_t startMicros_ = 0;
  // While a wake-up's size settles (a new size may follow its signal): the
  // looks left, and the size the window had before the last one.
  bool settling_ = false;
  int settleLooksLeft_ = 0;
  WindowSize sizeBeforeLook_;
};

}  // namespace console
