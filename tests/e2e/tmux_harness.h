// The end-to-end harness: the real programs in a tmux pane of 80 x 25, keys
// typed with send-keys, the screen read back with capture-pane (glyphs and
// colours) and compared with the screen model of a headless run.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "console/terminal/screen.h"

namespace e2e {

// The absolute path of a built program, "tresovia" or "tresovia_init", in
// the folder TRESOVIA_BUILD_DIR names (the working folder when unset).
std::filesystem::path programPath(const std::string& name);

// True when tmux can be run here.
bool tmuxAvailable();

// One cell of the pane: its glyph (UTF-8) and its colours as palette numbers
// (foreground 0-15, background 0-7), the terminal's defaults read as 7 on 0.
struct PaneCell {
  std::string glyph = " ";
  int fg = 7;
  int bg = 0;
};

struct PaneShot {
  std::array<std::array<PaneCell, 80>, 25> cells;
  // Row `row` (1-based) as plain text.
  std::string rowText(int row) const;
  // Everything, one line per row.
  std::string text() const;
};

// Compares the pane with the model: every glyph, and the colours of every
// cell (the foreground only where a glyph is drawn). Returns "" when they
// match, else a description of the first differences.
std::string compareWithModel(const PaneShot& shot, const console::Screen& model);

// Waits until the file `path` holds exactly `expected`; false after `timeoutMs`.
bool waitForFile(const std::filesystem::path& path, const std::string& expected,
                 int timeoutMs = 5000);

class TmuxSession {
 public:
  // A tmux server of its own with one 80 x 25 pane (no status line) running a
  // plain shell in `workDir`, with TERM=`term` inside the pane.
  explicit TmuxSession(const std::filesystem::path& workDir,
                       const std::string& term = "tmux-256color");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types a shell command line and Enter.
  void runCommand(const std::string& commandLine);
  // Sends tmux key names ("Enter", "Down", "Escape", "C-c", "BSpace"...).
  void sendKeys(const std::vector<std::string>& keys);
  // Types `text` literally.
  void typeText(const std::string& text);
  // Sends one key name and waits until the pane changes: the program has
  // taken the key and drawn its answer (a lone Escape, once the key decoder
  // has told it from the start of a sequence). False after `timeoutMs`.
  bool press(const std::string& key, int timeoutMs = 5000);
  // Waits until a wait banner starts a cycle of its animation, so that a key
  // sent at once reaches it: a banner discards the keys typed before it
  // starts, and takes a key only at the end of a cycle. False after
  // `timeoutMs`.
  bool waitForBanner(int timeoutMs = 5000) const;
  // waitForBanner, then Space: the key that ends the banner.
  bool passBanner(int timeoutMs = 5000);

  PaneShot capture() const;
  // Waits until the pane shows `text` somewhere; false after `timeoutMs`.
  bool waitForText(const std::string& text, int timeoutMs = 5000) const;
  // Waits until the pane shows the screen of `model`, glyphs and colours as
  // compareWithModel checks them; returns "" then, else the last differences
  // after `timeoutMs`.
  std::string waitForModel(const console::Screen& model, int timeoutMs = 5000) const;
  // Sends `key` every `intervalMs` until the pane shows `text`, for a screen
  // that discards the keys of its first moments; false after `timeoutMs`.
  bool pressUntil(const std::string& key, const std::string& text, int intervalMs = 100,
                  int timeoutMs = 5000);
  // Waits until the backdrop (the cell at row 2, column 1) has background
  // `colour`; false after `timeoutMs`.
  bool waitForBackdrop(int colour, int timeoutMs = 5000) const;
  // Waits until rows `first` to `last` of the pane show the glyphs of the
  // same rows of `model`; returns the last capture either way.
  PaneShot waitForRows(const console::Screen& model, int first, int last,
                       int timeoutMs = 5000) const;
  // Waits until the pane has not changed for `quietMs`.
  void waitStable(int quietMs = 200, int timeoutMs = 5000) const;
  // Resizes the pane's window to `columns` x `rows`.
  void resize(int columns, int rows);
  // Sends a signal to the program running in the pane (found by name).
  void signalProgram(const std::string& programName, int sig) const;

 private:
  std::vector<std::string> tmux(std::vector<std::string> args) const;
  std::string socket_;
  std::filesystem::path configDir_;
};

}  // namespace e2e
