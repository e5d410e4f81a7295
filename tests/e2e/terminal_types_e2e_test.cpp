// The real programs on a pseudo-terminal of a given type: a terminal they
// cannot be shown on is refused in French alone, and a terminal without
// colours still shows the highlighted menu item.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_type.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

// Each case runs the program on a fresh folder and pseudo-terminal, waits for it to end, then
// checks its status, its complete output and the colour file. The output is searched raw, not
// through the emulated screen, so stray text or control bytes count too.
TEST(TerminalTypesEndToEnd, AnUnknownOrDumbTerminalIsRefusedInFrenchWithStatus2) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case cases[] = {
      {"no-such-terminal-here", "tresovia : type de terminal inconnu : no-such-terminal-here"},
      {"dumb", "tresovia : le terminal « dumb » ne peut pas placer le curseur"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 6 \r\n");
    vt::PtyProgram program({e2e::programPath("tresovia").string()}, dir.path(), c.term);
    int status = program.waitForExit();
    // The status is in the form wait gives, so WEXITSTATUS means something only once WIFEXITED
    // holds; a program killed by a signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status)) << c.term;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.term;
    // The search below for "rror" leaves out the first letter so that it matches both "Error" and
    // "error".
    const std::string& said = program.output();
    EXPECT_NE(said.find(c.message), std::string::npos) << c.term << ": " << said;
    // Nothing else: no line of ncurses' own, no screen drawn.
    EXPECT_EQ(said.find("rror"), std::string::npos) << c.term << ": " << said;
    // An escape byte starts the control sequences of a terminal, so its absence shows that no
    // cursor move or colour was sent before the refusal.
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << c.term << ": " << said;
    // A refused start must leave the user's colour file byte for byte as it was.
    EXPECT_EQ(dir.read("coul.dat"), " 6 \r\n");
  }
}

// COLUMNS or LINES beyond what ncurses holds are refused, naming the setting;
// a value it holds but the window does not have is no matter: the window's
// own size counts.
TEST(TerminalTypesEndToEnd, ASizeSettingNcursesCannotHoldIsRefusedByName) {
  struct Case {
    const char* setting;
    const char* message;
  };
  // The messages give 32767 as the largest value held, and all three settings exceed it. The
  // second case checks just the start of the message, the other two also the limit and whether it
  // counts columns or lines.
  const Case cases[] = {
      {"COLUMNS=9999999",
       "tresovia : COLUMNS=9999999 : la biblioth\u00e8que du terminal (ncurses) ne prend pas "
       "plus de 32767 colonnes"},
      {"COLUMNS=100000", "tresovia : COLUMNS=100000 : la biblioth\u00e8que du terminal"},
      {"LINES=300000",
       "tresovia : LINES=300000 : la biblioth\u00e8que du terminal (ncurses) ne prend pas plus "
       "de 32767 lignes"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 6 \r\n");
    // env sets the variable and then replaces itself with the program, so the status waited for
    // below is the program's own.
    vt::PtyProgram program({"/usr/bin/env", c.setting, e2e::programPath("tresovia").string()},
                           dir.path(), "xterm-256color");
    int status = program.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << c.setting;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.setting;
    const std::string& said = program.output();
    EXPECT_NE(said.find(c.message), std::string::npos) << c.setting << ": " << said;
    // The terminal type is a known one here, so "inconnu" would mean that the bad size had been
    // reported as an unknown type.
    EXPECT_EQ(said.find("inconnu"), std::string::npos) << c.setting << ": " << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << c.setting << ": " << said;
  }
  // The other side of the limit: 32767 for both settings is accepted, and the opening screen
  // appears although the window is far smaller.
  testing_support::TempDir dir;
  dir.write("coul.dat", " 6 \r\n");
  vt::PtyProgram program(
      {"/usr/bin/env", "COLUMNS=32767", "LINES=32767", e2e::programPath("tresovia").string()},
      dir.path(), "xterm-256color");
  EXPECT_TRUE(program.waitForText("appuyez sur une touche")) << program.screen().text();
}

// A type that cannot be used is told before a size setting it also has: the
// type is what the user must change first.
TEST(TerminalTypesEndToEnd, AnUnusableTypeIsToldBeforeASizeSetting) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case cases[] = {
      {"no-such-terminal-here", "tresovia : type de terminal inconnu : no-such-terminal-here"},
      {"dumb",
       "tresovia : le terminal \u00ab dumb \u00bb ne peut pas placer le curseur : TRESOVIA ne "
       "peut pas s'y afficher."},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("coul.dat", " 6 \r\n");
    // Both faults are present at once: the type given to the pseudo-terminal cannot be used, and
    // COLUMNS is beyond the limit. The message expected is the one for the type.
    vt::PtyProgram program(
        {"/usr/bin/env", "COLUMNS=9999999", e2e::programPath("tresovia").string()}, dir.path(),
        c.term);
    int status = program.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << c.term;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.term;
    const std::string& said = program.output();
    EXPECT_NE(said.find(c.message), std::string::npos) << c.term << ": " << said;
    // One refusal is reported, not both: the size setting must not be mentioned at all.
    EXPECT_EQ(said.find("COLUMNS"), std::string::npos) << c.term << ": " << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << c.term << ": " << said;
  }
}

