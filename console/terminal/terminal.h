// The outside of a program as its console sees it: where keys come from,
// where the screen is shown, how time passes and where the bell rings.
// Keyboard, Speaker and Clock are the program's views of it; the Screen tells
// it of every change.
//
// Two kinds serve the programs: the real terminal, ncursesw on a tty
// (console/terminal/tty_terminal.h), and the terminal of a run that has none,
// with no key and nothing shown (console/terminal/off_screen_terminal.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace console {

class Screen;

// The real terminal cannot be used (no tty, unknown terminal type).
struct NoTerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the time of a terminal passes: in real time, or on a clock of the
// run's own that only pauses move, so that a pause costs nothing.
enum class Pace { RealTime, Virtual };

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen this terminal shows (null: none); set by the console, which
  // outlives no terminal.
  virtual void attachScreen(const Screen* screen) = 0;

  // --- Time
  // Microseconds since the terminal was opened.
  virtual std::int64_t nowMicros() const = 0;
  // Whether pause() lets real time pass. One that waits on something outside
  // the program (a printing command) waits by itself on a Virtual terminal.
  virtual Pace pace() const = 0;
  // Shows the screen, then lets `micros` microseconds pass (keys typed
  // meanwhile are queued; a signal that ends the run is acted on).
  virtual void pause(std::int64_t micros) = 0;

  // --- Keys ("" for none, one character, or character 0 and a scan code)
  // Returns the next waiting key at once, or "" after showing the screen.
  virtual std::string poll() = 0;
  // Shows the screen and waits for the next key. Throws BreakRequested for
  // Ctrl+C, TerminationRequested for a hang-up, and KeysExhausted when no key
  // can come any more.
  virtual std::string waitKey() = 0;
  // Discards every key already waiting.
  virtual void discardPending() = 0;

  // --- Sound
  virtual void bell() = 0;

  // --- Display
  // Called by the screen after every change. The screen is shown at every wait
  // (key wait, poll finding nothing, pause); besides, once the oldest change not
  // yet shown is one frame (20 ms of the program's running time) old, so a long
  // run of output updates at a bounded rate and still hears Ctrl+C, while an
  // ordinary update is never shown half done.
  virtual void screenChanged() = 0;
  // Shows the screen now (only what changed since the last update).
  virtual void present() = 0;
  // On a terminal without colours, the cells in foreground `fg` (0-15) on
  // background `bg` (0-15, 8-15 showing as n - 8) show in reverse video and
  // every other cell plainly. The menus name their highlighted item's colours
  // here, so that the highlight still shows. Nothing changes elsewhere.
  virtual void setEmphasisColours(int fg, int bg) = 0;

  // Gives the terminal back as it was found (modes, cursor, main screen);
  // idempotent.
  virtual void close() = 0;
};

}  // namespace console
