// The widgets: box geometry, centring, the backdrop, the menu selector in both
// orientations, the wait banner and the action frame.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include "console/terminal/keys.h"
#include "tests/support/headless_run.h"

namespace {

using console::keys::Down;
using console::keys::Enter;
using console::keys::Escape;
using console::keys::Left;
using console::keys::Right;
using console::keys::Up;
using testing_support::coloursOf;
using tresovia::MenuItem;

// The tests use the headless run's console, colour table and terminal directly, and script keys
// through that terminal. The expected colours are those of scheme 6: ScreenBack 6, BarBack 9,
// BarFore 14, PanelBack 0, HighlightFore 0, Accent 3. coloursOf gives foreground/background, and a
// cell drawn with background 9 reads back as 1, so BarFore on BarBack is expected as "14/1".
class WidgetTest : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  void SetUp() override { con.screen.resetTextWindow(); }
};

// The column is (80 - length) / 2 + 1 with a half rounded to the even neighbour, so odd lengths go
// either way: 45 gives 18.5 and column 18, 63 gives 9.5 and column 10. Rounding one way throughout
// would fail one of them.
TEST(CentringTest, HalvesGoToTheEvenColumn) {
  for (auto [length, column] : {std::pair{22, 30},
                                {45, 18},
                                {17, 32},
                                {46, 18},
                                {80, 1},
                                {18, 32},
                                {1, 40},
                                {70, 6},
                                {63, 10},
                                {75, 4},
                                {39, 22}}) {
    EXPECT_EQ(tresovia::centredColumn(length), column) << length;
  }
}

// The corners are top, left, bottom, right, all inclusive: rows 3 to 6 and columns 5 to 10 make a
// box six columns wide. The x's lie in its interior, so they show whether the inside is blanked.
TEST_F(WidgetTest, DrawBoxFramesAndBlanksItsInside) {
  con.screen.moveTo(4, 6);
  con.screen.write("xxxx");
  con.screen.setColours(3, 2);
  tresovia::DrawBox(con.screen, 3, 5, 6, 10);
  EXPECT_EQ(con.screen.textAt(3, 5, 6), "╔════╗");
  EXPECT_EQ(con.screen.textAt(4, 5, 6), "║    ║");
  EXPECT_EQ(con.screen.textAt(6, 5, 6), "╚════╝");
  EXPECT_EQ(coloursOf(con.screen, 4, 5, 6), "3/2");
  tresovia::DrawBox(con.screen, 10, 1, 11, 80);  // two edges only
  EXPECT_EQ(con.screen.textAt(11, 1, 2), "╚═");
}

// The narrowest boxes: one column inside, and none.
TEST_F(WidgetTest, DrawBoxThreeAndTwoColumnsWide) {
  con.screen.moveTo(13, 1);
  con.screen.write("xxxxxxxxxx");
  // The ten x's run past the right edge at column 3: the one in column 2 must go, the one in
  // column 4 must survive.
  tresovia::DrawBox(con.screen, 12, 1, 14, 3);
  EXPECT_EQ(con.screen.textAt(12, 1, 3), "╔═╗");
  EXPECT_EQ(con.screen.textAt(13, 1, 4), "║ ║x");
  EXPECT_EQ(con.screen.textAt(14, 1, 3), "╚═╝");
  tresovia::DrawBox(con.screen, 16, 5, 18, 6);
  EXPECT_EQ(con.screen.textAt(16, 5, 2), "╔╗");
  EXPECT_EQ(con.screen.textAt(17, 5, 2), "║║");
  EXPECT_EQ(con.screen.textAt(18, 5, 2), "╚╝");
}

TEST_F(WidgetTest, PrintCentredStartsAtTheCentredColumn) {
  // (80 - 18) / 2 + 1 puts the 18 characters in columns 32 to 49.
  tresovia::PrintCentred(con.screen, 25, "SORTIE du logiciel");
  EXPECT_EQ(con.screen.textAt(25, 32, 18), "SORTIE du logiciel");
  EXPECT_EQ(con.screen.textAt(25, 31, 1), " ");
}