// Reads the highlight from the attributes of the emulated cells: first as the menu opens on
// SORTIE, then after a right arrow has moved it to EMPRUNT.
TEST(TerminalTypesEndToEnd, WithoutColoursTheHighlightedItemShowsInReverseVideo) {
  for (const char* term : {"vt100", "xterm-mono"}) {
    // GTEST_SKIP leaves the whole test, not just this turn of the loop. When xterm-mono is the
    // missing type, vt100 has already been checked.
    if (!console::checkTerminalType(term, -1).refusal.empty()) {
      GTEST_SKIP() << "terminal type " << term << " is not installed here";
    }
    testing_support::TempDir dir;
    dir.write("coul.dat", " 6 \r\n");
    vt::PtyProgram program({e2e::programPath("tresovia").string()}, dir.path(), term);
    ASSERT_TRUE(program.waitForText("appuyez sur une touche")) << term;
    program.send(" ");
    ASSERT_TRUE(program.waitForText("Utilisez les")) << term;
    // The text can be on the screen before the frame that carries it has ended. Waiting until as
    // many frames have ended as had begun keeps the cells from being read halfway through a
    // drawing.
    ASSERT_TRUE(program.waitForFramesEnded(program.screen().framesBegun())) << term;
    // Scheme 6 highlights in black (0) on cyan (3): the first item, SORTIE.
    for (const std::string& key : std::vector<std::string>{"", "\x1b[C"}) {
      if (!key.empty()) {
        // The count is taken before the key is sent; taken after, it might already include the
        // answering frame, and the wait for one more would time out.
        int frames = program.screen().framesEnded();
        program.send(key);
        ASSERT_TRUE(program.waitForFramesEnded(frames + 1)) << term;
      }
      // Gathers every reversed glyph of the 25 x 80 screen, row by row. The comparison below is
      // with the whole string, so an old item left highlighted, or a reversed cell anywhere else,
      // makes it fail.
      std::string reversed;
      for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
          if (program.screen().cell(r, c).look.reverse)
            reversed += program.screen().cell(r, c).glyph;
        }
      }
      EXPECT_EQ(reversed, key.empty() ? " SORTIE " : "EMPRUNT ") << term << "\n"
                                                                 << program.screen().text();
    }
    EXPECT_EQ(program.screen().unknownSequences(), std::vector<std::string>{}) << term;
    EXPECT_TRUE(program.screen().shows("║ nom:")) << term << "\n" << program.screen().text();
  }
}

}  // namespace
