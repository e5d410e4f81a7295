/*
 * Shows a Screen on a real terminal through ncurses and turns the terminal's keys into the
 * program's key texts. The constructor opens the terminal, sets its modes and colours and arms a
 * crash handler; close() gives the terminal back and can be called more than once. present() sends
 * ncurses only the cells that differ from those it last sent, unless fullRedraw_, set by a change
 * of size, asks for all of them. readKeys() takes whatever keys are waiting and passes each to
 * decode(). ncurses works on one current screen at a time, so the methods select their own with
 * set_term before using it.
 */
#include "console/tty_device.h"

// Must come before the include: the header declares the wide-character calls used below, such as
// wget_wch and setcchar, only when this is set.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/cp437.h"
#include "console/terminal.h"

namespace console {

namespace {

// The sixteen palette colours as the nearest colours of the 256-colour cube
// and grey ramp, so that brown stays brown (index 130) where the terminal can.
constexpr std::array<short, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
// The palette in the terminal's own order (it swaps blue and red, cyan and brown).
constexpr std::array<short, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What a crash must write to give the terminal back, prepared while all is well
// because a signal handler may only write bytes.
char gRestoreSequence[256];
std::size_t gRestoreLength = 0;
// -1 means there is no terminal to give back. The constructor sets it only after the sequence and
// its length are ready, since the crash handler takes it as the sign that they can be used.
int gRestoreFd = -1;
struct termios gSavedModes;
bool gHaveSavedModes = false;

// Uses only calls that are allowed in a signal handler. The default action is then put back and
// the signal raised again, so that the process still ends by that signal and its parent sees the
// true cause.
void restoreAfterCrash(int sig) {
  if (gRestoreFd >= 0) {
    if (gHaveSavedModes) tcsetattr(gRestoreFd, TCSANOW, &gSavedModes);
    ssize_t ignored = ::write(gRestoreFd, gRestoreSequence, gRestoreLength);
    (void)ignored;
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void appendCapability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  // tigetstr answers null for a capability the terminal lacks and -1 for a name that is not a
  // string capability; both add nothing.
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

// A key without a character is a two-byte text, a zero byte and then the scan code: the up arrow
// is 0, 72. The zero is built by count because a "\0" literal would give an empty string.
std::string scanKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// The keys of a row have consecutive codes, so the code is the row's first one plus the position:
// 'g' is at 4 in the second row, 30 + 4 = 34. Capitals are folded to small letters; anything but a
// letter gives -1.
int altScan(unsigned int letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  char lower = static_cast<char>(letter | 0x20);
  for (int r = 0; r < 3; ++r) {
    auto pos = kRows[r].find(lower);
    if (pos != std::string_view::npos) return kFirst[r] + static_cast<int>(pos);
  }
  return -1;
}

int functionKeyScan(int n) {
  if (n >= 1 && n <= 10) return 58 + n;
  if (n == 11) return 133;
  if (n == 12) return 134;
  return -1;
}

// ncurses numbers these extended keys at run time, from the terminal description, so they can be
// recognised only by name.
int namedKeyScan(const char* name) {
  struct Named {
    const char* name;
    int scan;
  };
  static constexpr Named kNamed[] = {
      {"kLFT5", 115}, {"kRIT5", 116}, {"kEND5", 117}, {"kNXT5", 118}, {"kHOM5", 119},
      {"kPRV5", 132}, {"kUP5", 141},  {"kDN5", 145},  {"kIC5", 146},  {"kDC5", 147},
  };
  if (name == nullptr) return -1;
  for (const auto& n : kNamed) {
    if (std::strcmp(n.name, name) == 0) return n.scan;
  }
  return -1;
}

// Key codes of our own for the Ctrl combinations that have no ncurses name.
constexpr int kOwnKeyBase = KEY_MAX + 1;
// Indexed by key minus kOwnKeyBase, so the order must match the offsets in kForms below:
// "\x1b[5;5~" is offset 5, which gives 132.
constexpr int kOwnScanCodes[] = {115, 116, 117, 118, 119, 132, 141, 145};

// Terminals send some keys in either of two forms (normal or application
// mode, xterm or rxvt style) whatever their terminal description says; both
// are accepted so that a key never comes out as loose characters.
void acceptBothKeyForms() {
  struct Form {
    const char* sequence;
    int key;
  };
  static const Form kForms[] = {
      {"\x1b[A", KEY_UP},
      {"\x1bOA", KEY_UP},
      {"\x1b[B", KEY_DOWN},
      {"\x1bOB", KEY_DOWN},
      {"\x1b[C", KEY_RIGHT},
      {"\x1bOC", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT},
      {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},
      {"\x1bOH", KEY_HOME},
      {"\x1b[1~", KEY_HOME},
      {"\x1b[7~", KEY_HOME},
      {"\x1b[F", KEY_END},
      {"\x1bOF", KEY_END},
      {"\x1b[4~", KEY_END},
      {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},
      {"\x1b[3~", KEY_DC},
      {"\x1b[5~", KEY_PPAGE},
      {"\x1b[6~", KEY_NPAGE},
      {"\x1bOP", KEY_F(1)},
      {"\x1bOQ", KEY_F(2)},
      {"\x1bOR", KEY_F(3)},
      {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)},
      {"\x1b[12~", KEY_F(2)},
      {"\x1b[13~", KEY_F(3)},
      {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)},
      {"\x1b[17~", KEY_F(6)},
      {"\x1b[18~", KEY_F(7)},
      {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)},
      {"\x1b[21~", KEY_F(10)},
      {"\x1b[23~", KEY_F(11)},
      {"\x1b[24~", KEY_F(12)},
      {"\x1b[1;5D", kOwnKeyBase + 0},
      {"\x1b[1;5C", kOwnKeyBase + 1},
      {"\x1b[1;5F", kOwnKeyBase + 2},
      {"\x1b[6;5~", kOwnKeyBase + 3},
      {"\x1b[1;5H", kOwnKeyBase + 4},
      {"\x1b[5;5~", kOwnKeyBase + 5},
      {"\x1b[1;5A", kOwnKeyBase + 6},
      {"\x1b[1;5B", kOwnKeyBase + 7},
      {"\x1bOd", kOwnKeyBase + 0},
      {"\x1bOc", kOwnKeyBase + 1},
      {"\x1b[8^", kOwnKeyBase + 2},
      {"\x1b[6^", kOwnKeyBase + 3},
      {"\x1b[7^", kOwnKeyBase + 4},
  };
  // define_key works on the current ncurses screen, so newterm must have been called before.
  for (const Form& form : kForms) define_key(form.sequence, form.key);
}

}  // namespace

