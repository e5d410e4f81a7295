// The real tresovia on a pseudo-terminal as the user sees it: the screens
// against their golden pictures (the glyphs, the colours the eye sees, the
// real cursor), the cursor at each question and as the answer is typed, and
// the terminal's modes while the program runs and after each way it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/text/cp437.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/golden_screen.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";
const std::string kDown = "\x1b[B";
const std::string kEnter = "\r";

class TerminalAsSeen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("coul.dat", " 6 \r\n");
    for (const char* name : {"banq.dat", "empr1.dat", "empr2.dat", "empr3.dat", "compte.dat"})
      dir.write(name, "");
    dir.write("compteur.dat", " 1             1 \r\n");
  }
  vt::PtyProgram start() {
    return vt::PtyProgram({e2e::programPath("tresovia").string()}, dir.path(), "xterm-256color");
  }
  testing_support::TempDir dir;
};

// Reads until the terminal shows `golden` outside a frame; the differences
// left after `timeoutMs` otherwise.
std::string waitForGolden(vt::PtyProgram& program, const std::string& golden,
                          int timeoutMs = 10000) {
  const testing_support::GoldenScreen picture = testing_support::loadGolden(golden);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::string found = testing_support::differences(picture, program.screen());
    if (found.empty() && !program.screen().insideFrame()) return "";
    if (std::chrono::steady_clock::now() > deadline) return found;
    program.readSome(50);
  }
}

// Reads until the real cursor is visible at (row, col); false after 5 s.
bool waitForCursor(vt::PtyProgram& program, int row, int col) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const vt::VtScreen& s = program.screen();
    if (s.cursorVisible() && s.cursorRow() == row && s.cursorColumn() == col && !s.insideFrame())
      return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    program.readSome(50);
  }
}

std::string cursorOf(const vt::VtScreen& s) {
  return std::string(s.cursorVisible() ? "visible" : "hidden") + " at (" +
         std::to_string(s.cursorRow()) + ", " + std::to_string(s.cursorColumn()) + ")";
}

struct RealScreen {
  const char* golden;
  std::vector<std::string> sent;  // after the title screen's key
  std::string last = "";          // sent once the screen shows `shownBefore`
  std::string shownBefore = "";
};

TEST_F(TerminalAsSeen, EachScreenIsItsGoldenPicture) {
  const RealScreen screens[] = {
      {"main_screen", {}},
      {"exit_menu", {kEnter}},
      {"loan_menu", {kRight, kEnter}},
      {"colour_menu", {kRight, kRight, kRight, kRight, kEnter}},
      {"about_box", {kEnter, kDown, kEnter}},
      {"letterhead_entry", {kRight, kEnter, kEnter}},
      {"account_names_entry", {kRight, kRight, kEnter, kEnter}},
      // Ctrl+C breaks at once, keys typed ahead or not: it waits for the question.
      {"break_report", {kRight, kEnter, kEnter}, "\x03", "RAISON SOCIALE"},
  };
  {
    vt::PtyProgram program = start();
    std::string found = waitForGolden(program, "title");
    EXPECT_TRUE(found.empty()) << found;
  }
  for (const RealScreen& screen : screens) {
    vt::PtyProgram program = start();
    ASSERT_TRUE(program.waitForText("appuyez sur une touche")) << program.screen().text();
    program.send(" ");
    ASSERT_TRUE(program.waitForText("Utilisez les fl")) << program.screen().text();
    for (const auto& bytes : screen.sent) program.send(bytes);
    if (!screen.last.empty()) {
      ASSERT_TRUE(program.waitForText(screen.shownBefore)) << program.screen().text();
      program.send(screen.last);
    }
    std::string found = waitForGolden(program, screen.golden);
    EXPECT_TRUE(found.empty()) << found;
  }
}

