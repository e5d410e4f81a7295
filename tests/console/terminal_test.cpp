// The headless terminal: keys come out in the order typed, type-ahead and the
// scripted user, the virtual clock, and a wait that would never end.
#include "console/terminal.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keys.h"

namespace {

TEST(KeyboardTest, PollReturnsNothingAtOnceThenKeysInTheOrderTyped) {
  console::Terminal terminal;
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
  console::Terminal terminal;
  console::Console con(terminal);
  terminal.typeText("xy");
  EXPECT_EQ(con.keyboard.poll(), "");  // the user has not answered yet
  EXPECT_EQ(con.keyboard.poll(), "x");
  EXPECT_EQ(con.keyboard.waitKey(), "y");
  EXPECT_THROW(con.keyboard.waitKey(), console::KeysExhausted);
}

TEST(KeyboardTest, DiscardingDropsOnlyWhatWasTypedAhead) {
  console::Terminal terminal;
  console::Console con(terminal);
  terminal.typeAhead("a");
  terminal.type("b");
  con.keyboard.discardPending();
  EXPECT_EQ(con.keyboard.waitKey(), "b");
}

TEST(KeyboardTest, CtrlCBreaksTheRunWhenItIsTyped) {
  console::Terminal terminal;
  console::Console con(terminal);
  terminal.type(console::keys::CtrlC);
  EXPECT_THROW(con.keyboard.waitKey(), console::BreakRequested);
}

TEST(KeyboardTest, APollingLoopWithNoKeyLeftFailsInsteadOfHanging) {
  console::Terminal terminal;
  console::Console con(terminal);
  EXPECT_THROW(
      {
        while (con.keyboard.poll().empty()) con.clock.pause(10);
      },
      console::KeysExhausted);
}

TEST(ClockTest, PausesCostNothingHeadless) {
  console::Terminal terminal;
  console::Console con(terminal);
  con.clock.pause(1500);
  con.clock.pause(0.5);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 1500.5);
}

}  // namespace
