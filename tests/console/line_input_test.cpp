/*
 * These tests run the line editor and the questions built on it (readLine, inputText, inputNumber,
 * inputInteger) against a headless console fed by a scripted terminal. Each test queues its keys
 * first, then asks, and compares the returned value, the cells and cursor of the screen, and
 * sometimes the count of bells. When the script runs out before Enter, KeysExhausted leaves the
 * call, which lets a test look at the screen as it stands in the middle of an answer. The first
 * tests cover the echo and scrolling, the next the editing keys, the last the reading of fields
 * and the refusals that ask the question again.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

using testing_support::dump;

// A headless console whose window is the whole screen, as during normal work.
struct Dialogue {
  Dialogue() { con.screen.resetTextWindow(); }
  // The order of the members matters: con is built from the terminal and the folder's path, and
  // screen refers into con, so each must be declared after what it uses.
  testing_support::TempDir dir;
  testing_support::ScriptedTerminal terminal;
  Console con{terminal, dir.path()};
  Screen& screen = con.screen;
};

// Types each entry: a key without a character as it is, anything else as
// UTF-8 text, one key per character.
void typeAll(testing_support::ScriptedTerminal& t, const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    // A key without a character is two bytes, the first of them zero. Enter and the control
    // characters do not have that form where they are one byte, and go through typeText with the
    // ordinary text.
    if (k.size() == 2 && k[0] == '\0') {
      t.type(k);
    } else {
      t.typeText(k);
    }
  }
}

// ---- Asking and the echo

TEST(LineInput, PromptQuestionMarkAndEchoStartWhereTheCallerPutTheCursor) {
  Dialogue d;
  d.screen.moveTo(12, 18);
  d.terminal.typeLine("Paris");
  EXPECT_EQ(inputText(d.con, "VILLE:  ", console::QuestionMark::Shown), "Paris");
  EXPECT_EQ(d.screen.textAt(12, 18, 10), "VILLE:  ? ");
  // The echo starts in column 28: 18 for the cursor, plus 8 for the prompt with its two blanks,
  // plus 2 for the question mark and its blank.
  EXPECT_EQ(d.screen.textAt(12, 28, 6), "Paris ");
  EXPECT_EQ(d.screen.row(), 13);
  EXPECT_EQ(d.screen.column(), 1);
}

TEST(LineInput, NoQuestionMarkAndEmptyPromptWriteNothingExtra) {
  Dialogue d;
  d.screen.moveTo(3, 5);
  d.terminal.typeLine("ab");
  EXPECT_EQ(readLine(d.con, "", console::QuestionMark::Hidden), "ab");
  // Reading from column 4, one before the start, shows that nothing was written on either side of
  // the answer.
  EXPECT_EQ(d.screen.textAt(3, 4, 4), " ab ");
}

TEST(LineInput, PromptThatDoesNotFitStartsOnTheNextRow) {
  Dialogue d;
  // Columns 75 to 80 leave 6 places and "Montant" alone needs 7, so the whole prompt moves down
  // instead of being split; row 4 stays blank.
  d.screen.moveTo(4, 75);
  d.terminal.typeLine("x");
  readLine(d.con, "Montant", console::QuestionMark::Shown);
  EXPECT_EQ(d.screen.textAt(4, 75, 6), "      ");
  EXPECT_EQ(d.screen.textAt(5, 1, 10), "Montant? x");
}

TEST(LineInput, EchoAndComplaintsUseTheCurrentColours) {
  Dialogue d;
  d.screen.setColours(14, 1);
  d.screen.moveTo(2, 1);
  // "abc" is no number, so it is refused: the question stands on row 2, a blank row on 3, the 27
  // columns of the restart line on 4 and the new question on 5.
  d.terminal.typeLine("abc");
  d.terminal.typeLine("5");
  EXPECT_EQ(inputNumber(d.con, "N", console::QuestionMark::Shown), 5);
  EXPECT_EQ(testing_support::coloursOf(d.screen, 2, 1, 6), "14/1");
  EXPECT_EQ(testing_support::coloursOf(d.screen, 4, 1, 27), "14/1");
  EXPECT_EQ(testing_support::coloursOf(d.screen, 5, 1, 4), "14/1");
}

TEST(LineInput, CursorShownWhileTypingAndGivenBackAfterEnter) {
  for (bool before : {false, true}) {
    Dialogue d;
    d.screen.showCursor(before);
    d.terminal.typeText("ab");
    // Running out of keys stands for a program still waiting for one. The cursor is expected to
    // stay shown after the exception, even if it was hidden before the call; only the normal
    // return after Enter gives the earlier state back.
    EXPECT_THROW(readLine(d.con, "Q", console::QuestionMark::Shown), KeysExhausted);
    EXPECT_TRUE(d.screen.cursorVisible());

    Dialogue e;
    e.screen.showCursor(before);
    e.terminal.typeLine("ab");
    readLine(e.con, "Q", console::QuestionMark::Shown);
    EXPECT_EQ(e.screen.cursorVisible(), before);
  }
}

TEST(LineInput, InsertFlagShowsTheTallCursorUntilAMoveOrEnter) {
  struct Case {
    std::vector<std::string> keys;
    bool tall;
  };
  // Insert switches the flag, so two presses cancel out. Left, Home, Ctrl+End and Escape clear it,
  // while Backspace, Delete, Tab, a typed character and a key that does nothing such as Up leave
  // it set.
  const std::vector<Case> cases = {
      {{"ab", keys::Insert}, true},
      {{"ab", "\x12"}, true},  // Ctrl+R
      {{"ab", keys::Insert, keys::Insert}, false},
      {{"ab", keys::Insert, keys::Left}, false},
      {{"ab", keys::Insert, keys::Home}, false},
      {{"ab", keys::Insert, keys::CtrlEnd}, false},
      {{"ab", keys::Insert, keys::Escape}, false},
      {{"ab", keys::Insert, keys::Backspace, keys::Delete, keys::Tab, keys::Up, "x"}, true},
  };
  for (const auto& c : cases) {
    Dialogue d;
    typeAll(d.terminal, c.keys);
    EXPECT_THROW(readLine(d.con, "", console::QuestionMark::Hidden), KeysExhausted);
    EXPECT_EQ(d.screen.cursorTall(), c.tall) << c.keys.size();
  }
  Dialogue d;
  typeAll(d.terminal, {"ab", keys::Insert, keys::Enter});
  readLine(d.con, "", console::QuestionMark::Hidden);
  EXPECT_FALSE(d.screen.cursorTall());
}

TEST(LineInput, ScreenCursorStandsAtTheEditPosition) {
  Dialogue d;
  d.screen.moveTo(12, 18);
  typeAll(d.terminal, {"hello world", keys::CtrlLeft});
  EXPECT_THROW(readLine(d.con, "VILLE:  ", console::QuestionMark::Shown), KeysExhausted);
  EXPECT_EQ(d.screen.row(), 12);
  // The word move from the end lands on the "w" of "world", 6 characters into the line, and the
  // line begins in column 28.
  EXPECT_EQ(d.screen.column(), 28 + 6);
}

TEST(LineInput, RemovedCharactersAreBlankedOnScreen) {
  Dialogue d;
  d.screen.moveTo(6, 1);
  // After two deletions at the start the line is two characters shorter, so the last two cells of
  // the old echo must be overwritten with blanks or "ef" would stay on the screen.
  typeAll(d.terminal, {"abcdef", keys::Home, keys::Delete, keys::Delete, keys::Enter});
  EXPECT_EQ(readLine(d.con, "Q", console::QuestionMark::Shown), "cdef");
  EXPECT_EQ(d.screen.textAt(6, 1, 10), "Q? cdef   ");

  Dialogue e;
  e.screen.moveTo(6, 1);
  typeAll(e.terminal, {"abcdef", keys::Escape, "xy", keys::Enter});
  EXPECT_EQ(readLine(e.con, "Q", console::QuestionMark::Shown), "xy");
  EXPECT_EQ(e.screen.textAt(6, 1, 10), "Q? xy     ");
}

TEST(LineInput, LongLineContinuesOnTheNextRow) {
  Dialogue d;
  d.screen.moveTo(12, 18);
  const std::string typed(60, 'x');
  d.terminal.typeLine(typed);
  EXPECT_EQ(inputText(d.con, "VILLE:  ", console::QuestionMark::Shown), typed);
  // From column 28 the row has room for 53 characters (28 to 80). The other 7 of the 60 go to the
  // next row, and Enter then leaves the cursor on row 14.
  EXPECT_EQ(d.screen.textAt(12, 28, 53), std::string(53, 'x'));
  EXPECT_EQ(d.screen.textAt(13, 1, 8), "xxxxxxx ");
  EXPECT_EQ(d.screen.row(), 14);
}

TEST(LineInput, LineEndingInColumn80GoesDownOneRowOnly) {
  Dialogue d;
  d.screen.moveTo(12, 18);
  // The 53 characters end exactly in column 80. The wrap still pending there and the Enter must
  // count as one move down, otherwise the cursor would end on row 14 with an empty row between.
  d.terminal.typeLine(std::string(53, 'x'));
  readLine(d.con, "VILLE:  ", console::QuestionMark::Shown);
  EXPECT_EQ(d.screen.row(), 13);
  EXPECT_EQ(d.screen.column(), 1);
  EXPECT_EQ(d.screen.rowText(13), std::string(80, ' '));
}

TEST(LineInput, PromptFillingItsRowLeavesTheEchoForTheNextRow) {
  // 78 characters and the two of "? " make exactly 80, so the prompt ends with its wrap pending
  // and the echo has its first cell in column 1 of the next row.
  const std::string prompt(78, 'P');
  Dialogue d;
  d.screen.moveTo(3, 1);
  d.terminal.typeLine("");
  readLine(d.con, prompt, console::QuestionMark::Shown);
  EXPECT_EQ(d.screen.row(), 4);  // pending wrap after the prompt: one row down

  Dialogue e;
  e.screen.moveTo(3, 1);
  typeAll(e.terminal, {"abc", keys::Home, keys::Delete, keys::Enter});
  EXPECT_EQ(readLine(e.con, prompt, console::QuestionMark::Shown), "bc");
  EXPECT_EQ(e.screen.textAt(3, 79, 2), "? ");
  EXPECT_EQ(e.screen.textAt(4, 1, 4), "bc  ");
  EXPECT_EQ(e.screen.row(), 5);
}

TEST(LineInput, EchoFollowsTheWindowWhenItScrolls) {
  Dialogue d;
  d.screen.moveTo(25, 70);
  // The echo starts in column 75 of the last row; the seventh character
  // scrolls the screen, then the first character is deleted again.
  typeAll(d.terminal, {"abcdefghij", keys::Home, keys::Delete});
  EXPECT_THROW(readLine(d.con, "Nom", console::QuestionMark::Shown), KeysExhausted);
  // The scroll moved the prompt from row 25 to row 24, and the remembered start of the echo has to
  // move with it. With a stale start, the redraw after Delete would go to the wrong row.
  EXPECT_EQ(d.screen.textAt(24, 70, 11), "Nom? bcdefg") << dump(d.screen);
  EXPECT_EQ(d.screen.textAt(25, 1, 5), "hij  ") << dump(d.screen);
  EXPECT_EQ(d.screen.row(), 24);
  EXPECT_EQ(d.screen.column(), 75);

  Dialogue e;
  e.screen.moveTo(25, 70);
  // Enter is pressed with the cursor at the start of the line, on row 24, yet the cursor goes
  // below the end of the answer on row 25. That takes a second scroll, which is why the prompt is
  // now expected on row 23.
  typeAll(e.terminal, {"abcdefghij", keys::Home, keys::Delete, keys::Enter});
  EXPECT_EQ(readLine(e.con, "Nom", console::QuestionMark::Shown), "bcdefghij");
  EXPECT_EQ(e.screen.textAt(23, 70, 11), "Nom? bcdefg") << dump(e.screen);
  EXPECT_EQ(e.screen.textAt(24, 1, 4), "hij ") << dump(e.screen);
  EXPECT_EQ(e.screen.row(), 25);
}

TEST(LineInput, FullLastRowScrollsOnceAtEnter) {
  Dialogue d;
  d.screen.moveTo(25, 1);
  // "Q? " and 77 characters fill the 80 columns of the last row. Only Enter scrolls, and only by
  // one row, so the text ends on row 24.
  d.terminal.typeLine(std::string(77, 'y'));
  readLine(d.con, "Q", console::QuestionMark::Shown);
  EXPECT_EQ(d.screen.textAt(24, 1, 4), "Q? y") << dump(d.screen);
  EXPECT_EQ(d.screen.rowText(25), std::string(80, ' '));
  EXPECT_EQ(d.screen.row(), 25);
}

// ---- Editing keys

struct EditCase {
  std::vector<std::string> keys;  // Enter is added
  std::string line;
};

// The questions of the tables of cases, each asked with no prompt and no
// question mark.
std::string hiddenLine(Console& con) { return readLine(con, "", QuestionMark::Hidden); }
std::string hiddenText(Console& con) { return inputText(con, "", QuestionMark::Hidden); }
double hiddenNumber(Console& con) { return inputNumber(con, "", QuestionMark::Hidden); }
std::int16_t hiddenInteger(Console& con) { return inputInteger(con, "", QuestionMark::Hidden); }

// Types each case's keys and Enter on a dialogue of its own: `ask` must give
// back the case's line and, when `acceptedAtOnce`, leave the cursor on the
// row below the answer, with no complaint.
template <class Ask>
void expectEditedLines(const std::vector<EditCase>& cases, Ask ask, bool acceptedAtOnce) {
  for (const auto& c : cases) {
    Dialogue d;
    typeAll(d.terminal, c.keys);
    d.terminal.type(keys::Enter);
    EXPECT_EQ(ask(d.con), c.line) << c.line;
    if (acceptedAtOnce) {
      // The answer is typed on row 1. A refusal would write a blank row and the restart line and
      // ask again, so row 2 shows that the first answer was taken.
      EXPECT_EQ(d.screen.row(), 2) << c.line;
    }
  }
}

// Types each case's line and Enter on a dialogue of its own: `ask` must give
// back the case's value, accepted at once (the cursor on the row below).
template <class Case, class Ask>
void expectAnswers(const std::vector<Case>& cases, Ask ask) {
  for (const auto& c : cases) {
    Dialogue d;
    d.terminal.typeLine(c.typed);
    EXPECT_EQ(ask(d.con), c.value) << c.typed;
    EXPECT_EQ(d.screen.row(), 2) << c.typed;
  }
}

TEST(LineInput, EditingKeys) {
  // Typing overwrites unless the insert flag is set, and Right at the end of the line adds a
  // blank. Two cases reach "Xbcd" by different ways: with Insert then Delete, the "a" is deleted
  // and X is inserted before "bcd"; with Insert twice, the flag is off again and X overwrites the
  // "a". In "aXc" the move to the right has cleared the flag, so X replaces the "b".
  const std::vector<EditCase> cases = {
      {{"abc", keys::Left, keys::Left, keys::Backspace}, "bc"},
      {{"abc", keys::Home, keys::Backspace}, "bc"},  // at position 0: the first character goes
      {{"abc", keys::Right}, "abc "},
      {{"abc", keys::Left, keys::Right, "X"}, "abcX"},
      {{"abc", keys::Home, keys::Left, "X"}, "Xbc"},
      {{"abc", keys::Home, "X"}, "Xbc"},
      {{"abc", keys::Home, "WXYZ"}, "WXYZ"},
      {{"abc", keys::Home, keys::Insert, "X"}, "Xabc"},
      {{"abc", keys::Home, keys::Insert, keys::Right, "X"}, "aXc"},
      {{"abcd", keys::Home, keys::Insert, keys::Delete, "X"}, "Xbcd"},
      {{"abcd", keys::Home, keys::Insert, keys::Insert, "X"}, "Xbcd"},
      {{"abcdef", keys::Home, keys::Delete}, "bcdef"},
      {{"abc", keys::Delete}, "abc"},
      {{"abc", keys::Home, keys::End, "d"}, "abcd"},
      {{"abc", "\x0b", "X", "\x0e", "Y"}, "XbcY"},  // Ctrl+K, Ctrl+N
      {{"abcdef", keys::Home, keys::Right, keys::Right, keys::CtrlEnd}, "ab"},
      {{"abcdef", keys::Left, keys::Left, "\x05"}, "abcd"},  // Ctrl+E
      {{"abc", keys::Escape, "xy"}, "xy"},
      {{"abc", "\x15", "xy"}, "xy"},  // Ctrl+U
      {{"", keys::Backspace, keys::Delete, keys::Left}, ""},
  };
  expectEditedLines(cases, hiddenLine, false);
}

TEST(LineInput, WordMoves) {
  // The X overwrites the character the move landed on, which makes the position visible in the
  // result. Blanks, commas and hyphens separate words. A fourth move left over three words stays
  // at the start, and a move right from the last word goes past its end, so X is appended. The
  // line holds code page 437, one byte per character, so the accented case is compared in that
  // form.
  const std::vector<EditCase> cases = {
      {{"one two  three", keys::CtrlLeft, "X"}, "one two  Xhree"},
      {{"one two  three", keys::CtrlLeft, keys::CtrlLeft, "X"}, "one Xwo  three"},
      {{"one two  three", "\x02", "\x02", "\x02", "\x02", "X"}, "Xne two  three"},  // Ctrl+B
      {{"hello world", keys::Left, keys::Left, keys::CtrlLeft, "X"}, "hello Xorld"},
      {{"one, two", keys::Home, keys::CtrlRight, "X"}, "one, Xwo"},
      {{"one, two", keys::Home, keys::Right, "\x06", "X"}, "one, Xwo"},  // Ctrl+F
      {{"one, two", keys::Home, keys::CtrlRight, keys::CtrlRight, "X"}, "one, twoX"},
      {{"a-b", keys::Home, keys::CtrlRight, keys::CtrlRight, keys::CtrlLeft, "X"}, "a-X"},
      {{"caf\u00e9 noir", keys::Home, keys::CtrlRight, "X"}, cp437("caf\u00e9 Xoir")},
  };
  expectEditedLines(cases, hiddenLine, false);
}

TEST(LineInput, TabEntersBlanksToTheNextMultipleOfEight) {
  // The blanks added depend on the position: from 3, five blanks reach 8; from 8, a full eight
  // reach 16. From position 1 in "abcdef", seven blanks overwrite "bcdef" and lengthen the line to
  // 8. With the insert flag the eight blanks push "ab" along instead.
  const std::vector<EditCase> cases = {
      {{keys::Tab, "x"}, std::string(8, ' ') + "x"},
      {{"abc", keys::Tab, "x"}, "abc     x"},
      {{"abcdefgh", keys::Tab, "x"}, "abcdefgh        x"},
      {{"abcdef", keys::Home, keys::Right, keys::Tab}, "a       "},  // overwrites like typing
      {{"ab", keys::Home, keys::Insert, keys::Tab}, "        ab"},
  };
  expectEditedLines(cases, hiddenLine, false);
}

TEST(LineInput, FunctionKeysAreIgnoredAndSomeKeysOnlyBeep) {
  Dialogue d;
  typeAll(d.terminal, {"a"});
  for (int n = 1; n <= 12; ++n) d.terminal.type(keys::function(n));
  d.terminal.typeText("b");
  EXPECT_EQ(d.terminal.bellCount(), 0);
  const std::vector<std::string> beepers = {
      keys::Up,       keys::Down,     keys::PageUp,
      keys::PageDown, keys::CtrlHome, keys::CtrlPageDown,
      keys::scan(30), keys::scan(16), keys::scan(50),
      "\x07",         "\x0c",         keys::CharacterWithoutForm};
  typeAll(d.terminal, beepers);
  d.terminal.typeText("c");
  d.terminal.type(keys::Enter);
  EXPECT_EQ(readLine(d.con, "", console::QuestionMark::Hidden), "abc");
  // The count equals the number of entries in beepers, so each of them sounded once and neither
  // the twelve function keys nor the letters added a bell. The returned "abc" shows that none of
  // these keys left a character in the line.
  EXPECT_EQ(d.terminal.bellCount(), static_cast<std::int64_t>(beepers.size()));
}

TEST(LineInput, SomeControlCharactersAreStored) {
  Dialogue d;
  // The control codes missing from this list do something in the other tests: Ctrl+B and Ctrl+F
  // move by words, Ctrl+E, Ctrl+K, Ctrl+N, Ctrl+R and Ctrl+U edit, Ctrl+C breaks, and \x07 and
  // \x0c only beep.
  typeAll(d.terminal, {"\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", keys::Enter});
  EXPECT_EQ(readLine(d.con, "", console::QuestionMark::Hidden),
            "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a");
}

TEST(LineInput, LineHoldsAtMost255Characters) {
  Dialogue d;
  d.terminal.typeText(std::string(255, 'a'));
  d.terminal.typeText("b");
  d.terminal.type(keys::Right);
  d.terminal.type(keys::Tab);
  typeAll(d.terminal, {keys::Home, keys::Insert, "c"});
  d.terminal.type(keys::Enter);
  EXPECT_EQ(readLine(d.con, "", console::QuestionMark::Hidden), std::string(255, 'a'));
  // Four keys would lengthen the full line and each is refused with one bell: the "b", Right at
  // the end (which would add a blank), Tab, and the "c" typed with the insert flag set.
  EXPECT_EQ(d.terminal.bellCount(), 4);

  // Overwriting inside a full line is still allowed.
  Dialogue e;
  e.terminal.typeText(std::string(255, 'a'));
  typeAll(e.terminal, {keys::Home, "z", keys::Enter});
  EXPECT_EQ(readLine(e.con, "", console::QuestionMark::Hidden), "z" + std::string(254, 'a'));
  EXPECT_EQ(e.terminal.bellCount(), 0);
}

TEST(LineInput, KeysTypedAheadAreTakenInOrder) {
  Dialogue d;
  d.terminal.typeAhead("4");
  d.terminal.typeAhead("2");
  // The carriage return is the Enter that ends the answer. Any other order of the three pieces
  // would not give 42.
  d.terminal.typeAhead("\r");
  EXPECT_EQ(inputNumber(d.con, "", console::QuestionMark::Hidden), 42);
}

TEST(LineInput, CtrlCEndsTheRunWithTheBreakReport) {
  Dialogue d;
  d.terminal.typeText("ab");
  d.terminal.type(keys::CtrlC);
  // The break leaves the call as an exception, so the "ab" already typed is never returned as an
  // answer.
  EXPECT_THROW(inputText(d.con, "Q", console::QuestionMark::Shown), BreakRequested);
}

// ---- Fields and refusals

TEST(LineInput, TextField) {
  // Blanks around the answer are dropped, but those inside quotes are kept, as is a comma there. A
  // quote that is never closed runs to the end of the line, trailing blank included. A quote that
  // is not the first character is ordinary text. The blank that Right adds after "abc" is dropped
  // like any other trailing one.
  const std::vector<EditCase> cases = {
      {{"   Paris  "}, "Paris"},
      {{"\"12, rue des Lilas\""}, "12, rue des Lilas"},
      {{"  \"  a b \"  "}, "  a b "},
      {{"\"sans fin, "}, "sans fin, "},
      {{"a\"b"}, "a\"b"},
      {{""}, ""},
      {{"abc", keys::Right}, "abc"},
  };
  expectEditedLines(cases, hiddenText, true);
}

TEST(LineInput, CommaInATextMustBeQuoted) {
  Dialogue d;
  d.screen.moveTo(8, 10);
  d.terminal.typeLine("12, rue des Lilas");
  d.terminal.typeLine("\"12, rue des Lilas\"");
  EXPECT_EQ(inputText(d.con, "Adresse", console::QuestionMark::Shown), "12, rue des Lilas");
  EXPECT_EQ(d.screen.textAt(8, 10, 27), "Adresse? 12, rue des Lilas ");
  EXPECT_EQ(d.screen.rowText(9), std::string(80, ' '));
  EXPECT_EQ(d.screen.textAt(10, 1, 28), "Recommencer depuis le début ");
  // The first question began in column 10, but the repeated one begins in column 1, under the
  // restart line. Enter after it leaves the cursor on row 12.
  EXPECT_EQ(d.screen.textAt(11, 1, 29), "Adresse? \"12, rue des Lilas\" ");
  EXPECT_EQ(d.screen.row(), 12);
}

TEST(LineInput, TextAfterAClosingQuoteIsRefused) {
  Dialogue d;
  // After the closing quote only blanks may follow: the "c" causes a refusal, while the two blanks
  // of the second answer do not. The complaint is on row 3, below the refused line and a blank
  // row.
  d.terminal.typeLine("\"ab\" c");
  d.terminal.typeLine("\"ab\"  ");
  EXPECT_EQ(inputText(d.con, "", console::QuestionMark::Hidden), "ab");
  EXPECT_EQ(d.screen.textAt(3, 1, 27), "Recommencer depuis le début");
}

TEST(LineInput, DecimalCommaIsRefusedAndTheQuestionAskedAgainBelow) {
  Dialogue d;
  d.screen.moveTo(12, 18);
  d.terminal.typeLine("12,5");
  d.terminal.typeLine("12.5");
  EXPECT_EQ(inputNumber(d.con, "Taux", console::QuestionMark::Shown), 12.5);
  EXPECT_EQ(d.screen.textAt(12, 18, 11), "Taux? 12,5 ");
  EXPECT_EQ(d.screen.rowText(13), std::string(80, ' '));
  EXPECT_EQ(d.screen.textAt(14, 1, 28), "Recommencer depuis le début ");
  EXPECT_EQ(d.screen.textAt(15, 1, 11), "Taux? 12.5 ");
  EXPECT_EQ(d.screen.row(), 16);
}

struct NumberCase {
  std::string typed;
  double value;
};

TEST(LineInput, NumberField) {
  // Blanks inside a number are ignored, "d" marks an exponent like "E", and an empty field or a
  // lone sign gives 0. After "&H" the digits are hexadecimal (1F is 16 + 15 = 31), after "&" alone
  // they are octal (17 is 8 + 7 = 15). A type suffix is accepted when the number suits it.
  const std::vector<NumberCase> cases = {
      {"", 0},          {"   ", 0},    {"12.5", 12.5}, {" 1 500 ", 1500},
      {"-3.5E2", -350}, {"1d3", 1000}, {".25", 0.25},  {"12#", 12},
      {"1.5#", 1.5},    {"2.5!", 2.5}, {"12%", 12},    {"7&", 7},
      {"&H1F", 31},     {"&17", 15},   {"-", 0},       {"1.7E308", 1.7e308},
  };
  expectAnswers(cases, hiddenNumber);
}

struct IntegerCase {
  std::string typed;
  int value;
};

TEST(LineInput, IntegerFieldRoundsHalvesToEven) {
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
  // rounding, so -32768.5 becomes -32768 and is accepted, although it lies below the smallest
  // integer.
  const std::vector<IntegerCase> cases = {
      {"", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"0.5", 0},
      {"1.5", 2},
      {"2.6", 3},
      {"32767", 32767},
      {"-32768", -32768},
      {"32767.4", 32767},
      {"-32768.5", -32768},
      {"12%", 12},
      {"1E3", 1000},
  };
  expectAnswers(cases, hiddenInteger);
}

struct RefusalCase {
  std::string typed;
  std::string message;  // UTF-8; empty when the complaint has no message row
};

// The refused line, then 1: blank row, optional message, the restart line,
// then the question again.
void expectRefusal(const RefusalCase& c, bool integer) {
  Dialogue d;
  d.screen.moveTo(5, 1);
  d.terminal.typeLine(c.typed);
  // Without a second, valid answer the repeated question would run out of keys and throw. The 1
  // suits both kinds of question and also shows which answer was returned.
  d.terminal.typeLine("1");
  const double value = integer ? inputInteger(d.con, "N", console::QuestionMark::Shown)
                               : inputNumber(d.con, "N", console::QuestionMark::Shown);
  EXPECT_EQ(value, 1) << c.typed;
  EXPECT_EQ(d.screen.rowText(6), std::string(80, ' ')) << c.typed << "\n" << dump(d.screen);
  int row = 7;
  if (!c.message.empty()) {
    // The width is counted in code page 437, where an accented letter is one byte and so one
    // column. The overflow message is 23 columns there but 25 bytes in UTF-8. The extra column
    // checks that a blank follows the message.
    EXPECT_EQ(d.screen.textAt(row, 1, static_cast<int>(cp437(c.message).size()) + 1),
              c.message + " ")
        << c.typed << "\n"
        << dump(d.screen);
    ++row;
  }
  EXPECT_EQ(d.screen.textAt(row, 1, 28), "Recommencer depuis le début ") << c.typed;
  EXPECT_EQ(d.screen.textAt(row + 1, 1, 5), "N? 1 ") << c.typed;
}

TEST(LineInput, NumberRefusals) {
  // A value out of range and a suffix that does not suit the number each have a message; a
  // malformed number has only the restart line. "2E1&" is refused for its type although 20 is a
  // whole number, and in "1.5 %" the blank before the suffix makes the field malformed rather than
  // of the wrong type.
  const std::vector<RefusalCase> cases = {
      {"1E400", "Dépassement de capacité"},
      {"-1E400", "Dépassement de capacité"},
      {"1.5%", "Types incompatibles"},
      {"2E1&", "Types incompatibles"},
      {"12,5", ""},
      {"abc", ""},
      {"12 x", ""},
      {"1.5 %", ""},
      {"1.5.2", ""},
  };
  for (const auto& c : cases) expectRefusal(c, false);
}

TEST(LineInput, IntegerRefusals) {
  // 32767.5 rounds to the even 32768, one above the largest integer, and so overflows, whereas
  // 32767.4 is accepted in the table of integer answers. "1.5%" is refused for its suffix and is
  // not rounded to 2.
  const std::vector<RefusalCase> cases = {
      {"40000", "Dépassement de capacité"},  {"32767.5", "Dépassement de capacité"},
      {"-32769", "Dépassement de capacité"}, {"1E400", "Dépassement de capacité"},
      {"1.5%", "Types incompatibles"},       {"3,2", ""},
  };
  for (const auto& c : cases) expectRefusal(c, true);
}

}  // namespace
}  // namespace console
