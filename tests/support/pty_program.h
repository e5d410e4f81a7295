// A program run under a pseudo-terminal of its own, for tests and benchmarks
// of the real terminal path: what it sends is read from the master side into
// a VtScreen, and keys are typed there as a terminal would send them.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vt_screen.h"

namespace vt {

class PtyProgram {
 public:
  // Starts `argv` (argv[0] a path) in `dir`, on a new pseudo-terminal of
  // `rows` x `columns`, with TERM=`term` (unset when empty) and the rest of
  // the environment as it is. Throws std::runtime_error when it cannot.
  PtyProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
             const std::string& term, int rows = 25, int columns = 80);
  // Ends the program (SIGKILL to its own process) when it still runs.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Types `bytes` on the terminal.
  void send(std::string_view bytes);
  // Gives the pseudo-terminal the size `rows` x `columns` (as a window
  // resized by its user, which may be 0 x 0) and sends the program SIGWINCH.
  // The screen read from it keeps its own size.
  void resize(int rows, int columns);
  // Waits up to `timeoutMs` for output, then reads all that is there into
  // the screen. Returns the number of bytes read (0 at a timeout or the end).
  std::size_t readSome(int timeoutMs);
  // Reads until `holds` is true of the screen; false after `timeoutMs`.
  bool waitUntil(const std::function<bool(const VtScreen&)>& holds, int timeoutMs = 5000);
  // Reads until the screen shows `text`; false after `timeoutMs`.
  bool waitForText(std::string_view text, int timeoutMs = 5000);
  // Reads until `count` frames have ended in all; false after `timeoutMs`.
  bool waitForFramesEnded(int count, int timeoutMs = 5000);
  // Reads until the program ends; its wait status, or -1 after `timeoutMs`.
  int waitForExit(int timeoutMs = 5000);

  const VtScreen& screen() const { return screen_; }
  // Keeps what the terminal showed at the end of every frame (VtScreen).
  void keepFrameScreens(bool keep) { screen_.keepFrameScreens(keep); }
  // The terminal modes the pseudo-terminal was made with (those of a fresh
  // one: echo, canonical input, signals from the keys), and the modes it has
  // now, as the program left them (still readable once it has ended).
  const struct termios& initialModes() const { return initialModes_; }
  struct termios modes() const;
  // Every byte received so far.
  const std::string& output() const { return output_; }
  // Microseconds since the program was started (for benchmarks).
  std::int64_t microsSinceStart() const;
  pid_t pid() const { return pid_; }

 private:
  int master_ = -1;
  struct termios initialModes_ {};
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::int64_t startMicros_ = 0;
  VtScreen screen_;
  std::string output_;
};

}  // namespace vt
