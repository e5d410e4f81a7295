#include "console/terminal/tty_device.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/terminal/crash_restore.h"
#include "console/terminal/ending_signals.h"
#include "console/terminal/keys.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_type.h"
#include "console/terminal/window_size.h"
#include "console/text/cp437.h"

namespace console {

namespace {

// The sixteen palette colours as the nearest colours of the 256-colour cube
// and grey ramp, so that brown stays brown (index 130) where the terminal can.
constexpr std::array<short, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
// The palette in the terminal's own order (it swaps blue and red, cyan and brown).
constexpr std::array<short, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

void appendCapability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

// The terminal's own key strings, by terminfo name, and the keys they stand
// for; the names ending in 5 are the Ctrl combinations some descriptions add.
std::vector<TerminalKeyString> terminalKeyStrings() {
  struct Named {
    const char* name;
    const std::string& key;
  };
  using namespace keys;
  const Named kNamed[] = {
      {"kcuu1", Up},         {"kcud1", Down},         {"kcub1", Left},
      {"kcuf1", Right},      {"khome", Home},         {"kend", End},
      {"kich1", Insert},     {"kdch1", Delete},       {"kpp", PageUp},
      {"knp", PageDown},     {"kcbt", BackTab},       {"kbs", Backspace},
      {"kent", Enter},       {"ka1", Home},           {"kc1", End},
      {"ka3", PageUp},       {"kc3", PageDown},       {"kfnd", Home},
      {"kslt", End},         {"kLFT5", CtrlLeft},     {"kRIT5", CtrlRight},
      {"kEND5", CtrlEnd},    {"kNXT5", CtrlPageDown}, {"kHOM5", CtrlHome},
      {"kPRV5", CtrlPageUp}, {"kUP5", CtrlUp},        {"kDN5", CtrlDown},
      {"kIC5", CtrlInsert},  {"kDC5", CtrlDelete},
  };
  std::vector<TerminalKeyString> strings;
  auto add = [&](const char* name, const std::string& key) {
    char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) strings.push_back({value, key});
  };
  for (const Named& n : kNamed) add(n.name, n.key);
  for (int f = 1; f <= 12; ++f) add(("kf" + std::to_string(f)).c_str(), function(f));
  return strings;
}

// The most bytes taken in one read of the keys.
constexpr std::size_t kLongestBurst = 4096;

std::int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// How a cell of foreground `fg` on background `bg` is drawn in colour mode
// `mode` (0 none, 8, 16 or 256): its ncurses attributes and colour pair.
struct Look {
  attr_t attrs;
  short pair;
};
Look lookOf(int fg, int bg, int mode, int emphasisFg, int emphasisBg) {
  switch (mode) {
    case 8:
      return {fg >= 8 ? A_BOLD : A_NORMAL, static_cast<short>((fg & 7) * 8 + bg)};
    case 16:
    case 256:
      return {A_NORMAL, static_cast<short>(1 + fg * 8 + bg)};
    default:
      return {fg == emphasisFg && bg == emphasisBg ? A_REVERSE : A_NORMAL, 0};
  }
}

// newterm, with the settings LINES and COLUMNS (which ncurses takes over the
// window's own size) set to the grid's for that moment only, then put back.
SCREEN* newtermAtGridSize(const char* termName, FILE* out, FILE* in) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved[] = {{"LINES", std::nullopt}, {"COLUMNS", std::nullopt}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.name)) s.value = v;
  }
  setenv("LINES", std::to_string(Screen::kRows).c_str(), 1);
  setenv("COLUMNS", std::to_string(Screen::kColumns).c_str(), 1);
  SCREEN* screen = newterm(termName, out, in);
  for (const Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
  return screen;
}

}  // namespace

void TtyDevice::takeResizeSignal() {
  struct sigaction ours {};
  // The handler that writes to the self-pipe the wait for keys polls: a
  // handler that only interrupted the wait would lose every resize signalled
  // while the program was drawing or reading keys, and the wait would then
  // block at the old size until the next key.
  ours.sa_handler = noteResize;
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = SA_RESTART;  // the wake-up is the pipe's byte, not an interruption
  resizeSignalTaken_ = sigaction(SIGWINCH, &ours, &resizeBefore_) == 0;
}

