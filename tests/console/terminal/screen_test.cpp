// The screen model's rules: pending wrap, the fit check, line breaks and
// scrolling inside the text window, tab, print zones, clear, colours.
#include "console/terminal/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/scripted_terminal.h"

namespace {

using console::Screen;

// Drives a Screen over a scripted terminal and reads back the cells, cursor, colours and version
// it keeps. The fixture is built anew for each test, so a test starts from a blank screen with the
// window on rows 1 to 24, and one that needs row 25 to scroll calls resetTextWindow() first. Most
// tests place the cursor, write or break the line, then compare what textAt(), cell(), row() and
// column() give. Refused requests arrive as a RunTimeError, and the last test checks the code page
// conversions without a screen.
class ScreenTest : public ::testing::Test {
 protected:
  // Must stay above screen: members are built in the order declared, and screen's initializer
  // takes this terminal.
  testing_support::ScriptedTerminal terminal;
  Screen screen{terminal};

  // Marks column 1 of each row with its own letter, A on row 1 to Y on row 25, so that a scroll
  // shows as shifted letters. Each row is reached by moveTo(), not by a line break, so filling
  // scrolls nothing.
  void fillRows() {
    for (int r = 1; r <= 25; ++r) {
      screen.moveTo(r, 1);
      screen.write(std::string(1, static_cast<char>('A' + r - 1)));
    }
  }
};

TEST_F(ScreenTest, StartsBlankGreyOnBlackWithTheWindowOnRows1To24) {
  EXPECT_EQ(screen.rowText(1), std::string(80, ' '));
  EXPECT_EQ(screen.cell(25, 80).fg, 7);
  EXPECT_EQ(screen.cell(25, 80).bg, 0);
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 24);
  EXPECT_FALSE(screen.cursorVisible());
}

// The terminal shows the screen again only when its version moved past the
// one last shown: every change of a cell or of the cursor gives a greater one.
TEST_F(ScreenTest, EveryChangeGivesAGreaterVersion) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"move", [&] { screen.moveTo(3, 4); }},
      {"write", [&] { screen.write("abc"); }},
      {"write at", [&] { screen.writeAt(10, 1, "x"); }},
      {"show the cursor", [&] { screen.showCursor(true); }},
      {"tall cursor", [&] { screen.setTallCursor(true); }},
      {"new line", [&] { screen.newLine(); }},
      {"clear", [&] { screen.clear(); }},
      {"move again", [&] { screen.moveTo(1, 1); }},
  };
  // Moves on after each step, so a step is compared with the one just before it. The last one goes
  // to 1,1, where clear() has already put the cursor: a move to the same place must count too.
  std::uint64_t before = screen.version();
  for (const Step& step : steps) {
    step.change();
    EXPECT_GT(screen.version(), before) << step.what;
    before = screen.version();
  }
}

TEST_F(ScreenTest, EightyCharactersOnRow25LeaveTheWrapPendingAndScrollNothing) {
  // Takes row 25 into the window; otherwise a wrap there could not scroll the whole screen.
  screen.resetTextWindow();
  fillRows();
  screen.moveTo(25, 1);
  screen.write(std::string(80, 'x'));
  // Column 81 stands for the pending wrap: row 25 is full, but the cursor has not left it.
  EXPECT_EQ(screen.column(), 81);
  EXPECT_EQ(screen.row(), 25);
  // Moving drops the pending wrap, so "ok" lands on columns 30 and 31 between the x's and row 1
  // keeps its A.
  screen.moveTo(25, 30);
  screen.write("ok");
  EXPECT_EQ(screen.textAt(1, 1, 1), "A");
  EXPECT_EQ(screen.textAt(25, 29, 4), "xokx");
}

TEST_F(ScreenTest, TheFitCheckBreaksTheLineAndScrollsTheWholeScreen) {
  screen.resetTextWindow();
  fillRows();
  screen.moveTo(25, 80);
  // One column is left for three characters, so the line breaks before any is written: column 80
  // stays blank, the old row 25 moves up to 24 and "abc" starts the new row.
  screen.write("abc");
  EXPECT_EQ(screen.textAt(1, 1, 1), "B");
  EXPECT_EQ(screen.textAt(24, 1, 1), "Y");
  EXPECT_EQ(screen.textAt(24, 80, 1), " ");
  EXPECT_EQ(screen.textAt(25, 1, 4), "abc ");
}