TtyDevice::TtyDevice(int inFd, int outFd, const char* termName, bool interactive)
    : inFd_(inFd), outFd_(outFd), interactive_(interactive) {
  // Read before ncurses changes the modes, so that close() and the crash handler can put back what
  // the user had.
  if (interactive_ && tcgetattr(inFd_, &gSavedModes) == 0) gHaveSavedModes = true;
  // The streams get duplicates of the descriptors, so closing them in the destructor leaves the
  // caller's own open. Without interaction the input is /dev/null, and no key can come from it.
  in_ = interactive_ ? fdopen(dup(inFd_), "r") : fopen("/dev/null", "r");
  out_ = fdopen(dup(outFd_), "w");
  if (in_ == nullptr || out_ == nullptr) throw NoTerminal("impossible d'ouvrir le terminal");
  screen_ = newterm(termName, out_, in_);
  if (screen_ == nullptr) {
    throw NoTerminal(std::string("type de terminal inconnu : ") +
                     (termName ? termName : (getenv("TERM") ? getenv("TERM") : "(aucun)")));
  }
  set_term(screen_);
  open_ = true;
  // There may be no window to ask for a size here, so the size is fixed at exactly one Screen;
  // followSize leaves it alone.
  if (!interactive_) resizeterm(Screen::kRows, Screen::kColumns);
  // Ctrl+C now arrives as character 3, which decode() reports as the break key, instead of raising
  // SIGINT.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Reading returns ERR at once when no key is waiting. The loop in readKeys and the look behind
  // an Esc in decode both depend on it.
  nodelay(stdscr, TRUE);
  // Milliseconds to wait after an Esc for the rest of a key sequence; kept short so that the Esc
  // key itself answers quickly.
  set_escdelay(25);
  acceptBothKeyForms();
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  curs_set(0);
  setUpColours();

  // Ends a screen update first, in case the crash falls between the two marks present() writes and
  // the terminal is holding its display back. Then come attributes, cursor, keypad mode and, last,
  // the return from the alternate screen.
  std::string restore = "\x1b[?2026l";
  appendCapability(restore, "sgr0");
  appendCapability(restore, "cnorm");
  appendCapability(restore, "rmkx");
  appendCapability(restore, "rmcup");
  if (interactive_ && restore.size() < sizeof gRestoreSequence) {
    std::memcpy(gRestoreSequence, restore.data(), restore.size());
    gRestoreLength = restore.size();
    gRestoreFd = outFd_;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      struct sigaction current {};
      sigaction(sig, nullptr, &current);
      // A signal that already has a handler keeps it.
      if (current.sa_handler == SIG_DFL) std::signal(sig, restoreAfterCrash);
    }
  }
}