void TtyDevice::giveBackResizeSignal() {
  if (resizeSignalTaken_) sigaction(SIGWINCH, &resizeBefore_, nullptr);
  resizeSignalTaken_ = false;
}

TtyDevice::TtyDevice(int inFd, int outFd, const char* termName, DeviceUse use)
    : inFd_(inFd), outFd_(outFd), interactive_(use == DeviceUse::Interactive) {
  refuseUnusableSettings(termName);
  openStreams();
  // ncurses starts at the grid's size, never at the window's, and leaves
  // resizes alone: followSize tells it a size it can hold, so that no window
  // size takes it past its buffers or its limits.
  if (interactive_) takeResizeSignal();
  openScreen(termName);
  setUpModes();
  if (interactive_) armCrashRestore(outFd_, restoreSequence());
}

void TtyDevice::refuseUnusableSettings(const char* termName) {
  // Refused here, before ncurses writes anything of its own (its English line
  // on an unknown type).
  type_ = checkTerminalType(termName != nullptr ? termName : std::getenv("TERM"), outFd_);
  if (!type_.refusal.empty()) throw NoTerminal(type_.refusal);
  if (std::optional<std::string> refusal =
          refusedSizeSetting(std::getenv("COLUMNS"), std::getenv("LINES"))) {
    throw NoTerminal(*refusal);
  }
}

void TtyDevice::openStreams() {
  if (interactive_) saveTerminalModes(inFd_);
  in_ = interactive_ ? fdopen(dup(inFd_), "r") : fopen("/dev/null", "r");
  out_ = fdopen(dup(outFd_), "w");
  if (in_ == nullptr || out_ == nullptr) throw NoTerminal("impossible d'ouvrir le terminal");
}

void TtyDevice::openScreen(const char* termName) {
  screen_ = newtermAtGridSize(termName, out_, in_);
  if (screen_ == nullptr) {
    throw NoTerminal(std::string("type de terminal inconnu : ") +
                     (termName ? termName : (getenv("TERM") ? getenv("TERM") : "(aucun)")));
  }
  set_term(screen_);
  open_ = true;
  if (!interactive_) {
    // A display-only device shows the grid as it is, at its own size.
    resizeterm(Screen::kRows, Screen::kColumns);
    window_ = {Screen::kRows, Screen::kColumns};
    fit_ = WindowFit::Usable;
  }
}

void TtyDevice::setUpModes() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // The keys are read and decoded here, not by ncurses; keypad mode only
  // asks the terminal for the key strings its description lists.
  keypad(stdscr, TRUE);
  decoder_ = KeyDecoder(escapeDelayMicros(std::getenv("ESCDELAY")), terminalKeyStrings());
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  curs_set(0);
  setUpColours();
}

std::string TtyDevice::restoreSequence() const {
  std::string restore = "\x1b[?2026l";
  appendCapability(restore, "sgr0");
  appendCapability(restore, "cnorm");
  appendCapability(restore, "rmkx");
  appendCapability(restore, "rmcup");
  restore += type_.usualCursor;
  return restore;
}

TtyDevice::~TtyDevice() {
  close();
  if (screen_ != nullptr) delscreen(screen_);
  if (in_ != nullptr) fclose(in_);
  if (out_ != nullptr) fclose(out_);
}

void TtyDevice::close() {
  if (!open_) return;
  open_ = false;
  set_term(screen_);
  curs_set(1);
  if (blockCursorShown_) {
    // The user's own cursor shape back.
    ssize_t ignored = ::write(outFd_, type_.usualCursor.data(), type_.usualCursor.size());
    (void)ignored;
    blockCursorShown_ = false;
  }
  endwin();
  if (interactive_) {
    giveBackResizeSignal();
    // endwin above gave the terminal back the modes it had at the open; the
    // modes saved for a crash are the last opened terminal's, not always
    // this one's.
    disarmCrashRestore();
  }
}