TEST_F(WidgetTest, TheBackdropHasFifteenColouredBandsAndTheVersionLine) {
  con.screen.moveTo(1, 1);
  con.screen.write("bar");
  tresovia::DrawBackdrop(con.screen, role(tresovia::Role::ScreenFore),
                         role(tresovia::Role::ScreenBack));
  EXPECT_EQ(con.screen.textAt(1, 1, 3), "bar");
  EXPECT_EQ(con.screen.textAt(5, 1, 80), std::string(80, ' '));
  // The band on row r has foreground r - 5, so rows 6 to 20 run through colours 1 to 15. Columns
  // 14 and 65 must be blank, which fixes the band's edges at 15 and 64.
  for (int row = 6; row <= 20; ++row) {
    EXPECT_EQ(con.screen.cell(row, 15).fg, row - 5) << row;
    EXPECT_EQ(con.screen.textAt(row, 14, 1), " ");
    EXPECT_EQ(con.screen.textAt(row, 64, 2), "╬ ");
  }
  // The version line lies over band 13: columns 33 to 47 turn to 15 on 6, while column 15 of the
  // same row keeps colour 13.
  EXPECT_EQ(con.screen.textAt(18, 33, 15), "TRESOVIA V. 1.0");
  EXPECT_EQ(coloursOf(con.screen, 18, 33, 15), "15/6");
  EXPECT_EQ(con.screen.cell(24, 80).bg, 6);
  EXPECT_EQ(con.screen.windowTop(), 1);
  EXPECT_EQ(con.screen.windowBottom(), 25);
  EXPECT_EQ(con.screen.foreground(), 15);
}

TEST_F(WidgetTest, AVerticalListHasItsBoxAndShadowWhereTheItemsSay) {
  std::vector<MenuItem> items = {{"ABCDEFGHIJ", 3, 2, "first"}, {"KLMNOPQRST", 4, 2, "second"}};
  terminal.type(Escape);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 1, items, tresovia::MenuLayout::PullDown),
            tresovia::MenuCancelled);
  const auto& s = con.screen;
  // The box stands one cell outside the items: ten-character labels at column 2 on rows 3 and 4
  // give rows 2 to 5 and columns 1 to 13.
  EXPECT_EQ(s.textAt(2, 1, 13), "╔═══════════╗");
  EXPECT_EQ(s.textAt(5, 1, 13), "╚═══════════╝");
  EXPECT_EQ(coloursOf(s, 2, 1, 13), "14/0");
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(s.textAt(row, 14, 2), "▓▓") << row;
    EXPECT_EQ(coloursOf(s, row, 14, 2), "3/0");
  }
  // The shadow's bottom strip covers columns 4 to 15; column 16 after it still shows the
  // backdrop's pattern.
  EXPECT_EQ(s.textAt(6, 4, 12), "▓▓▓▓▓▓▓▓▓▓▓▓");
  EXPECT_EQ(s.textAt(6, 3, 1), " ");
  EXPECT_EQ(s.textAt(6, 16, 1), "╬");
  // Item 1 was highlighted once: it keeps ScreenBack on BarBack; item 2 was not.
  EXPECT_EQ(coloursOf(s, 3, 2, 10), "6/1");
  EXPECT_EQ(coloursOf(s, 4, 2, 10), "14/1");
  // The help text is centred too: five characters give 38.5, hence column 38.
  EXPECT_EQ(s.textAt(25, 38, 5), "first");
}

TEST_F(WidgetTest, AVerticalListWrapsAndSendsLeftAndRightBackAtOnce) {
  std::vector<MenuItem> items = {{"one", 3, 2, "h1"}, {"two", 4, 2, "h2"}};
  // Down goes from 1 to 2 and wraps to 1; below, Up from 1 wraps to 2. The calls share one key
  // script, so a call that left a key unread would upset the next one.
  terminal.type(Down);
  terminal.type(Down);
  terminal.type(Enter);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 1, items, tresovia::MenuLayout::PullDown), 1);
  terminal.type(Up);
  terminal.type(Enter);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 1, items, tresovia::MenuLayout::PullDown), 2);
  // No Enter follows, so a selector that waited for one would run out of keys instead of
  // returning.
  terminal.type(Left);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 2, items, tresovia::MenuLayout::PullDown),
            tresovia::MenuToLeft);
  terminal.type(Right);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 1, items, tresovia::MenuLayout::PullDown),
            tresovia::MenuToRight);
}

TEST_F(WidgetTest, TheBarWalksLeftAndRightOpensDownwardsAndBeepsUpwards) {
  std::vector<MenuItem> bar;
  for (int i = 0; i < 5; ++i) bar.push_back({"item" + std::to_string(i + 1), 1, 1 + 9 * i, "h"});
  // From item 5, Right wraps to item 1 and Down returns it without Enter.
  terminal.type(Right);
  terminal.type(Down);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 5, bar, tresovia::MenuLayout::Bar), 1);
  // From item 1, Left wraps to 5; Up and the x then ring the bell once each and leave item 5
  // highlighted for Enter.
  terminal.type(Left);
  terminal.type(Up);
  terminal.type("x");
  terminal.type(Enter);
  EXPECT_EQ(tresovia::MenuSelector(con, colours, 1, bar, tresovia::MenuLayout::Bar), 5);
  EXPECT_EQ(terminal.bellCount(), 2);
  // Visited items keep ScreenBack on BarBack, the others BarFore.
  EXPECT_EQ(coloursOf(con.screen, 1, 1, 5), "6/1");
  EXPECT_EQ(coloursOf(con.screen, 1, 37, 5), "6/1");
  EXPECT_EQ(coloursOf(con.screen, 1, 19, 5), "14/1");
  EXPECT_EQ(con.screen.foreground(), 6);
  EXPECT_EQ(con.screen.background(), 9);
}