// The comparison grid of 100000 at 7 % over 10 years on the real terminal:
// its final picture, and, while the grid fills, the monthly rates rewritten
// over the top line (the wait banner covers most of them at the end).
TEST_F(TerminalAsSeen, TheComparisonGridShowsItsRatesWhileItFills) {
  dir.write("empr1.dat", " 0 \r\n 0 \r\nDupont\r\n1 rue Haute\r\n75001\r\nParis\r\n");
  dir.write("empr2.dat", "PR-1\r\nD-7\r\n01/02/94\r\n 100000 \r\n 7 \r\n");
  dir.write("empr3.dat", " 12 \r\n 10 \r\n 1 \r\n 0 \r\n");
  vt::PtyProgram program = start();
  program.keepFrameScreens(true);
  ASSERT_TRUE(program.waitForText("appuyez sur une touche"));
  program.send(" ");
  ASSERT_TRUE(program.waitForText("Utilisez les fl"));
  for (const std::string& key : {kRight, kEnter, kDown, kDown, kDown, kDown, kDown, kEnter})
    program.send(key);
  std::string found = waitForGolden(program, "comparison_grid", 60000);
  EXPECT_TRUE(found.empty()) << found;
  // The base monthly rate 7 / 1200 and the rate step, in the plain form.
  const std::string rates = " 5.833333333333334D-03       1.66666679433547D-04 ";
  bool shown = false;
  for (const auto& frame : program.screen().frameEnds()) {
    std::string row;
    for (int c = 0; c < static_cast<int>(rates.size()); ++c) row += frame.screen[c].glyph;
    shown = shown || row == rates;
  }
  EXPECT_TRUE(shown) << "no frame showed the rates on the top line";
}