void TtyDevice::setUpColours() {
  if (!has_colors()) return;
  start_color();
  if (COLORS >= 256 && COLOR_PAIRS > 128) {
    colourMode_ = 256;
  } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
    colourMode_ = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colourMode_ = 8;
  } else {
    return;
  }
  if (colourMode_ == 8) {
    // Sixty-four pairs for the 64 colour pairs of foregrounds 0-7 (8-15 are
    // drawn bold) on backgrounds 0-7: pair 0 must then be black on black,
    // sent as such, rather than whatever the terminal's default colours are.
    assume_default_colors(kAnsi[0], kAnsi[0]);
  } else {
    // Every cell names its pair, so pair 0 serves only to reset the terminal
    // after each update: as its own default colours, the reset is shortest.
    use_default_colors();
  }
  for (short fg = 0; fg < 16; ++fg) {
    for (short bg = 0; bg < 8; ++bg) {
      if (colourMode_ == 8) {
        if (fg < 8 && (fg != 0 || bg != 0))
          init_pair(static_cast<short>(fg * 8 + bg), kAnsi[fg], kAnsi[bg]);
      } else {
        const auto& table = colourMode_ == 256 ? kXterm256 : kAnsi;
        init_pair(static_cast<short>(1 + fg * 8 + bg), table[fg], table[bg]);
      }
    }
  }
}

void TtyDevice::setEmphasis(int fg, int bg) {
  if (fg == emphasisFg_ && bg == emphasisBg_) return;
  emphasisFg_ = fg;
  emphasisBg_ = bg;
  // Cells already shown in the old or the new colours must be drawn again.
  if (colourMode_ == 0) fullRedraw_ = true;
}

void TtyDevice::followSize() {
  struct winsize size {};
  if (!interactive_ || ioctl(outFd_, TIOCGWINSZ, &size) != 0) return;
  WindowSize window{size.ws_row, size.ws_col};
  if (window.rows == 0 || window.columns == 0) {
    // A terminal that does not know its size: the settings may tell it.
    std::optional<WindowSize> set = sizeFromSettings(std::getenv("COLUMNS"), std::getenv("LINES"));
    if (!set) return;
    window = *set;
  }
  if (window == window_) return;
  window_ = window;
  fit_ = windowFit(window);
  const WindowSize held = librarySize(window);
  resizeterm(held.rows, held.columns);
  messageShown_ = false;
  fullRedraw_ = true;
}

bool TtyDevice::stale() {
  set_term(screen_);
  followSize();
  return fullRedraw_;
}

bool TtyDevice::present(const Screen& screen) {
  set_term(screen_);
  followSize();
  if (fit_ != WindowFit::Usable) {
    showWindowMessage();
    fullRedraw_ = true;
    return false;
  }
  messageShown_ = false;
  const int top = (LINES - Screen::kRows) / 2;
  const int left = (COLS - Screen::kColumns) / 2;
  drawChangedCells(screen, top, left);
  showInOneUpdate(screen, top, left);
  return true;
}

void TtyDevice::showWindowMessage() {
  if (messageShown_) return;
  curs_set(0);
  cursorState_ = 0;
  Look plain = lookOf(7, 0, colourMode_, emphasisFg_, emphasisBg_);
  attr_set(plain.attrs, plain.pair, nullptr);
  bkgdset(' ' | COLOR_PAIR(plain.pair));
  erase();
  const WindowMessage message = windowMessage(fit_);
  mvaddstr(0, 0, message.first.c_str());
  mvaddstr(1, 0, message.second.c_str());
  refresh();
  messageShown_ = true;
}

void TtyDevice::drawChangedCells(const Screen& screen, int top, int left) {
  if (fullRedraw_) {
    // After a resize the terminal may hold anything: repaint it whole.
    attrset(A_NORMAL);
    erase();
    clearok(curscr, TRUE);
  }
  // Each run of changed cells of a row goes in with one call: cell by cell,
  // the library's per-character work (wrapping, the cursor's advance) was a
  // quarter of the cost of a full frame's drawing.
  std::array<cchar_t, Screen::kColumns> run{};
  for (int r = 1; r <= Screen::kRows; ++r) {
    int runStart = 0;
    int runLength = 0;
    for (int c = 1; c <= Screen::kColumns + 1; ++c) {
      const bool changed = c <= Screen::kColumns && takeChangedCell(screen, r, c);
      if (changed) {
        if (runLength == 0) runStart = c;
        const Cell& cell = screen.cell(r, c);
        wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), 0};
        Look look = lookOf(cell.fg, cell.bg, colourMode_, emphasisFg_, emphasisBg_);
        setcchar(&run[static_cast<std::size_t>(runLength++)], glyph, look.attrs, look.pair,
                 nullptr);
      } else if (runLength > 0) {
        mvwadd_wchnstr(stdscr, top + r - 1, left + runStart - 1, run.data(), runLength);
        runLength = 0;
      }
    }
  }
  fullRedraw_ = false;
}

