// The real terminal path on a pseudo-terminal, for several terminal types: the
// bytes the terminal receives are read by a small terminal emulator, and what
// it would show is checked: every colour pair of the palette, the highlight
// of a terminal without colours, and the insert-mode cursor's shape.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_type.h"
#include "console/terminal/tty_terminal.h"
#include "tests/support/pty_console.h"
#include "tests/support/vt_screen.h"

namespace {

// Test names from terminal types: "xterm-256color" gives xterm_256color.
std::string nameFrom(std::string term) {
  for (char& c : term)
    if (c == '-') c = '_';
  return term;
}
std::string TermName(const ::testing::TestParamInfo<const char*>& param) {
  return nameFrom(param.param);
}

bool installed(const char* term) { return console::checkTerminalType(term, -1).refusal.empty(); }

// The program's console on one end of a new pseudo-terminal, the emulator on
// the other.
struct PtyConsole : testing_support::PtyConsole {
  using testing_support::PtyConsole::PtyConsole;
  // Lets the program show its screen, then reads what the terminal got.
  void show() {
    con->keyboard.poll();
    readAll();
  }
  void readAll() {
    char buffer[8192];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) {
      std::string_view got(buffer, static_cast<std::size_t>(n));
      bytes.append(got);
      shown.feed(got);
    }
  }
  vt::VtScreen shown;
  std::string bytes;
};

class ColourTable : public ::testing::TestWithParam<const char*> {};

