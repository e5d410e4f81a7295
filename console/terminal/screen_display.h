// The screen shown on a terminal device: what changed since the last update
// sent, the frames sent, and when a busy run's change is due to be shown
// without a wait. The real terminal shows through it, and so may a terminal
// that only writes what a terminal would receive.
#pragma once

#include <cstdint>
#include <memory>

#include "console/terminal/tty_device.h"

namespace console {

class Screen;

class ScreenDisplay {
 public:
  // Opens the device on the descriptors as terminal type `termName` (null:
  // $TERM), in a UTF-8 character type whatever the locale says;
  // `use` as for TtyDevice. Throws NoTerminal.
  ScreenDisplay(int inFd, int outFd, const char* termName, DeviceUse use);

  TtyDevice& device() { return *tty_; }

  // True when the terminal shows `screen` as it is: nothing changed since
  // the last update, and the terminal need not be painted again.
  bool showsAlready(const Screen& screen);
  // Sends what changed on `screen` and counts a frame. False, nothing
  // counted, while the window is too small for the grid (the device shows a
  // message instead).
  bool present(const Screen& screen);
  // Notes one change of the screen. True when the oldest change not yet
  // shown is one frame (20 ms of the program's running time) old: time to
  // show it without waiting for the next wait.
  bool changeIsDue();
  // Number of updates sent so far.
  std::int64_t framesShown() const { return frames_; }

  // Terminal::setEmphasisColours, on the device.
  void setEmphasisColours(int fg, int bg);
  // Restores the terminal; idempotent.
  void close() { tty_->close(); }

 private:
  std::unique_ptr<TtyDevice> tty_;
  std::uint64_t lastShownVersion_ = ~0ull;
  // Running time of the first change not yet shown; -1 when all is shown.
  std::int64_t unshownSince_ = -1;
  // Wall time of the same change: the cheap clock that says when the running
  // time may be a frame old.
  std::int64_t unshownSinceWall_ = 0;
  std::uint32_t changeCount_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace console