bool TtyDevice::takeChangedCell(const Screen& screen, int r, int c) {
  const Cell& cell = screen.cell(r, c);
  Cell& before = shown_[static_cast<std::size_t>((r - 1) * Screen::kColumns + (c - 1))];
  if (!fullRedraw_ && cell == before) return false;
  before = cell;
  return true;
}

void TtyDevice::showInOneUpdate(const Screen& screen, int top, int left) {
  int wanted = screen.cursorVisible() ? (screen.cursorTall() ? 2 : 1) : 0;
  wmove(stdscr, top + screen.row() - 1, left + std::min(screen.column(), Screen::kColumns) - 1);
  static constexpr char kBeginUpdate[] = "\x1b[?2026h";
  static constexpr char kEndUpdate[] = "\x1b[?2026l";
  ssize_t ignored = ::write(outFd_, kBeginUpdate, sizeof kBeginUpdate - 1);
  wrefresh(stdscr);
  // The cursor changes inside the same update, so it never shows a moment
  // early or at the old place.
  showCursor(wanted);
  ignored = ::write(outFd_, kEndUpdate, sizeof kEndUpdate - 1);
  (void)ignored;
}

void TtyDevice::showCursor(int wanted) {
  if (wanted == cursorState_) return;
  cursorState_ = wanted;
  // Insert mode's tall cursor is a block where the terminal can set the
  // shape; elsewhere the "very visible" cursor, or the usual one.
  bool block = wanted == 2 && !type_.blockCursor.empty();
  if (wanted == 2 && !block) {
    if (curs_set(2) == ERR) curs_set(1);
  } else {
    curs_set(wanted);  // ncurses sends it at once
  }
  if (wanted != 0 && block != blockCursorShown_) {
    const std::string& shape = block ? type_.blockCursor : type_.usualCursor;
    ssize_t ignored = ::write(outFd_, shape.data(), shape.size());
    (void)ignored;
    blockCursorShown_ = block;
  }
}

void TtyDevice::bell() {
  set_term(screen_);
  beep();
}

TtyInput TtyDevice::readKeys(std::deque<std::string>& keys) {
  TtyInput input;
  if (!interactive_) return input;
  std::string bytes;
  char buffer[512];
  // Everything waiting, but not without end should the input never pause.
  while (bytes.size() < kLongestBurst) {
    struct pollfd waiting {
      inFd_, POLLIN, 0
    };
    if (::poll(&waiting, 1, 0) <= 0) break;
    if (!(waiting.revents & POLLIN)) {
      input.hangUp = (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      break;
    }
    ssize_t n = ::read(inFd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // End of file, or an error other than an interruption: the terminal is gone.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input.hangUp = true;
    break;
  }
  DecodedKeys decoded = decoder_.decode(bytes, steadyMicros());
  heldUntilMicros_ = decoded.waitUntil;
  for (std::string& key : decoded.keys) decodedAhead_.push_back(std::move(key));
  // Ctrl+C is the break: the keys after it wait for the next read.
  while (!decodedAhead_.empty()) {
    std::string key = std::move(decodedAhead_.front());
    decodedAhead_.pop_front();
    if (key == keys::CtrlC) {
      input.breakKey = true;
      break;
    }
    keys.push_back(std::move(key));
  }
  return input;
}

int TtyDevice::heldKeysDueInMs() const {
  if (!decodedAhead_.empty()) return 0;  // keys after a break, already decoded
  if (!heldUntilMicros_) return -1;
  std::int64_t left = *heldUntilMicros_ - steadyMicros();
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

}  // namespace console
