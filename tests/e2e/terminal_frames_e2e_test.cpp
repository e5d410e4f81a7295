// The real tresovia on a pseudo-terminal, its output read by a small terminal
// emulator: every menu key is sent as exactly one synchronized frame, and
// that frame holds the whole final screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/pty_program.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"
#include "tests/support/vt_model.h"

namespace {

// The headless model after `keys`, stopped at the wait that follows them.
struct Model {
  Model(const std::string& scheme, const std::vector<std::string>& keys) {
    dir.write("coul.dat", scheme);
    for (const auto& key : keys) terminal.type(key);
    EXPECT_THROW(tresovia::runProgram(con), console::KeysExhausted);
  }
  testing_support::TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con{terminal, dir.path()};
};

// Reads until the terminal shows the model's screen outside a frame; the
// differences left after `timeoutMs` otherwise.
std::string waitForModel(vt::PtyProgram& program, const console::Screen& model,
                         int timeoutMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::string differences = testing_support::compareWithModel(program.screen(), model);
    if (differences.empty() && !program.screen().insideFrame()) return "";
    if (std::chrono::steady_clock::now() > deadline) return differences;
    program.readSome(50);
  }
}

struct MenuKey {
  const char* what;
  std::string sent;  // the bytes an xterm sends
  std::string key;   // the key the program reads
};

TEST(TerminalFrames, EveryMenuKeyIsOneFrameHoldingTheFinalScreen) {
  testing_support::TempDir dir;
  const std::string scheme = " 6 \r\n";
  dir.write("coul.dat", scheme);
  vt::PtyProgram program({e2e::programPath("tresovia").string()}, dir.path(), "xterm-256color");
  ASSERT_TRUE(program.waitForText("appuyez sur une touche")) << program.screen().text();
  program.send(" ");
  std::vector<std::string> typed = {" "};
  {
    Model model(scheme, typed);
    ASSERT_EQ(waitForModel(program, model.con.screen), "") << program.screen().text();
  }
  using namespace console::keys;
  const MenuKey keys[] = {
      {"a right arrow on the bar", "\x1b[C", Right},
      {"a left arrow on the bar, to the colour menu", "\x1b[D", Left},
      {"Enter opens the pull-down", "\r", Enter},
      {"a down arrow in the pull-down", "\x1b[B", Down},
      {"a right arrow from one pull-down to the next", "\x1b[C", Right},
      {"a left arrow back to the colour pull-down", "\x1b[D", Left},
      {"Escape closes the pull-down, back on the main screen", "\x1b", Escape},
      {"a left arrow on the bar, to the colour menu again", "\x1b[D", Left},
      {"Enter opens it again", "\r", Enter},
      {"a down arrow to the blue scheme", "\x1b[B", Down},
      {"Enter changes the scheme", "\r", Enter},
  };
  for (const MenuKey& k : keys) {
    int before = program.screen().framesEnded();
    program.send(k.sent);
    typed.push_back(k.key);
    Model model(scheme, typed);
    ASSERT_EQ(waitForModel(program, model.con.screen), "")
        << k.what << "\n"
        << program.screen().text() << "model:\n"
        << testing_support::dump(model.con.screen);
    EXPECT_EQ(program.screen().framesEnded() - before, 1) << k.what;
  }
  EXPECT_EQ(program.screen().cellsChangedOutsideFrames(), 0);
  EXPECT_EQ(program.screen().unknownSequences(), std::vector<std::string>{});
}

}  // namespace
