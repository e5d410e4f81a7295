// The real terminal: shows the screen model through ncursesw with the
// terminal's own colours and glyphs, and reads its input itself, decoded into
// the keys of a PC keyboard by the key decoder.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/terminal/key_decoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal_type.h"
#include "console/terminal/window_size.h"

struct screen;  // ncurses' SCREEN

namespace console {

// What one read of the terminal's input found besides keys.
struct TtyInput {
  bool breakKey = false;  // Ctrl+C was typed
  bool hangUp = false;    // the terminal went away
};

// What a device is opened for: the user's keys and screen, or only the
// screen, whose bytes a reader (a benchmark, a test) takes as a terminal would.
enum class DeviceUse { Interactive, DisplayOnly };

class TtyDevice {
 public:
  // Opens ncurses on the descriptors, as terminal type `termName` (null:
  // $TERM). An Interactive device puts the input in raw mode and takes the
  // resize signal and the crash restore; a DisplayOnly one only writes what a
  // terminal would receive and never reads. Throws NoTerminal.
  TtyDevice(int inFd, int outFd, const char* termName, DeviceUse use);
  ~TtyDevice();
  TtyDevice(const TtyDevice&) = delete;
  TtyDevice& operator=(const TtyDevice&) = delete;

  // Sends what changed on `screen` since the last update, inside one
  // synchronized update. Returns false, after showing a French message
  // instead, while the terminal is smaller than 80 x 25.
  bool present(const Screen& screen);

  // Reads the bytes waiting on the terminal without blocking and appends the
  // keys they complete to `keys`, up to a Ctrl+C (reported as the break; the
  // keys after it come with the next read).
  TtyInput readKeys(std::deque<std::string>& keys);
  // -1, or the milliseconds after which readKeys must be called again: when
  // the bytes held as the possible start of a key (a lone Escape...) are read
  // as they are, or 0 while keys after a break wait.
  int heldKeysDueInMs() const;

  // True when the terminal must be painted again although the screen did not
  // change: after a resize, or while it is too small.
  bool stale();

  // On a terminal without colours, the cells in foreground `fg` on
  // background `bg` (0-7) show in reverse video, every other cell plainly:
  // the menus name their highlighted item's colours here.
  void setEmphasis(int fg, int bg);

  void bell();
  int inputFd() const { return inFd_; }
  // The window's size as last read (by present or stale); 0 x 0 before.
  WindowSize windowSize() const { return window_; }
  // Restores the terminal; idempotent.
  void close();

 private:
  // The steps of the constructor: the settings refused before ncurses
  // writes anything, the streams, the screen, the modes and colours, and what
  // a crash sends to give the terminal back.
  void refuseUnusableSettings(const char* termName);
  void openStreams();
  void openScreen(const char* termName);
  void setUpModes();
  std::string restoreSequence() const;
  void setUpColours();
  // The steps of present: the notice of a window that cannot hold the grid,
  // the cells changed since the last update (every cell after a resize), and
  // the update sent at once with the cursor.
  void showWindowMessage();
  void drawChangedCells(const Screen& screen, int top, int left);
  // Whether cell (r, c) differs from the one last drawn (always, for a full
  // redraw); records it as drawn.
  bool takeChangedCell(const Screen& screen, int r, int c);
  void showInOneUpdate(const Screen& screen, int top, int left);
  // Shows the cursor as `wanted`: 0 hidden, 1 usual, 2 insert mode's block.
  void showCursor(int wanted);
  // Takes the window's current size when it changed, and tells ncurses the
  // size it is to hold (console/terminal/window_size.h).
  void followSize();
  // SIGWINCH for the program while it runs (ncurses then installs no handler
  // of its own, which would resize to any size), and back as it was.
  void takeResizeSignal();
  void giveBackResizeSignal();

  int inFd_;
  int outFd_;
  bool interactive_;
  bool open_ = false;
  bool fullRedraw_ = true;
  bool messageShown_ = false;  // the window is not usable and says so
  WindowSize window_;          // the window's size last seen; 0 x 0 before the first
  WindowFit fit_ = WindowFit::TooSmall;
  bool resizeSignalTaken_ = false;
  struct sigaction resizeBefore_ {};
  int colourMode_ = 0;  // 0 none, 8, 16 or 256
  TerminalType type_;
  bool blockCursorShown_ = false;
  int emphasisFg_ = -1;
  int emphasisBg_ = -1;
  struct screen* screen_ = nullptr;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};
  int cursorState_ = -1;
  KeyDecoder decoder_;
  std::optional<std::int64_t> heldUntilMicros_;
  std::deque<std::string> decodedAhead_;
};

}  // namespace console
