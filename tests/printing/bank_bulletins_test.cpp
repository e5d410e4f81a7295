/*
 * Checks the monthly and annual bank bulletins byte for byte, and the screens that ask for them. A
 * test writes the month or year files into the fixture's directory, scripts the keys, calls the
 * chooser or a print function, then compares the printer's output with text assembled here from
 * head, entry and tail pieces. The keys have to be scripted before the call, since a question that
 * finds none left throws KeysExhausted; some tests use that to stop at a question and look at the
 * screen. The failure and panel cases each build a run of their own, so neither files nor screen
 * carry over.
 */
#include "printing/bank_bulletins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/text/run_time_error.h"
#include "tests/printing/print_fixture.h"

namespace {

const std::string kCrLf = "\r\n";
// Rules and frames are CP437 bytes, one byte a column, as the printer receives them. Three blanks
// and 75 blocks end a rule at column 78, the column where a frame's right corner also stands: one
// blank, a corner, 75 bars, a corner.
const std::string kUpperRule = std::string(3, ' ') + std::string(75, '\xDF') + "\r\n";
const std::string kLowerRule = std::string(3, ' ') + std::string(75, '\xDC') + "\r\n";
const std::string kFrameTop = " \xC9" + std::string(75, '\xCD') + "\xBB\r\n";
const std::string kFrameBottom = " \xC8" + std::string(75, '\xCD') + "\xBC\r\n";
const std::string kSide = "\xBA";

using print_testing::blanks;

using BankBulletins = print_testing::PrintFixture;

// The monthly bulletin down to its column header and the rule under it.
const std::string kMonthlyHead = kLowerRule + kCrLf + blanks(21) + std::string(6, '\xB2') +
                                 " BULLETIN BANCAIRE MENSUEL " + std::string(6, '\xB2') + kCrLf +
                                 kLowerRule + kCrLf + "COMPTE" + blanks(1) + "LIBELLE" +
                                 blanks(10) + "CB N\xF8" + blanks(10) + "MONTANT" + blanks(6) +
                                 " R/D" + blanks(6) + "date" + kCrLf + kLowerRule + kCrLf;

// The end of the monthly bulletin from the rule under the entries, for these
// plain-form totals (each a blank, its digits and a blank).
std::string monthlyTail(const std::string& expenses, const std::string& receipts,
                        const std::string& balance) {
  // Receipts start at column 40 and the right side stands at 78, so the blanks fill what is left
  // up to column 77: " 2100 " is 6 long, takes columns 40 to 45 and leaves 32. A text longer than
  // 38 would make the count negative.
  int afterReceipts = 78 - 40 - static_cast<int>(receipts.size());
  // The same reckoning for the balance, which starts at column 55: " 1450 " takes columns 55 to 60
  // and 17 blanks follow before the side at 78.
  int afterBalance = 78 - 55 - static_cast<int>(balance.size());
  // The frame's top is expected twice, once above the headings and once above the figures.
  // Expenses start at column 25 and are padded to 15 so that receipts fall at column 40; they must
  // therefore be no longer than 15 characters.
  return kLowerRule + kCrLf + kCrLf + blanks(36) + " TOTAUX " + kCrLf + kFrameTop + blanks(24) +
         "DEPENSES" + blanks(7) + " RECETTES" + kCrLf + kFrameTop + " " + kSide + blanks(22) +
         expenses + blanks(15 - static_cast<int>(expenses.size())) + receipts +
         blanks(afterReceipts) + kSide + kCrLf + " " + kSide + blanks(75) + kSide + kCrLf + " " +
         kSide + blanks(2) + "SOLDE du mois:" + blanks(59) + kSide + kCrLf + " " + kSide +
         blanks(52) + balance + blanks(afterBalance) + kSide + kCrLf + kFrameBottom;
}

TEST_F(BankBulletins, MonthlyBulletinWithEntries) {
  // Six quoted fields an entry: number, label, cheque, amount, D or R, date. Amounts are printed
  // as the text stands here, so "-650.00" keeps its decimals and "2100" gains none.
  const std::string monthFile =
      "\"1\",\"Loyer\",\"1234567\",\"-650.00\",\"D\",\"05/03\"\r\n"
      "\"2\",\"Salaire mars\",\"\",\"2100\",\"R\",\"28/03\"\r\n"
      "\"3\",\"Une longue designation de test\",\"77\",\"10\",\"D\",\"31/03\"\r\n";
  dir.write("cb3.dat", monthFile);
  // The file gives the month, then receipts, expenses and balance, whereas the bulletin prints
  // expenses first. The 650 is not what the D entries, -650.00 and 10, add up to, so the match
  // also shows that the totals are taken from this file and not summed from the entries.
  dir.write("tt3.dat", " 3             2100          650           1450 \r\n");
  terminal.typeLine("1");
  terminal.typeLine("3");
  // A single key without Enter, on top of the two answers; the check that no scripted key is left
  // proves it was consumed.
  terminal.type(" ");
  tresovia::chooseBulletin(ui());
  // The fields start at columns 8, 25, 40, 55 and 65. For the first entry, "Loyer" fills 8 to 12
  // and 12 blanks lead to the cheque at 25. An empty cheque leaves its 15 columns blank, so the
  // amount stays at 40.
  std::string entries =
      " 1" + blanks(5) + "Loyer" + blanks(12) + "1234567" + blanks(8) + "-650.00" + blanks(8) +
      "D" + blanks(9) + "05/03" + kCrLf +  //
      " 2" + blanks(5) + "Salaire mars" + blanks(5) + blanks(15) + "2100" + blanks(11) + "R" +
      blanks(9) + "28/03" + kCrLf +
      // A label that runs past column 25 sends the cheque to that column of the next line.
      " 3" + blanks(5) + "Une longue designation de test" + kCrLf + blanks(24) + "77" + blanks(13) +
      "10" + blanks(13) + "D" + blanks(9) + "31/03" + kCrLf;
  EXPECT_EQ(printed(), kMonthlyHead + entries + monthlyTail(" 650 ", " 2100 ", " 1450 "));
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(con.printer.column(), 1);
  EXPECT_EQ(dir.read("cb3.dat"), monthFile);  // the bank book is only read
}

// A field that runs past the line's end wraps, and the entry's line still
// ends after it: the next entry starts on a line of its own even where the
// wrapped text left the column just where that entry's first field goes.
TEST_F(BankBulletins, AnEntryThatWrapsStillEndsItsLine) {
  const std::string longDate(81, 'x');  // 80 on a line of their own, 1 on the next
  dir.write("cb3.dat", "\"1\",\"A\",\"\",\"5\",\"D\",\"" + longDate +
                           "\"\r\n"
                           "\"2\",\"B\",\"\",\"6\",\"R\",\"02/03\"\r\n");
  dir.write("tt3.dat", " 3             6             5             1 \r\n");
  terminal.typeLine("3");
  terminal.type(" ");
  tresovia::printMonthlyBulletin(ui());
  const std::string fields = blanks(16) + blanks(15);  // an empty cheque between label and amount
  // The date would start at column 65, where 81 characters do not fit, so the line is ended first.
  // Then 80 of them fill a line, the last goes on the next, and the entry's own line end follows
  // it.
  const std::string entries = " 1" + blanks(5) + "A" + fields + "5" + blanks(14) + "D" + blanks(9) +
                              kCrLf + std::string(80, 'x') + kCrLf + "x" + kCrLf +  //
                              " 2" + blanks(5) + "B" + fields + "6" + blanks(14) + "R" + blanks(9) +
                              "02/03" + kCrLf;
  EXPECT_EQ(printed(), kMonthlyHead + entries + monthlyTail(" 5 ", " 6 ", " 1 "));
}

// An empty entries file is a valid month, unlike an empty totals file. The rule under the header
// and the rule above the totals then follow each other directly.
TEST_F(BankBulletins, MonthlyBulletinOfAMonthWithoutEntries) {
  dir.write("cb4.dat", "");
  dir.write("tt4.dat", " 4             0             0             0 \r\n");
  terminal.typeLine("4");
  terminal.type(" ");
  tresovia::printMonthlyBulletin(ui());
  EXPECT_EQ(printed(), kMonthlyHead + monthlyTail(" 0 ", " 0 ", " 0 "));
}

// The values just outside both bounds are refused, each with one bell. No file exists for month 13
// or 0, so trying to open one would end in a file error instead of KeysExhausted at the repeated
// question.
TEST_F(BankBulletins, MonthOutsideOneToTwelveIsAskedAgainWithoutOpeningAFile) {
  dir.write("cb12.dat", "");
  dir.write("tt12.dat", " 12            0             0             0 \r\n");
  terminal.typeLine("13");
  terminal.typeLine("0");
  EXPECT_THROW(tresovia::printMonthlyBulletin(ui()), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(10, 25, 29), "ENTREZ LE MOIS en chiffre :? ");
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(terminal.bellCount(), 2);

  // A fresh call with the upper bound, 12, is accepted. The output holds exactly one bulletin, so
  // the abandoned call added nothing to it.
  terminal.typeLine("12");
  terminal.type(" ");
  tresovia::printMonthlyBulletin(ui());
  EXPECT_EQ(printed(), kMonthlyHead + monthlyTail(" 0 ", " 0 ", " 0 "));
}

// Everything a bulletin needs is read before its first byte: a file that is
// missing, empty where a line is needed, or cut short in the middle of a
// line gives its error with nothing printed, never half a bulletin.
TEST_F(BankBulletins, AFileThatCannotBeReadWholePrintsNothing) {
  struct Case {
    const char* name;
    bool annual;
    std::string entries;  // cb5.dat, or ttg.dat for the annual bulletin
    std::string totals;   // tt5.dat, or ttgan.dat
    console::ErrorCode code;
  };
  const std::string oneEntry = "\"1\",\"Loyer\",\"12\",\"-650.00\",\"D\",\"05/05\"\r\n";
  // Serves both as month 5's totals file and as a line of the year file, which have the same four
  // figures: month, receipts, expenses, balance.
  const std::string closedMonth = " 5             2100          650           1450 \r\n";
  // The short lines stop before their last figure or field: two figures of four, or two entry
  // fields of six. Running out of file in mid-line gives the same error as an empty file.
  const Case cases[] = {
      {"empty totals file", false, oneEntry, "", console::ErrorCode::InputPastEnd},
      {"totals line cut short", false, oneEntry, " 5  2100 \r\n", console::ErrorCode::InputPastEnd},
      {"last entry cut short", false, oneEntry + "\"2\",\"Salaire\"\r\n", closedMonth,
       console::ErrorCode::InputPastEnd},
      {"empty year totals", true, closedMonth, "", console::ErrorCode::InputPastEnd},
      {"closed month cut short", true, closedMonth + " 6  10 \r\n", " 2100 650 1450 \r\n",
       console::ErrorCode::InputPastEnd},
  };
  for (const Case& c : cases) {
    testing_support::HeadlessRun fixture;
    fixture.dir.write(c.annual ? "ttg.dat" : "cb5.dat", c.entries);
    fixture.dir.write(c.annual ? "ttgan.dat" : "tt5.dat", c.totals);
    // Only the monthly bulletin asks for a month. No further key is scripted, so the error has to
    // come before any wait for one.
    if (!c.annual) fixture.terminal.typeLine("5");
    try {
      if (c.annual) {
        tresovia::printAnnualBulletin(fixture.con);
      } else {
        tresovia::printMonthlyBulletin(fixture.ui());
      }
      ADD_FAILURE() << c.name << ": read as whole";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.name;
    }
    // Stronger than finding the output empty: the printer's file must not even have been created.
    EXPECT_FALSE(fixture.dir.exists("imprimante.prn")) << c.name;
  }
}

TEST_F(BankBulletins, MissingMonthFileEndsTheRunBeforeAnythingIsPrinted) {
  terminal.typeLine("6");
  try {
    tresovia::printMonthlyBulletin(ui());
    ADD_FAILURE() << "a missing month file was read";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::FileNotFound);
  }
  EXPECT_EQ(printed(), "");
}