TtyDevice::~TtyDevice() {
  // The order matters: close() still needs the ncurses screen, and the screen writes through out_,
  // so the streams go last.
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
  endwin();
  if (interactive_) {
    // From here on the crash handler leaves the terminal alone, as it no longer belongs to the
    // program.
    gRestoreFd = -1;
    if (gHaveSavedModes) tcsetattr(inFd_, TCSANOW, &gSavedModes);
  }
}

void TtyDevice::setUpColours() {
  if (!has_colors()) return;
  start_color();
  // Sixteen foregrounds by eight backgrounds make 128 pairs, numbered from 1 because pair 0 is
  // reserved by ncurses; hence more than 128 are needed.
  if (COLORS >= 256 && COLOR_PAIRS > 128) {
    colourMode_ = 256;
  } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
    colourMode_ = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colourMode_ = 8;
  } else {
    return;
  }
  for (short fg = 0; fg < 16; ++fg) {
    for (short bg = 0; bg < 8; ++bg) {
      if (colourMode_ == 8) {
        // With eight colours only the dark foregrounds get a pair, and present() adds bold for the
        // bright ones. Black on black would be pair 0, which cannot be set.
        if (fg < 8 && (fg != 0 || bg != 0))
          init_pair(static_cast<short>(fg * 8 + bg), kAnsi[fg], kAnsi[bg]);
      } else {
        const auto& table = colourMode_ == 256 ? kXterm256 : kAnsi;
        // present() computes the same number for a cell, so the two formulas must change together:
        // foreground 14 on background 1 is 1 + 112 + 1 = 114.
        init_pair(static_cast<short>(1 + fg * 8 + bg), table[fg], table[bg]);
      }
    }
  }
}

void TtyDevice::followSize() {
  struct winsize size {};
  // A terminal that reports zero rows does not know its size; the present one is kept.
  if (!interactive_ || ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return;
  if (size.ws_row != LINES || size.ws_col != COLS) {
    resizeterm(size.ws_row, size.ws_col);
    fullRedraw_ = true;
  }
}

// Tells whether the terminal needs repainting even if the Screen has not changed. The size is
// checked first because that check may be what sets the flag.
bool TtyDevice::stale() {
  set_term(screen_);
  followSize();
  return fullRedraw_;
}

bool TtyDevice::present(const Screen& screen) {
  set_term(screen_);
  followSize();
  if (LINES < Screen::kRows || COLS < Screen::kColumns) {
    // The notice is drawn once, not at each call, until the terminal is large enough again.
    if (!tooSmallShown_) {
      curs_set(0);
      cursorState_ = 0;
      attrset(A_NORMAL);
      erase();
      mvaddstr(0, 0, "Le terminal est trop petit pour TRESOVIA.");
      mvaddstr(1, 0, "Agrandissez-le \u00e0 80 colonnes et 25 lignes au moins.");
      refresh();
      tooSmallShown_ = true;
    }
    // The notice has overwritten cells that shown_ still remembers, so the next picture that fits
    // must be painted whole.
    fullRedraw_ = true;
    return false;
  }
  tooSmallShown_ = false;
  // Centres the picture: for 25 rows by 80 columns, a terminal of 31 by 100 gives top 3 and left
  // 10.
  int top = (LINES - Screen::kRows) / 2;
  int left = (COLS - Screen::kColumns) / 2;
  if (fullRedraw_) {
    // After a resize the terminal may hold anything: repaint it whole.
    attrset(A_NORMAL);
    erase();
    // Makes the next refresh clear the terminal and send everything, instead of relying on what
    // ncurses believes is there.
    clearok(curscr, TRUE);
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const Cell& cell = screen.cell(r, c);
      // Screen counts rows and columns from 1, shown_ from 0, row after row.
      Cell& before = shown_[static_cast<std::size_t>((r - 1) * Screen::kColumns + (c - 1))];
      if (!fullRedraw_ && cell == before) continue;
      before = cell;
      wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), 0};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colourMode_ == 8) {
        // Foreground 14 becomes colour 6 with bold.
        pair = static_cast<short>((cell.fg & 7) * 8 + cell.bg);
        if (cell.fg >= 8) attrs |= A_BOLD;
      } else if (colourMode_ != 0) {
        pair = static_cast<short>(1 + cell.fg * 8 + cell.bg);
      }
      cchar_t cc;
      setcchar(&cc, glyph, attrs, pair, nullptr);
      mvwadd_wch(stdscr, top + r - 1, left + c - 1, &cc);
    }
  }
  fullRedraw_ = false;
  int wanted = screen.cursorVisible() ? (screen.cursorTall() ? 2 : 1) : 0;
  // Placed after the cells, since writing them moves the cursor. A column past the last one is
  // held at the last.
  wmove(stdscr, top + screen.row() - 1, left + std::min(screen.column(), Screen::kColumns) - 1);
  static constexpr char kBeginUpdate[] = "\x1b[?2026h";
  static constexpr char kEndUpdate[] = "\x1b[?2026l";
  // Between the two marks the terminal holds its display back, so the picture appears in one
  // piece. They bypass the ncurses stream, which works because wrefresh flushes its output before
  // it returns.
  ssize_t ignored = ::write(outFd_, kBeginUpdate, sizeof kBeginUpdate - 1);
  wrefresh(stdscr);
  ignored = ::write(outFd_, kEndUpdate, sizeof kEndUpdate - 1);
  (void)ignored;
  if (wanted != cursorState_) {
    // Some terminals have no tall cursor; they get the normal one. The wish, not the outcome, is
    // remembered, so the attempt is not repeated at each picture.
    if (curs_set(wanted) == ERR && wanted == 2) curs_set(1);
    cursorState_ = wanted;
  }
  return true;
}

