// The terminals that are no tty: the scripted one of the tests (keys come out
// in the order typed, type-ahead and the scripted user, the virtual clock, a
// wait that would never end, and the step budget of a headless run), and the
// off-screen one of a program run without a terminal.
#include "console/terminal/terminal.h"

#include <gtest/gtest.h>

#include <csignal>

#include "console/console.h"
#include "console/terminal/keys.h"
#include "console/terminal/off_screen_terminal.h"
#include "console/text/signals.h"
#include "tests/support/scripted_terminal.h"

namespace {

TEST(KeyboardTest, PollReturnsNothingAtOnceThenKeysInTheOrderTyped) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  EXPECT_EQ(con.keyboard.poll(), "");
  terminal.typeAhead("a");
  terminal.typeAhead(console::keys::Right);
  EXPECT_EQ(con.keyboard.poll(), "a");
  std::string right = con.keyboard.poll();
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0], '\0');
  EXPECT_EQ(right[1], 77);
}

TEST(KeyboardTest, ScriptedKeysArriveWhenTheProgramWaits) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  terminal.typeText("xy");
  EXPECT_EQ(con.keyboard.poll(), "");  // the user has not answered yet
  EXPECT_EQ(con.keyboard.poll(), "x");
  EXPECT_EQ(con.keyboard.waitKey(), "y");
  EXPECT_THROW(con.keyboard.waitKey(), console::KeysExhausted);
}

TEST(KeyboardTest, DiscardingDropsOnlyWhatWasTypedAhead) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  terminal.typeAhead("a");
  terminal.type("b");
  con.keyboard.discardPending();
  EXPECT_EQ(con.keyboard.waitKey(), "b");
}

TEST(KeyboardTest, CtrlCBreaksTheRunWhenItIsTyped) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  terminal.type(console::keys::CtrlC);
  EXPECT_THROW(con.keyboard.waitKey(), console::BreakRequested);
}

TEST(KeyboardTest, APollingLoopWithNoKeyLeftFailsInsteadOfHanging) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  EXPECT_THROW(
      {
        while (con.keyboard.poll().empty()) con.clock.pause(10);
      },
      console::KeysExhausted);
}

TEST(ClockTest, PausesCostNothingHeadless) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  con.clock.pause(1500);
  con.clock.pause(0.5);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 1500.5);
}

// The step budget: a headless run that goes on drawing or pausing without
// taking a key ends with StepBudgetExceeded, thrown once; each key taken
// renews the budget.
TEST(StepBudgetTest, DrawingPastTheBudgetWithoutAKeyEndsTheRunOnce) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  terminal.setStepBudget(100, 0);
  terminal.typeText("ab");
  // Each move of the cursor is one change of the screen.
  for (int i = 0; i < 100; ++i) con.screen.moveTo(1, 1);
  EXPECT_EQ(con.keyboard.waitKey(), "a");
  for (int i = 0; i < 100; ++i) con.screen.moveTo(2, 1);
  EXPECT_FALSE(terminal.stepBudgetExceeded());
  EXPECT_THROW(con.screen.moveTo(3, 1), testing_support::StepBudgetExceeded);
  EXPECT_TRUE(terminal.stepBudgetExceeded());
  EXPECT_NO_THROW(con.screen.write("z"));  // drawing while the exception travels
}

TEST(StepBudgetTest, PausingPastTheBudgetWithoutAKeyEndsTheRun) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  terminal.setStepBudget(0, 1'000'000);
  terminal.type("a");
  con.clock.pause(600);
  EXPECT_EQ(con.keyboard.waitKey(), "a");
  con.clock.pause(600);
  con.clock.pause(400);
  EXPECT_THROW(con.clock.pause(1), testing_support::StepBudgetExceeded);
}

TEST(StepBudgetTest, WithoutABudgetNothingIsCounted) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  for (int i = 0; i < 100'000; ++i) con.screen.write("x");
  con.clock.pause(1e9);
  EXPECT_FALSE(terminal.stepBudgetExceeded());
}

// The off-screen terminal: its clock moves by the pauses only, no key ever
// comes, and a signal noted during a long run of output still ends the run.
TEST(OffScreenTerminalTest, PausesMoveOnlyItsOwnClock) {
  console::OffScreenTerminal terminal;
  console::Console con(terminal);
  EXPECT_EQ(terminal.pace(), console::Pace::Virtual);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 0);
  con.clock.pause(1500);
  con.clock.pause(0.5);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 1500.5);
}

TEST(OffScreenTerminalTest, AWaitForAKeyEndsAtOnceAndAPollingLoopAtItsSecondPoll) {
  console::OffScreenTerminal terminal;
  console::Console con(terminal);
  EXPECT_THROW(con.keyboard.waitKey(), console::KeysExhausted);
  EXPECT_EQ(con.keyboard.poll(), "");
  EXPECT_THROW(con.keyboard.poll(), console::KeysExhausted);
  // Discarding starts a new run of polls.
  con.keyboard.discardPending();
  EXPECT_EQ(con.keyboard.poll(), "");
  EXPECT_THROW(con.keyboard.poll(), console::KeysExhausted);
}

TEST(OffScreenTerminalTest, ASignalNotedWhileDrawingEndsTheRun) {
  console::OffScreenTerminal terminal;
  console::Console con(terminal);
  con.screen.write("x");
  console::notePendingSignal(SIGTERM);
  try {
    con.screen.write("y");
    ADD_FAILURE() << "the drawing went on past SIGTERM";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGTERM);
  }
  EXPECT_EQ(console::pendingSignal(), 0);
}

}  // namespace