// The letterhead's eight questions: where each prompt stands, and the cursor
// right after its "? ", moving on with each character typed.
TEST_F(TerminalAsSeen, TheRealCursorStandsWhereTheAnswerGoes) {
  struct Question {
    int row;
    const char* prompt;
  };
  const Question questions[] = {
      {8, "RAISON SOCIALE:    "}, {10, "ADRESSE:  "},  {11, "CODE postal: "},
      {12, "VILLE:  "},           {14, "TEL:  "},      {15, "FAX:  "},
      {16, "N°registre:  "},      {17, "PUBLICITE: "},
  };
  vt::PtyProgram program = start();
  ASSERT_TRUE(program.waitForText("appuyez sur une touche"));
  program.send(" ");
  ASSERT_TRUE(program.waitForText("Utilisez les fl"));
  program.send(kRight);
  program.send(kEnter);
  program.send(kEnter);
  for (const Question& q : questions) {
    const int length = static_cast<int>(console::cp437(q.prompt).size());
    const int answerColumn = 18 + length + 2;
    EXPECT_TRUE(waitForCursor(program, q.row, answerColumn))
        << q.prompt << ": the cursor is " << cursorOf(program.screen());
    program.send("Ab");
    EXPECT_TRUE(waitForCursor(program, q.row, answerColumn + 2))
        << q.prompt << " after two letters: the cursor is " << cursorOf(program.screen());
    program.send(kEnter);
  }
  // Back on the main screen, where nothing is typed: no cursor.
  ASSERT_TRUE(program.waitForText("Utilisez les fl"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((program.screen().cursorVisible() || program.screen().insideFrame()) &&
         std::chrono::steady_clock::now() < deadline)
    program.readSome(50);
  EXPECT_FALSE(program.screen().cursorVisible()) << cursorOf(program.screen());
}

// What a shell needs back: echo, canonical input, signals from the keys,
// output processing, and the special characters.
std::string modesDiffer(const struct termios& want, const struct termios& got) {
  std::string out;
  if (want.c_iflag != got.c_iflag) out += " input flags";
  if (want.c_oflag != got.c_oflag) out += " output flags";
  if (want.c_cflag != got.c_cflag) out += " control flags";
  if (want.c_lflag != got.c_lflag) out += " local flags";
  for (int i = 0; i < NCCS; ++i)
    if (want.c_cc[i] != got.c_cc[i]) out += " c_cc[" + std::to_string(i) + "]";
  return out;
}

// Sends a key until the program ends (a report drops the keys typed in its
// first moments); its wait status, or -1 after 10 s.
int pressUntilTheEnd(vt::PtyProgram& program) {
  for (int tries = 0; tries < 50; ++tries) {
    program.send(" ");
    int status = program.waitForExit(200);
    if (status != -1) return status;
  }
  return -1;
}

enum class Ending { Normal, ErrorReport, Break, Signal };

struct EndingCase {
  const char* what;
  Ending ending;
  int signal;      // for Ending::Signal
  int exitStatus;  // the status the run ends with, or -1 for a death by the signal
};

TEST_F(TerminalAsSeen, TheTerminalModesComeBackAfterEveryEnding) {
  std::vector<EndingCase> cases = {
      {"the exit item", Ending::Normal, 0, 0},
      {"the error report, then the exit item", Ending::ErrorReport, 0, 0},
      {"the break report", Ending::Break, 0, 1},
      {"SIGINT, the break", Ending::Signal, SIGINT, 1},
      {"SIGTERM", Ending::Signal, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", Ending::Signal, SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", Ending::Signal, SIGQUIT, 128 + SIGQUIT},
      {"SIGUSR1", Ending::Signal, SIGUSR1, 128 + SIGUSR1},
      {"SIGABRT, a crash", Ending::Signal, SIGABRT, -1},
  };
#ifndef __SANITIZE_ADDRESS__
  // Under AddressSanitizer its own handler takes these crashes instead.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    cases.push_back({strsignal(sig), Ending::Signal, sig, -1});
#endif
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    vt::PtyProgram program = start();
    const struct termios before = program.initialModes();
    ASSERT_TRUE((before.c_lflag & ECHO) && (before.c_lflag & ICANON)) << "a fresh terminal";
    ASSERT_TRUE(program.waitForText("appuyez sur une touche"));
    program.send(" ");
    ASSERT_TRUE(program.waitForText("Utilisez les fl"));
    // While the program runs, keys are read one by one and never echoed.
    const struct termios during = program.modes();
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_FALSE(during.c_lflag & ICANON);
    int status = -1;
    switch (c.ending) {
      case Ending::Normal:
        program.send(kEnter);
        program.send(kEnter);
        status = program.waitForExit(10000);
        break;
      case Ending::ErrorReport:
        program.send(kRight);
        program.send(kEnter);
        program.send(kDown);
        program.send(kDown);
        program.send(kEnter);
        ASSERT_TRUE(program.waitForText("LECTURE EN COURS"));
        program.send(" ");
        ASSERT_TRUE(program.waitForText("Appuyez sur une touche pour retourner"));
        // The report's key brings back the main screen (a report drops the
        // keys of its first moments), the terminal still in the program's
        // modes; the exit item then ends the run.
        for (int tries = 0; tries < 50 && !program.waitForText("Utilisez les fl", 200); ++tries)
          program.send(" ");
        ASSERT_TRUE(program.waitForText("Utilisez les fl"));
        EXPECT_FALSE(program.modes().c_lflag & ECHO);
        program.send(kLeft);
        program.send(kEnter);
        program.send(kEnter);
        status = program.waitForExit(10000);
        break;
      case Ending::Break:
        program.send(kRight);
        program.send(kEnter);
        program.send(kEnter);
        ASSERT_TRUE(program.waitForText("RAISON SOCIALE"));
        program.send("\x03");
        ASSERT_TRUE(program.waitForText("*Rupture*"));
        status = pressUntilTheEnd(program);
        break;
      case Ending::Signal:
        ::kill(program.pid(), c.signal);
        if (c.signal == SIGINT) {
          ASSERT_TRUE(program.waitForText("*Rupture*"));
          status = pressUntilTheEnd(program);
        } else {
          status = program.waitForExit(10000);
        }
        break;
    }
    ASSERT_NE(status, -1) << "the program did not end";
    if (c.exitStatus >= 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitStatus) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_EQ(modesDiffer(before, program.modes()), "");
    EXPECT_TRUE(program.screen().cursorVisible());
    EXPECT_FALSE(program.screen().alternateScreen());
  }
}

}  // namespace