TEST_F(ScreenTest, ATextLongerThanARowFromColumnOneWrapsCharacterByCharacter) {
  screen.moveTo(3, 1);
  // No row could hold 85 characters, so the text starts where it stands: 80 fill row 3 and 5 go to
  // row 4, leaving the cursor in column 6.
  screen.write(std::string(85, 'z'));
  EXPECT_EQ(screen.textAt(3, 80, 1), "z");
  EXPECT_EQ(screen.textAt(4, 1, 6), "zzzzz ");
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 6);
}

TEST_F(ScreenTest, ALineBreakWhileTheWrapIsPendingAdvancesOneRow) {
  screen.moveTo(10, 1);
  screen.write(std::string(80, 'y'));
  // The break takes the place of the pending wrap. Were both carried out, the cursor would end on
  // row 12.
  screen.newLine();
  EXPECT_EQ(screen.row(), 11);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(ScreenTest, LineBreaksScrollOnlyTheWindowInTheCurrentColours) {
  fillRows();
  screen.setTextWindow(2, 24);
  screen.setColours(14, 1);
  screen.moveTo(24, 5);
  // Row 2's B is lost, C to X move up one row, and the freed row 24 takes background 1. Rows 1 and
  // 25 lie outside the window and keep their letters.
  screen.newLine();
  EXPECT_EQ(screen.textAt(1, 1, 1), "A");
  EXPECT_EQ(screen.textAt(2, 1, 1), "C");
  EXPECT_EQ(screen.textAt(23, 1, 1), "X");
  EXPECT_EQ(screen.textAt(24, 1, 1), " ");
  EXPECT_EQ(screen.cell(24, 1).bg, 1);
  EXPECT_EQ(screen.textAt(25, 1, 1), "Y");
  EXPECT_EQ(screen.row(), 24);
}

TEST_F(ScreenTest, ALineBreakOnRow25BelowTheWindowScrollsTheWindow) {
  fillRows();
  screen.setTextWindow(2, 24);
  screen.moveTo(25, 3);
  // The cursor comes back to the window's last row, 24, and the window scrolls as if the break had
  // been made there; row 25 itself does not move.
  screen.newLine();
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.textAt(2, 1, 1), "C");
  EXPECT_EQ(screen.textAt(25, 1, 1), "Y");
}

TEST_F(ScreenTest, MaskedNumbersSkipTheFitCheckAndWrapWhereTheyStand) {
  screen.moveTo(3, 75);
  // Columns 75 to 80 hold six of the eleven characters, and the other five go on at the start of
  // row 4.
  screen.writeCharacters("%1234567.89");
  EXPECT_EQ(screen.textAt(3, 75, 6), "%12345");
  EXPECT_EQ(screen.textAt(4, 1, 6), "67.89 ");
  screen.moveTo(6, 75);
  screen.write("%1234567.89");  // a plain write moves whole to the next row
  EXPECT_EQ(screen.textAt(6, 75, 6), "      ");
  EXPECT_EQ(screen.textAt(7, 1, 11), "%1234567.89");
}

// Where a run of characters leaves the cursor, in its colours: up to the
// last column it stays on its row, the wrap left pending; one character
// more goes to the next row. The next character shows where the cursor was.
TEST_F(ScreenTest, ARunThatFillsItsRowLeavesTheWrapPendingAndOneMoreWraps) {
  struct Case {
    int column;
    const char* run;
    int nextRow, nextColumn;  // where the character after it lands
  };
  // The "\r" in the last case breaks the line: A stands in column 79 of row 3, B in column 1 of
  // row 4, and the star follows in column 2.
  for (const Case& c : {Case{75, "ABCDEF", 4, 1}, Case{75, "ABCDEFG", 4, 2}, Case{1, "", 3, 1},
                        Case{80, "A", 4, 1}, Case{79, "A\rB", 4, 2}}) {
    screen.clear();
    screen.setColours(14, 1);
    screen.moveTo(3, c.column);
    screen.writeCharacters(c.run);
    screen.writeCharacters("*");
    EXPECT_EQ(screen.textAt(c.nextRow, c.nextColumn, 1), "*") << c.column << " " << c.run;
    // For the empty run this cell holds the star itself, which is written in the same colours.
    EXPECT_EQ(screen.cell(3, c.column).fg, 14);
    EXPECT_EQ(screen.cell(3, c.column).bg, 1);
  }
}