void TtyDevice::bell() {
  set_term(screen_);
  beep();
}

// Adds the key text for one result of wget_wch: with KEY_CODE_YES `key` is an ncurses key code,
// otherwise a character. Keys with no equivalent add nothing.
void TtyDevice::decode(int status, unsigned int key, std::deque<std::string>& keys,
                       TtyInput& input) {
  if (status == KEY_CODE_YES) {
    switch (key) {
      case KEY_UP:
        keys.push_back(scanKey(72));
        return;
      case KEY_DOWN:
        keys.push_back(scanKey(80));
        return;
      case KEY_LEFT:
        keys.push_back(scanKey(75));
        return;
      case KEY_RIGHT:
        keys.push_back(scanKey(77));
        return;
      case KEY_HOME:
      case KEY_FIND:
      case KEY_A1:
        keys.push_back(scanKey(71));
        return;
      case KEY_END:
      case KEY_SELECT:
      case KEY_C1:
        keys.push_back(scanKey(79));
        return;
      case KEY_PPAGE:
      case KEY_A3:
        keys.push_back(scanKey(73));
        return;
      case KEY_NPAGE:
      case KEY_C3:
        keys.push_back(scanKey(81));
        return;
      case KEY_IC:
        keys.push_back(scanKey(82));
        return;
      case KEY_DC:
        keys.push_back(scanKey(83));
        return;
      case KEY_BTAB:
        keys.push_back(scanKey(15));
        return;
      case KEY_BACKSPACE:
        keys.push_back("\b");
        return;
      case KEY_ENTER:
        keys.push_back("\r");
        return;
      case KEY_RESIZE:
        fullRedraw_ = true;
        return;
      default:
        break;
    }
    if (key >= static_cast<unsigned>(KEY_F(1)) && key <= static_cast<unsigned>(KEY_F(12))) {
      keys.push_back(scanKey(functionKeyScan(static_cast<int>(key) - KEY_F0)));
      return;
    }
    // Negative for the standard ncurses codes, which lie below kOwnKeyBase.
    int own = static_cast<int>(key) - kOwnKeyBase;
    if (own >= 0 && own < static_cast<int>(std::size(kOwnScanCodes))) {
      keys.push_back(scanKey(kOwnScanCodes[own]));
      return;
    }
    int scan = namedKeyScan(keyname(static_cast<int>(key)));
    if (scan >= 0) keys.push_back(scanKey(scan));
    return;
  }
  if (key == 3) {
    input.breakKey = true;
    return;
  }
  // Alt with a letter arrives as Esc and the letter, so the next input is examined at once: Esc
  // then "x" gives scan code 45. If nothing follows, it was the Esc key. Anything else is decoded
  // as a key of its own after the Esc, so Esc then "5" gives both.
  if (key == 27) {
    wint_t next;
    int st = wget_wch(stdscr, &next);
    if (st == OK && next < 128 && altScan(next) >= 0 &&
        ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
      keys.push_back(scanKey(altScan(next)));
      return;
    }
    keys.push_back("\x1b");
    if (st != ERR) decode(st, next, keys, input);
    return;
  }
  if (key == 10 || key == 13) {
    keys.push_back("\r");
    return;
  }
  if (key == 127 || key == 8) {
    keys.push_back("\b");
    return;
  }
  int code = unicodeToCp437(static_cast<char32_t>(key));
  // Drops characters the code page lacks, and code 0 too, because a zero byte begins a scan-code
  // text.
  if (code > 0) keys.push_back(std::string(1, static_cast<char>(code)));
}

TtyInput TtyDevice::readKeys(std::deque<std::string>& keys) {
  TtyInput input;
  if (!interactive_) return input;
  set_term(screen_);
  wint_t key;
  int status;
  while ((status = wget_wch(stdscr, &key)) != ERR) {
    decode(status, key, keys, input);
    // Stops at the break key; keys read before it stay in the queue and later ones are left
    // unread.
    if (input.breakKey) break;
  }
  return input;
}

}  // namespace console