TEST_F(WidgetTest, TheHighlightedItemShowsInHighlightForeOnAccentWithItsHelp) {
  std::vector<MenuItem> items = {{"one", 3, 2, "aide un"}, {"two", 4, 2, "aide deux"}};
  terminal.type(Down);
  // The script ends after Down, so the selector throws while waiting for its next key. That keeps
  // item 2 highlighted on the screen; a normal return would already have put it back to ScreenBack
  // on BarBack.
  EXPECT_THROW(tresovia::MenuSelector(con, colours, 1, items, tresovia::MenuLayout::PullDown),
               console::KeysExhausted);
  EXPECT_EQ(coloursOf(con.screen, 4, 2, 3), "0/3");
  EXPECT_EQ(coloursOf(con.screen, 3, 2, 3), "6/1");
  EXPECT_EQ(con.screen.textAt(25, 36, 9), "aide deux");
  EXPECT_EQ(coloursOf(con.screen, 25, 1, 80), "14/1");
}

TEST_F(WidgetTest, TheBannerShowsAFullCycleEvenWithAKeyTypedAhead) {
  // The "a" is there before the banner starts, the "b" comes while it runs. Both are used up and
  // the clock stands at exactly ten steps, so the early key did not cut the cycle short.
  terminal.typeAhead("a");
  terminal.type("b");
  tresovia::WaitBanner(con);
  EXPECT_EQ(con.screen.textAt(1, 4, 26), " o o  A T T E N T E  o o  ");
  EXPECT_EQ(coloursOf(con.screen, 1, 4, 26), "11/1");
  EXPECT_EQ(terminal.bellCount(), 1);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 10 * tresovia::kBannerStepMs);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

TEST_F(WidgetTest, AKeyPressedWhileTheBannerRunsActsWithinAThirdOfASecond) {
  // The key is typed once the banner is waiting, at the start of its first
  // cycle: the banner must notice it at that cycle's end, 0.35 s at most.
  terminal.type("b");
  tresovia::WaitBanner(con);
  // A cycle is ten steps, so the two bounds together hold kBannerStepMs between 20 and 35.
  EXPECT_LE(con.clock.nowMs(), 350);
  // The ten steps still take long enough for the growth to be seen.
  EXPECT_GE(con.clock.nowMs(), 200);
}

TEST_F(WidgetTest, TheBannerKeepsCyclingUntilAKeyAndLeavesItsColours) {
  // With no key scripted, only the exception ends the cycling.
  EXPECT_THROW(tresovia::WaitBanner(con), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(1, 4, 26), " o o  A T T E N T E  o o  ");
  EXPECT_EQ(con.screen.textAt(1, 30, 1), " ");
  EXPECT_EQ(con.screen.foreground(), 11);
  EXPECT_EQ(con.screen.background(), 9);
}

TEST_F(WidgetTest, TheActionFrameBeepsClearsAndDrawsTheDoubleFrame) {
  con.screen.setColours(6, 9);
  tresovia::ActionFrame(con, colours);
  const auto& s = con.screen;
  EXPECT_EQ(terminal.bellCount(), 1);
  EXPECT_EQ(s.textAt(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.cell(1, 1).bg, 1);
  EXPECT_EQ(s.cell(25, 80).bg, 1);
  // The outer frame spans rows 6 to 20 and columns 15 to 65; the inner one starts one row down and
  // two columns in.
  EXPECT_EQ(s.textAt(6, 15, 3), "╔══");
  EXPECT_EQ(s.textAt(7, 17, 3), "╔══");
  EXPECT_EQ(s.textAt(20, 65, 1), "╝");
  EXPECT_EQ(s.textAt(12, 18, 45), std::string(45, ' '));
  EXPECT_EQ(coloursOf(s, 6, 15, 51), "15/6");
  EXPECT_EQ(s.foreground(), 11);
  EXPECT_EQ(s.background(), 6);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 1.5 * tresovia::kBannerStepMs);
}

}  // namespace