TEST_F(ScreenTest, BellIsHeardNotSeen) {
  screen.moveTo(5, 5);
  // The bell takes no column, so a and b end up side by side.
  screen.write("a\ab");
  EXPECT_EQ(screen.textAt(5, 5, 3), "ab ");
  EXPECT_EQ(terminal.bellCount(), 1);
}

// One tab on row 5: where the cursor starts, the column asked for, and where it must end.
struct TabCase {
  int startColumn;
  int target;
  int rowAfter;
  int columnAfter;
};

class TabTest : public ScreenTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabTest, WritesBlanksToTheTargetBreakingTheLineWhenPastIt) {
  const TabCase& c = GetParam();
  screen.moveTo(5, 1);
  screen.write(std::string(80, '#'));
  // Also drops the wrap that the 80 marks left pending, so the tab starts from this column and not
  // from 81.
  screen.moveTo(5, c.startColumn);
  screen.tab(c.target);
  EXPECT_EQ(screen.row(), c.rowAfter);
  EXPECT_EQ(screen.column(), c.columnAfter);
}

// From column 30 a tab to 20 is already past it and goes to row 6; at the target itself it stays.
// A target beyond the row is folded into it: 85 gives (84 mod 80) + 1 = 5.
INSTANTIATE_TEST_SUITE_P(Cases, TabTest,
                         ::testing::Values(TabCase{30, 20, 6, 20}, TabCase{1, 60, 5, 60},
                                           TabCase{10, 10, 5, 10}, TabCase{1, 85, 5, 5},
                                           TabCase{1, 1, 5, 1},
                                           // 255, the last column a tab takes: (254 mod 80) + 1.
                                           TabCase{1, 255, 5, 15}));

TEST_F(ScreenTest, ATabOutsideOneTo255IsAnIllegalFunctionCall) {
  for (int col : {0, 256}) {
    try {
      screen.tab(col);
      // Reached only when tab() returns normally; the failure is recorded and the loop goes on to
      // the next value.
      ADD_FAILURE() << col << " accepted";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::IllegalFunctionCall) << col;
    }
  }
}

TEST_F(ScreenTest, TabOverwritesTheCellsItPasses) {
  screen.moveTo(5, 1);
  screen.write(std::string(40, '#'));
  screen.moveTo(5, 30);
  // Column 30 is past 20, so the line breaks first: the marks from column 30 on stay, and the
  // blanks fill columns 1 to 19 of row 6.
  screen.tab(20);
  EXPECT_EQ(screen.textAt(5, 30, 2), "##");
  EXPECT_EQ(screen.textAt(6, 1, 19), std::string(19, ' '));
}