TEST_P(ColourTable, EveryForegroundOnEveryBackgroundShowsAsItself) {
  const char* term = GetParam();
  if (!installed(term)) GTEST_SKIP() << "terminal type " << term << " is not installed here";
  PtyConsole pty(term);
  ASSERT_TRUE(pty.con);
  console::Screen& screen = pty.con->screen;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      screen.moveTo(fg + 1, bg * 3 + 1);
      screen.setColours(fg, bg);
      screen.write("X");
    }
  }
  pty.show();
  ASSERT_EQ(pty.shown.framesEnded(), 1);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const vt::VtCell& cell = pty.shown.cell(fg + 1, bg * 3 + 1);
      vt::SeenColours seen = vt::seenColours(cell.look);
      EXPECT_EQ(cell.glyph, "X");
      EXPECT_EQ(seen.fg, fg) << term << ": " << fg << " on " << bg;
      EXPECT_EQ(seen.bg, bg) << term << ": " << fg << " on " << bg;
    }
  }
  EXPECT_EQ(pty.shown.unknownSequences(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, ColourTable,
                         ::testing::Values("xterm", "linux", "screen", "xterm-16color",
                                           "xterm-256color"),
                         TermName);

class Monochrome : public ::testing::TestWithParam<const char*> {};

TEST_P(Monochrome, TheEmphasisColoursShowInReverseVideoAndNothingElse) {
  const char* term = GetParam();
  if (!installed(term)) GTEST_SKIP() << "terminal type " << term << " is not installed here";
  PtyConsole pty(term);
  ASSERT_TRUE(pty.con);
  console::Screen& screen = pty.con->screen;
  pty.terminal->setEmphasisColours(0, 11);  // a background of 11 shows as 3
  screen.moveTo(1, 1);
  screen.setColours(14, 1);
  screen.write("AAA");
  screen.setColours(0, 3);
  screen.write("BBB");
  screen.setColours(0, 1);
  screen.write("CCC");
  pty.show();
  for (int c = 1; c <= 9; ++c)
    EXPECT_EQ(pty.shown.cell(1, c).look.reverse, c >= 4 && c <= 6) << "column " << c;
  // The highlight moves: the cells already shown follow.
  pty.terminal->setEmphasisColours(14, 1);
  screen.moveTo(2, 1);
  screen.write(" ");
  pty.show();
  for (int c = 1; c <= 9; ++c)
    EXPECT_EQ(pty.shown.cell(1, c).look.reverse, c <= 3) << "column " << c;
  EXPECT_EQ(pty.shown.unknownSequences(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, Monochrome, ::testing::Values("vt100", "xterm-mono"),
                         TermName);

TEST(TerminalTypeCheck, UnknownAndDumbTerminalsAreRefusedInFrench) {
  struct Case {
    const char* term;
    const char* refusal;
  };
  const Case cases[] = {
      {"no-such-terminal-here", "type de terminal inconnu : no-such-terminal-here"},
      {"", "type de terminal inconnu : (aucun)"},
      {nullptr, "type de terminal inconnu : (aucun)"},
      {"dumb",
       "le terminal « dumb » ne peut pas placer le curseur : TRESOVIA ne peut pas s'y afficher."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::checkTerminalType(c.term, -1).refusal, c.refusal)
        << (c.term ? c.term : "null");
  }
  EXPECT_EQ(console::checkTerminalType("xterm-256color", -1).refusal, "");
}

// A terminal whose description cannot set the cursor's shape still takes
// xterm's sequence when its type is xterm's or tmux's, or when the program
// runs inside tmux (TMUX set and not empty), whatever the type says.
TEST(TerminalTypeCheck, TheShapeSequenceGoesToXtermAndTmuxOnly) {
  struct Case {
    const char* term;
    const char* tmux;  // null: TMUX unset
    bool shapes;
  };
  const Case cases[] = {
      {"screen", nullptr, false},
      {"screen", "", false},
      {"screen", "/tmp/tmux-1000/default,4242,0", true},
      {"linux", "/tmp/tmux-1000/default,4242,0", true},
      {"vt100", nullptr, false},
      {"xterm", nullptr, true},
      {"xterm-256color", "", true},
      {"tmux-256color", nullptr, true},
  };
  const char* outer = std::getenv("TMUX");
  const std::optional<std::string> savedTmux =
      outer != nullptr ? std::optional<std::string>(outer) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " TMUX=" + (c.tmux != nullptr ? c.tmux : "(unset)"));
    if (!installed(c.term)) continue;
    if (c.tmux != nullptr) {
      setenv("TMUX", c.tmux, 1);
    } else {
      unsetenv("TMUX");
    }
    const console::TerminalType type = console::checkTerminalType(c.term, -1);
    EXPECT_EQ(type.refusal, "");
    EXPECT_EQ(type.blockCursor, c.shapes ? "\x1b[1 q" : "");
    EXPECT_EQ(type.usualCursor, c.shapes ? "\x1b[0 q" : "");
  }
  if (savedTmux) {
    setenv("TMUX", savedTmux->c_str(), 1);
  } else {
    unsetenv("TMUX");
  }
}

// While the program runs, the terminal sends the key strings its description
// lists (terminfo's smkx puts it in that mode, where it has one); the user's
// own key modes come back when the program ends.
TEST(KeyModes, TheTerminalSendsItsDescribedKeysUntilTheEnd) {
  struct Case {
    const char* term;
    bool application;  // its description's key strings are application-mode ones
  };
  const Case cases[] = {{"xterm-256color", true}, {"screen", true}, {"linux", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (!installed(c.term)) GTEST_SKIP() << "terminal type " << c.term << " is not installed here";
    PtyConsole pty(c.term);
    ASSERT_TRUE(pty.con);
    pty.show();
    EXPECT_EQ(pty.shown.applicationCursorKeys(), c.application);
    EXPECT_EQ(pty.shown.applicationKeypad(), c.application);
    pty.terminal->close();
    pty.readAll();
    EXPECT_FALSE(pty.shown.applicationCursorKeys());
    EXPECT_FALSE(pty.shown.applicationKeypad());
  }
}

struct CursorCase {
  const char* term;
  bool shapes;  // the terminal can set the cursor's shape
  // Otherwise its "very visible" cursor (terminfo's cvvis), the tall one.
  const char* veryVisible = nullptr;
};

std::string CaseName(const ::testing::TestParamInfo<CursorCase>& param) {
  return nameFrom(param.param.term);
}

class CursorShape : public ::testing::TestWithParam<CursorCase> {
 protected:
  void SetUp() override {
    // Inside tmux any terminal type would follow the shape sequence.
    const char* tmux = std::getenv("TMUX");
    if (tmux != nullptr) savedTmux = tmux;
    unsetenv("TMUX");
  }
  void TearDown() override {
    if (!savedTmux.empty()) setenv("TMUX", savedTmux.c_str(), 1);
  }
  std::string savedTmux;
};

TEST_P(CursorShape, InsertModeShowsABlockAndTheUsersCursorComesBack) {
  const CursorCase& c = GetParam();
  if (!installed(c.term)) GTEST_SKIP() << "terminal type " << c.term << " is not installed here";
  PtyConsole pty(c.term);
  ASSERT_TRUE(pty.con);
  console::Screen& screen = pty.con->screen;
  screen.moveTo(5, 5);
  screen.showCursor(true);
  pty.show();
  EXPECT_TRUE(pty.shown.cursorVisible());
  EXPECT_EQ(pty.shown.cursorShape(), 0);
  std::size_t before = pty.bytes.size();
  screen.setTallCursor(true);
  pty.show();
  EXPECT_TRUE(pty.shown.cursorVisible());
  std::string sent = pty.bytes.substr(before);
  if (c.shapes) {
    EXPECT_EQ(pty.shown.cursorShape(), 1) << c.term;  // a blinking block
  } else {
    EXPECT_EQ(sent.find(" q"), std::string::npos) << c.term;
    EXPECT_NE(sent.find(c.veryVisible), std::string::npos) << c.term;
  }
  // Sent inside the frame, with the screen.
  EXPECT_FALSE(pty.shown.insideFrame());
  EXPECT_EQ(sent.rfind("\x1b[?2026l"), sent.size() - 8) << c.term;
  screen.setTallCursor(false);
  pty.show();
  EXPECT_EQ(pty.shown.cursorShape(), 0);
  screen.setTallCursor(true);
  pty.show();
  // The run ends in insert mode: the user's own cursor shape comes back.
  pty.terminal->close();
  pty.readAll();
  EXPECT_EQ(pty.shown.cursorShape(), 0);
  EXPECT_TRUE(pty.shown.cursorVisible());
}

// Only insert mode changes the cursor's shape: until it is first asked for,
// the cursor shows in the shape the user's terminal had (here a bar), however
// often it is hidden and shown again; once insert mode ends, the terminal's
// usual shape.
TEST_P(CursorShape, OutsideInsertModeTheCursorKeepsTheUsersShape) {
  const CursorCase& c = GetParam();
  if (!c.shapes) GTEST_SKIP() << "terminal type " << c.term << " sets no cursor shape";
  if (!installed(c.term)) GTEST_SKIP() << "terminal type " << c.term << " is not installed here";
  PtyConsole pty(c.term);
  ASSERT_TRUE(pty.con);
  pty.shown.feed("\x1b[6 q");  // the user's own bar cursor, set before the run
  console::Screen& screen = pty.con->screen;
  screen.moveTo(5, 5);
  screen.showCursor(true);
  pty.show();
  EXPECT_EQ(pty.shown.cursorShape(), 6);
  screen.showCursor(false);
  pty.show();
  screen.showCursor(true);
  pty.show();
  EXPECT_TRUE(pty.shown.cursorVisible());
  EXPECT_EQ(pty.shown.cursorShape(), 6);
  screen.setTallCursor(true);
  pty.show();
  EXPECT_EQ(pty.shown.cursorShape(), 1);
  screen.showCursor(false);
  pty.show();
  screen.showCursor(true);
  pty.show();
  EXPECT_EQ(pty.shown.cursorShape(), 1);
  screen.setTallCursor(false);
  pty.show();
  EXPECT_EQ(pty.shown.cursorShape(), 0);
}

TEST(CursorShapeAfterACrash, TheUsersCursorComesBackBeforeTheCoreDump) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer takes the crash with a handler of its own";
#else
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  struct termios before {};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    auto terminal = console::TtyTerminal::openTty(slave, slave, "xterm-256color");
    console::Console con(*terminal);
    con.screen.showCursor(true);
    con.screen.setTallCursor(true);
    con.keyboard.poll();
    struct rlimit noCore {};
    setrlimit(RLIMIT_CORE, &noCore);
    std::raise(SIGSEGV);
    _exit(0);
  }
  close(slave);
  vt::VtScreen shown;
  std::string bytes;
  char buffer[8192];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0) {  // until the child is gone (EIO)
    bytes.append(buffer, static_cast<std::size_t>(n));
    shown.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The master reads the modes of its terminal's side: the user's own again
  // (echo and line editing on), not the program's raw ones.
  struct termios after {};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  close(master);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_NE(bytes.find("\x1b[1 q"), std::string::npos);  // the block was shown
  EXPECT_EQ(shown.cursorShape(), 0);
  EXPECT_FALSE(shown.alternateScreen());
#endif
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, CursorShape,
                         ::testing::Values(CursorCase{"xterm-256color", true},
                                           CursorCase{"tmux-256color", true},
                                           CursorCase{"xterm", true},
                                           CursorCase{"linux", false, "\x1b[?25h\x1b[?8c"},
                                           CursorCase{"screen", false, "\x1b[34l"}),
                         CaseName);

}  // namespace