const std::string kAnnualHead = kCrLf + kCrLf + kCrLf + kCrLf + kCrLf + kUpperRule + blanks(21) +
                                std::string(6, '\xB2') + " BULLETIN BANCAIRE ANNUEL " +
                                std::string(6, '\xB2') + kCrLf + kUpperRule + kCrLf + blanks(2) +
                                "MOIS  " + blanks(7) + "RECETTES" + blanks(7) + "DEPENSES" +
                                blanks(7) + " BALANCE" + kCrLf + kLowerRule;

// Takes the totals line ready made, with its sides and line end, because the padding before the
// right side depends on whether a figure overflows its column.
std::string annualTail(const std::string& totalsLine) {
  return kCrLf + kCrLf + kLowerRule + kCrLf + kCrLf + blanks(37) + "TOTAUX" + kCrLf + kFrameTop +
         totalsLine + kFrameBottom;
}

// Figures start at columns 15, 30 and 45. One with more than six digits before the point does not
// fit its nine columns and is printed whole behind a percent sign: "%1234567.50" takes 11, so 4
// blanks follow instead of 6 and the next column stays at 30.
TEST_F(BankBulletins, AnnualBulletinWithSeveralClosedMonths) {
  dir.write("ttg.dat",
            " 1             1500          250.5         1249.5 \r\n"
            " 2             2000          2500         -500 \r\n"
            " 12            1234567.5     0             1234567.5 \r\n");
  dir.write("ttgan.dat", " 1238067.5     2750.5        1235317 \r\n");
  terminal.typeLine("2");
  terminal.type(" ");
  tresovia::chooseBulletin(ui());
  std::string months = kCrLf + blanks(2) + " 1 " + blanks(9) + "  1500.00" + blanks(6) +
                       "   250.50" + blanks(6) + "  1249.50" + kCrLf +  //
                       kCrLf + blanks(2) + " 2 " + blanks(9) + "  2000.00" + blanks(6) +
                       "  2500.00" + blanks(6) + "  -500.00" + kCrLf +  //
                       kCrLf + blanks(2) + " 12 " + blanks(8) + "%1234567.50" + blanks(4) +
                       "     0.00" + blanks(6) + "%1234567.50" + kCrLf;
  std::string totals = " " + kSide + blanks(12) + "%1238067.50" + blanks(4) + "  2750.50" +
                       blanks(6) + "%1235317.00" + blanks(22) + kSide + kCrLf;
  EXPECT_EQ(printed(), kAnnualHead + months + annualTail(totals));
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

// A month closed again prints by its latest closing only, in its place in
// the year file; the year totals come from ttgan.dat as the general closing
// wrote them.
TEST_F(BankBulletins, AnnualBulletinPrintsEachMonthByItsLatestClosing) {
  // Month 1 is closed twice. Its first line is dropped and the later one keeps its place in the
  // file, so month 2 is printed before month 1. The year totals agree with that choice: 2000 + 150
  // = 2150.
  dir.write("ttg.dat",
            " 1             100           40            60 \r\n"
            " 2             2000          2500         -500 \r\n"
            " 1             150           40            110 \r\n");
  dir.write("ttgan.dat", " 2150          2540         -390 \r\n");
  terminal.type(" ");
  tresovia::printAnnualBulletin(con);
  std::string months = kCrLf + blanks(2) + " 2 " + blanks(9) + "  2000.00" + blanks(6) +
                       "  2500.00" + blanks(6) + "  -500.00" + kCrLf +  //
                       kCrLf + blanks(2) + " 1 " + blanks(9) + "   150.00" + blanks(6) +
                       "    40.00" + blanks(6) + "   110.00" + kCrLf;
  std::string totals = " " + kSide + blanks(12) + "  2150.00" + blanks(6) + "  2540.00" +
                       blanks(6) + "  -390.00" + blanks(24) + kSide + kCrLf;
  EXPECT_EQ(printed(), kAnnualHead + months + annualTail(totals));
}

// The year file may be empty, but the year totals file still needs its line of three figures.
TEST_F(BankBulletins, AnnualBulletinWithoutClosedMonths) {
  dir.write("ttg.dat", "");
  dir.write("ttgan.dat", " 0             0             0 \r\n");
  terminal.type(" ");
  tresovia::printAnnualBulletin(con);
  std::string totals = " " + kSide + blanks(12) + "     0.00" + blanks(6) + "     0.00" +
                       blanks(6) + "     0.00" + blanks(24) + kSide + kCrLf;
  EXPECT_EQ(printed(), kAnnualHead + annualTail(totals));
}

// The panel rows 6 to 12, columns 20 to 60: a double frame, blank inside.
std::vector<std::string> bulletinPanel() {
  // Each bar is several bytes in UTF-8, so the row is built by appending strings; 39 bars and two
  // corners make the 41 columns from 20 to 60.
  std::string across;
  for (int i = 0; i < 39; ++i) across += "\u2550";
  std::vector<std::string> rows = {"\u2554" + across + "\u2557"};
  for (int row = 7; row <= 11; ++row) rows.push_back("\u2551" + std::string(39, ' ') + "\u2551");
  rows.push_back("\u255a" + across + "\u255d");
  return rows;
}

// Each screen of the bulletins draws its panel whole at rows 6 to 12,
// columns 20 to 60, over whatever an earlier panel left there; the texts
// each then writes from column 25 stand inside it.
TEST_F(BankBulletins, EveryQuestionHasItsWholePanel) {
  struct Text {
    int row;
    std::string text;  // at column 25
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // each typed with Enter
    bool fromTheChooser;
    std::vector<Text> texts;
  };
  const std::string month = "ENTREZ LE MOIS en chiffre :? ";
  // The cases that come after another panel list only the text of the newest one. Rows 8 and 9
  // must thus be blank once the month is asked after the chooser, which fails if the old panel
  // shows through.
  const Case cases[] = {
      {"the chooser's question",
       {},
       true,
       {{8, " COMPTE MENSUELS : 1 "}, {9, " COMPTE ANNUELS  : 2 "}, {10, " REPONSE :? "}}},
      {"a blank answer to the chooser", {"\" \""}, true, {{8, "  ERREUR"}}},
      {"the month asked after the chooser", {"1"}, true, {{10, month}}},
      {"the month asked alone", {}, false, {{10, month}}},
      {"the month asked again", {"13"}, false, {{10, month}}},
  };
  const std::vector<std::string> panel = bulletinPanel();
  for (const Case& c : cases) {
    testing_support::HeadlessRun run;
    for (const std::string& line : c.lines) run.terminal.typeLine(line);
    // With the script used up, KeysExhausted stops the call at its question and leaves the screen
    // as the user would see it. The blank answer returns normally instead, so the exception is
    // accepted but not required.
    try {
      if (c.fromTheChooser)
        tresovia::chooseBulletin(run.ui());
      else
        tresovia::printMonthlyBulletin(run.ui());
    } catch (const console::KeysExhausted&) {
    }
    const console::Screen& screen = run.con.screen;
    for (int row = 6; row <= 12; ++row) {
      const std::string& whole = panel[static_cast<std::size_t>(row - 6)];
      auto text = std::find_if(c.texts.begin(), c.texts.end(),
                               [row](const Text& t) { return t.row == row; });
      if (text == c.texts.end()) {
        EXPECT_EQ(screen.textAt(row, 20, 41), whole) << c.what << ", row " << row;
        continue;
      }
      // Bytes equal columns here because these texts are plain ASCII.
      const int length = static_cast<int>(text->text.size());
      EXPECT_EQ(screen.textAt(row, 25, length), text->text) << c.what;
      EXPECT_EQ(screen.textAt(row, 20, 5), "\u2551    ") << c.what << ", row " << row;
      // What remains up to column 60: after the 29 characters of the month question, 7 cells from
      // column 54, six blanks and the side.
      EXPECT_EQ(screen.textAt(row, 25 + length, 36 - length),
                std::string(35 - length, ' ') + "\u2551")
          << c.what << ", row " << row;
    }
    // The cells just outside two corners stay blank, so the panel is no wider than its 41 columns.
    EXPECT_EQ(screen.textAt(6, 61, 1), " ") << c.what;
    EXPECT_EQ(screen.textAt(12, 19, 1), " ") << c.what;
    EXPECT_EQ(screen.cell(6, 60).fg, run.role(tresovia::Role::Accent)) << c.what;
    EXPECT_EQ(screen.cell(12, 60).bg, run.role(tresovia::Role::PanelBack)) << c.what;
  }
}

// An answer that is neither 1 nor 2 prints nothing, yet still takes the key that follows it.
TEST_F(BankBulletins, ChooserScreenAndAnAnswerThatPrintsNothing) {
  terminal.typeLine("3");
  terminal.type(" ");  // the wait banner
  tresovia::chooseBulletin(ui());
  EXPECT_EQ(con.screen.textAt(6, 20, 2), "╔═");
  EXPECT_EQ(con.screen.textAt(8, 25, 21), " COMPTE MENSUELS : 1 ");
  EXPECT_EQ(con.screen.textAt(9, 25, 21), " COMPTE ANNUELS  : 2 ");
  EXPECT_EQ(con.screen.textAt(10, 25, 12), " REPONSE :? ");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(printed(), "");
}

// No key is scripted after the answer, so a wait here would throw KeysExhausted and fail the test.
TEST_F(BankBulletins, OneBlankAnswerShowsTheErrorAndReturnsAtOnce) {
  terminal.typeLine("\" \"");
  tresovia::chooseBulletin(ui());
  // Reads the full 21 columns of the menu line that stood here, so a leftover of the longer text
  // would show after the error.
  EXPECT_EQ(con.screen.textAt(8, 25, 21), "  ERREUR             ");
  EXPECT_EQ(con.screen.textAt(9, 25, 21), std::string(21, ' '));  // the panel drawn afresh
  EXPECT_EQ(printed(), "");
}

}  // namespace