// Zones start at columns 1, 15, 29, 43 and 57. The next would start at 71 and need columns up to
// 84, so from 57 the line breaks instead.
TEST_F(ScreenTest, NextZoneGoesToTheNextFourteenColumnZoneOrBreaksTheLine) {
  screen.moveTo(3, 1);
  screen.nextZone();
  EXPECT_EQ(screen.column(), 15);
  screen.moveTo(3, 20);
  screen.nextZone();
  EXPECT_EQ(screen.column(), 29);
  screen.moveTo(3, 43);
  screen.nextZone();
  EXPECT_EQ(screen.column(), 57);
  screen.moveTo(3, 57);
  screen.nextZone();
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(ScreenTest, ColoursKeepTheBackgroundWhenOnlyTheForegroundIsGiven) {
  screen.setColours(7, 1);
  screen.setColours(14);
  screen.moveTo(2, 1);
  screen.write("a");
  EXPECT_EQ(screen.cell(2, 1).fg, 14);
  EXPECT_EQ(screen.cell(2, 1).bg, 1);
  // A cell shows only eight backgrounds, so 12 appears as 12 - 8 = 4, while background() still
  // gives the number asked for.
  screen.setColours(15, 12);
  screen.write("b");
  EXPECT_EQ(screen.cell(2, 2).bg, 4);
  EXPECT_EQ(screen.background(), 12);
}

TEST_F(ScreenTest, ClearBlanksOnlyTheWindow) {
  fillRows();
  screen.setTextWindow(2, 24);
  screen.setColours(3, 5);
  screen.clear();
  EXPECT_EQ(screen.textAt(1, 1, 1), "A");
  EXPECT_EQ(screen.textAt(25, 1, 1), "Y");
  EXPECT_EQ(screen.textAt(2, 1, 1), " ");
  EXPECT_EQ(screen.cell(24, 80).bg, 5);
  // The cursor goes to the window's first row, not to row 1 of the screen.
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(ScreenTest, SelectingTheCurrentModeChangesNothing) {
  screen.moveTo(7, 9);
  screen.write("x");
  screen.selectTextMode(80, 25);
  // With no width given, the current one stands, so this is the same mode again: neither the text
  // nor the cursor may be lost.
  screen.selectTextMode(std::nullopt, 25);
  EXPECT_EQ(screen.textAt(7, 9, 1), "x");
  EXPECT_EQ(screen.column(), 10);
}

TEST_F(ScreenTest, PositionsOutsideTheWindowAreAnIllegalFunctionCall) {
  screen.setTextWindow(2, 24);
  // One row above the window, a column on either side of 1 to 80, and a row below the screen.
  // column() can report 81 during a pending wrap, but moveTo() does not take it.
  for (auto [row, col] : {std::pair{1, 1}, {24, 0}, {24, 81}, {26, 1}}) {
    try {
      screen.moveTo(row, col);
      ADD_FAILURE() << row << "," << col << " accepted";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::IllegalFunctionCall);
    }
  }
  screen.moveTo(25, 80);  // row 25 is always addressable
  EXPECT_THROW(screen.setTextWindow(5, 4), console::RunTimeError);
  EXPECT_THROW(screen.setTextWindow(0, 4), console::RunTimeError);
}

TEST_F(ScreenTest, EachRefusedCallNamesWhatItWasAsked) {
  // The place is the error message's last word: it must say which request
  // was refused, each its own.
  struct Case {
    const char* place;
    std::function<void(console::Screen&)> call;
  };
  const std::array<console::Cell, console::Screen::kColumns> row{};
  // Some literals are cut after \xa9 because the c that follows is a hexadecimal digit and would
  // be read as part of the escape.
  const Case cases[] = {
      {"mode d'\xc3\xa9"
       "cran",
       [](console::Screen& s) { s.selectTextMode(40, 25); }},
      {"position du curseur", [](console::Screen& s) { s.moveTo(26, 1); }},
      {"couleurs", [](console::Screen& s) { s.setColours(16); }},
      {"couleurs", [](console::Screen& s) { s.setColours(7, -1); }},
      {"tabulation", [](console::Screen& s) { s.tab(256); }},
      {"fen\xc3\xaatre de texte", [](console::Screen& s) { s.setTextWindow(0, 4); }},
      {"ligne d'\xc3\xa9"
       "cran",
       [&row](console::Screen& s) { s.putRow(26, row); }},
  };
  for (const Case& c : cases) {
    try {
      c.call(screen);
      ADD_FAILURE() << c.place << " accepted";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::IllegalFunctionCall) << c.place;
      EXPECT_EQ(e.place, c.place);
    }
  }
}

TEST(Cp437Test, EveryCodeHasAGlyphAndComesBack) {
  // Code 0 is left out. Coming back to the same code also proves that no two of the others share a
  // glyph.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = console::cp437ToUnicode(static_cast<unsigned char>(code));
    EXPECT_GE(glyph, U' ') << code;
    EXPECT_EQ(console::unicodeToCp437(glyph), code) << code;
  }
  EXPECT_EQ(console::cp437("é è ê à ô û Ü ° ╬ ▓"),
            "\x82 \x8A \x88 \x85 \x93 \x96 \x9A \xF8 \xCE \xB2");
  // Codes 1 and 26 are control characters in ASCII, but here they must give their drawn glyphs.
  EXPECT_EQ(console::cp437ToUtf8("\x01\x1A\xBA"), "☺→║");
  // A character the code page lacks becomes a question mark.
  EXPECT_EQ(console::cp437("€"), "?");
}

}  // namespace
