// Month closing into ttg.dat and the general closing into ttgan.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankbook/general_closing.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_table.h"
#include "book/month_totals.h"
#include "console/text/run_time_error.h"
#include "tests/support/headless_run.h"
#include "ui/widgets.h"

namespace {

// A month totals line as the files hold it: each plain-form number padded to
// the next 14-column zone, the last one followed by the line end.
const std::string kMarch = " 3 " + std::string(11, ' ') + " 1500 " + std::string(8, ' ') +
                           " 250.5 " + std::string(7, ' ') + " 1249.5 \r\n";
// Each zone is the number with its outer blanks, then padding up to 14: " 5 " takes 3 and 11 more,
// " 100 " takes 5 and 9, " 30 " takes 4 and 10. The last number gets no padding.
const std::string kMay = " 5 " + std::string(11, ' ') + " 100 " + std::string(9, ' ') + " 30 " +
                         std::string(10, ' ') + " 70 \r\n";

// The blanks between two amounts of the year table (columns 34 to 39, 49 to 54).
const std::string kGap(6, ' ');

// Imitates the part of the application around the closings: it holds the current month between
// calls and scripts the keys each screen waits for.
class Closing : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  // Creates the year files and the twelve month files empty, so that a missing file is an error
  // just in the test that removes one.
  Closing() {
    dir.write("ttg.dat", "");
    dir.write("ttgan.dat", "");
    for (int m = 1; m <= 12; ++m) dir.write("tt" + std::to_string(m) + ".dat", "");
    tresovia::ActionFrame(con, colours);
  }
  // Scripts the single key the closing waits for; a test can then check that it was used up.
  void closeMonth() {
    terminal.type(" ");
    tresovia::closeMonth(con, currentMonth);
  }
  // Runs the general closing with `answer` at the question.
  void generalClosing(const std::string& answer) {
    terminal.type(" ");
    terminal.typeLine(answer);
    terminal.type(" ");
    tresovia::generalClosing(ui());
  }

  // Stands for the month last answered in the monthly table; 0 means that none was shown.
  double currentMonth = 0;
};

TEST_F(Closing, BeforeAnyMonthlyTableNothingIsWritten) {
  closeMonth();
  EXPECT_EQ(dir.read("ttg.dat"), "");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

TEST_F(Closing, AMonthClosedTwiceGivesTwoIdenticalLines) {
  // The fields are month, receipts, expenses and balance: 1500 - 250.5 = 1249.5.
  tresovia::saveMonthTotals(con.files, {3, 1500, 250.5, 1249.5});
  EXPECT_EQ(dir.read("tt3.dat"), kMarch);
  // Zones start at offsets 0, 14, 28 and 42, and a positive number has a blank in place of its
  // sign, so the first digits stand at 1, 15, 29 and 43.
  EXPECT_EQ(dir.read("tt3.dat")[1], '3');
  EXPECT_EQ(dir.read("tt3.dat")[15], '1');
  EXPECT_EQ(dir.read("tt3.dat")[29], '2');
  EXPECT_EQ(dir.read("tt3.dat")[43], '1');
  currentMonth = 3;
  closeMonth();
  closeMonth();
  // A closing appends and does not look for an earlier line of the same month. Sorting out repeats
  // is left to the general closing.
  EXPECT_EQ(dir.read("ttg.dat"), kMarch + kMarch);
}

TEST_F(Closing, DecemberAndTheMonthLastShownAreClosed) {
  // Two digits leave one blank less of padding: " 12 " takes 4 columns and 10 more fill the zone.
  const std::string december = " 12 " + std::string(10, ' ') + " 0 " + std::string(11, ' ') +
                               " 0 " + std::string(11, ' ') + " 0 \r\n";
  tresovia::saveMonthTotals(con.files, {12, 0, 0, 0});
  // April's totals as May's line shows them, with the month 4.
  tresovia::saveMonthTotals(con.files, {4, 100, 30, 70});
  currentMonth = 12;
  closeMonth();
  currentMonth = 4;
  closeMonth();
  // The lines follow the order of closing, not of the calendar. April's line is May's with the
  // digit at offset 1 replaced.
  EXPECT_EQ(dir.read("ttg.dat"), december + kMay.substr(0, 1) + "4" + kMay.substr(2));
}

TEST_F(Closing, TotalsOfAMonthThatIsNoneAreNotSaved) {
  // Zero, a number past 12 and a fraction: none may be rounded to a month or create a file of its
  // own.
  for (double month : {0.0, 13.0, 2.5}) tresovia::saveMonthTotals(con.files, {month, 1, 2, 3});
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(dir.read("tt" + std::to_string(m) + ".dat"), "");
  EXPECT_FALSE(dir.exists("tt0.dat"));
}

TEST_F(Closing, AnEmptyTotalsFileIsAFileError) {
  // The fixture left tt6.dat empty. No key is scripted, so the error has to come before any wait.
  currentMonth = 6;
  try {
    tresovia::closeMonth(con, currentMonth);
    FAIL();
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
}

TEST_F(Closing, TheYearTablePlacesEachMonthOnItsRowAndTotalsItOnce) {
  // May stands twice and after March as well, to show that neither repeats nor file order affect
  // the table.
  dir.write("ttg.dat", kMay + kMarch + kMay);
  generalClosing("o");
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(4, 3, 4), "MOIS");
  EXPECT_EQ(s.textAt(4, 25, 8), "RECETTES");
  EXPECT_EQ(s.textAt(4, 40, 8), "DEPENSES");
  EXPECT_EQ(s.textAt(4, 55, 6), "SOLDES");
  // Month m has row 5 + m: March is on 8 and May on 10.
  EXPECT_EQ(s.textAt(8, 2, 3), " 3 ");
  // Three amounts of 9 columns and two gaps of 6 make the 39 columns read here, starting at 25, 40
  // and 55.
  EXPECT_EQ(s.textAt(8, 25, 39), "  1500.00" + kGap + "   250.50" + kGap + "  1249.50");
  EXPECT_EQ(s.textAt(10, 2, 3), " 5 ");
  EXPECT_EQ(s.textAt(10, 25, 39), "   100.00" + kGap + "    30.00" + kGap + "    70.00");
  EXPECT_EQ(s.cell(10, 25).fg, 11);
  EXPECT_EQ(s.cell(10, 25).bg, 1);
  // May, closed twice, counts once: March and May.
  EXPECT_EQ(s.textAt(23, 2, 6), "TOTAUX");
  // Receipts 1500 + 100, expenses 250.5 + 30, balances 1249.5 + 70. Adding both May lines would
  // give 1700 receipts.
  EXPECT_EQ(s.textAt(23, 25, 39), "  1600.00" + kGap + "   280.50" + kGap + "  1319.50");
  EXPECT_EQ(s.textAt(2, 2, 18), "Est-ce correct :? ");
  // The totals line has no month, so it begins directly with the receipts.
  EXPECT_EQ(dir.read("ttgan.dat"),
            " 1600 " + std::string(8, ' ') + " 280.5 " + std::string(7, ' ') + " 1319.5 \r\n");
  EXPECT_EQ(currentMonth, 0);
}

// The rows a month closed more than once tells it on: how often, on its own
// row right of the balance, and the note under the months.
const std::string kClosedAgainNote =
    "Mois clôturé plusieurs fois : seule sa dernière clôture compte";

TEST_F(Closing, AMonthClosedTwiceCountsOnceAndIsToldSo) {
  dir.write("tt1.dat", " 1             120.5         695.2        -574.7 \r\n");
  currentMonth = 1;
  closeMonth();
  closeMonth();
  generalClosing("o");
  const console::Screen& s = con.screen;
  // 3 columns for the month, 20 blanks, 39 for the amounts and 2 blanks make 64, which ends at
  // column 65, just before the closing count.
  EXPECT_EQ(s.textAt(6, 2, 64), " 1 " + std::string(20, ' ') + "   120.50" + kGap + "   695.20" +
                                    kGap + "  -574.70" + std::string(2, ' '));
  EXPECT_EQ(s.textAt(6, 66, 10), "2 clôtures");
  EXPECT_EQ(s.textAt(20, 3, 62), kClosedAgainNote);
  EXPECT_EQ(s.textAt(23, 25, 39), "   120.50" + kGap + "   695.20" + kGap + "  -574.70");
  // The minus takes the place of the leading blank, so no blank precedes -574.7 beyond the padding
  // of its neighbour.
  EXPECT_EQ(dir.read("ttgan.dat"),
            " 120.5 " + std::string(7, ' ') + " 695.2 " + std::string(7, ' ') + "-574.7 \r\n");
  // The year file keeps both closings.
  const std::string january = " 1 " + std::string(11, ' ') + " 120.5 " + std::string(7, ' ') +
                              " 695.2 " + std::string(7, ' ') + "-574.7 \r\n";
  EXPECT_EQ(dir.read("ttg.dat"), january + january);
}

TEST_F(Closing, AMonthClosedAgainAfterMoreEntriesCountsByItsLatestClosing) {
  dir.write("compteur.dat", " 2             2 \r\n");
  dir.write("cb2.dat", "\"1\",\"Vente\",\"\",\"200\",\"R\",\"03/02\"\r\n");
  // Shows month 2 and closes it, feeding the month answered into currentMonth as the application
  // does. showMonthTable has to come first each time, because it renews the totals that the
  // closing copies.
  const auto showAndClose = [&] {
    terminal.type(" ");
    terminal.typeLine("2");
    terminal.type(" ");
    currentMonth = tresovia::showMonthTable(con).monthAnswer;
    closeMonth();
  };
  showAndClose();
  // An expense of 80 is added between the two closings, so February goes from 200, 0, 200 to 200,
  // 80, 120 and the two lines differ.
  dir.write("cb2.dat", dir.read("cb2.dat") + "\"2\",\"Loyer\",\"\",\"80\",\"D\",\"10/02\"\r\n");
  showAndClose();
  dir.write("ttg.dat", kMarch + dir.read("ttg.dat"));
  // Clears the monthly tables so that the blank cells checked below are not covered by their
  // remains.
  con.screen.clear();
  generalClosing("o");
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(7, 25, 39), "   200.00" + kGap + "    80.00" + kGap + "   120.00");
  EXPECT_EQ(s.textAt(7, 66, 10), "2 clôtures");
  EXPECT_EQ(s.textAt(8, 66, 10), std::string(10, ' ')) << "March was closed once";
  // March and February's second closing: 1500 + 200, 250.5 + 80, 1249.5 + 120.
  EXPECT_EQ(s.textAt(23, 25, 39), "  1700.00" + kGap + "   330.50" + kGap + "  1369.50");
  EXPECT_EQ(dir.read("ttgan.dat"),
            " 1700 " + std::string(8, ' ') + " 330.5 " + std::string(7, ' ') + " 1369.5 \r\n");
}

TEST_F(Closing, MonthsClosedOnceShowNoNote) {
  dir.write("ttg.dat", kMay + kMarch);
  generalClosing("o");
  // Rows 6 to 22 cover all twelve months, the last on row 17, and the rows below them, where the
  // note would stand on row 20.
  for (int row = 6; row <= 22; ++row)
    EXPECT_EQ(con.screen.textAt(row, 65, 15), std::string(15, ' ')) << row;
  EXPECT_EQ(con.screen.textAt(20, 2, 78), std::string(78, ' '));
}

// The whole answer is compared, not its first letter: "no" saves although it begins with n.
TEST_F(Closing, OnlyNoAndTheEmptyAnswerRefuse) {
  const std::string before = "previous\r\n";
  struct Case {
    std::string answer;
    bool saves;
  };
  for (const Case& c : std::vector<Case>{{"o", true},
                                         {"O", true},
                                         {"oui", true},
                                         {"x", true},
                                         {"no", true},
                                         {"n", false},
                                         {"N", false},
                                         {"", false}}) {
    dir.write("ttg.dat", kMay);
    dir.write("ttgan.dat", before);
    generalClosing(c.answer);
    // A save replaces the earlier contents of ttgan.dat; a refusal leaves them untouched.
    EXPECT_EQ(dir.read("ttgan.dat"),
              c.saves ? " 100 " + std::string(9, ' ') + " 30 " + std::string(10, ' ') + " 70 \r\n"
                      : before)
        << "answer \"" << c.answer << "\"";
    if (!c.saves) {
      EXPECT_EQ(con.screen.textAt(2, 2, 49), "recommencez l'opération ou appuyez sur une touche");
    }
  }
}

TEST_F(Closing, AnEmptyYearGivesZerosAndTwoClosingsTheSameLine) {
  generalClosing("o");
  EXPECT_EQ(con.screen.textAt(23, 25, 39), "     0.00" + kGap + "     0.00" + kGap + "     0.00");
  const std::string zeros = " 0 " + std::string(11, ' ') + " 0 " + std::string(11, ' ') + " 0 \r\n";
  EXPECT_EQ(dir.read("ttgan.dat"), zeros);
  // The second closing still leaves a single line, unlike month closings, which add up in ttg.dat.
  generalClosing("o");
  EXPECT_EQ(dir.read("ttgan.dat"), zeros);
}

TEST_F(Closing, ALineThatNamesNoMonthCountsButHasNoRow) {
  // Month 13 and month 2.5 have no row to stand on, so just March appears, on row 8.
  dir.write("ttg.dat", " 13  1000  0  1000 \r\n 2.5  1  1  0 \r\n" + kMarch);
  generalClosing("o");
  for (int row = 6; row <= 22; ++row)
    if (row != 8) {
      EXPECT_EQ(con.screen.textAt(row, 2, 78), std::string(78, ' ')) << row;
    }
  // All three lines are added: 1000 + 1 + 1500 receipts, 0 + 1 + 250.5 expenses, 1000 + 0 + 1249.5
  // balance.
  EXPECT_EQ(con.screen.textAt(23, 25, 39), "  2501.00" + kGap + "   251.50" + kGap + "  2249.50");
}

TEST_F(Closing, AMissingYearFileIsAFileError) {
  std::filesystem::remove(dir.path() / "ttg.dat");
  // One key and no answer are scripted: the missing file must be found before the question is
  // asked.
  terminal.type(" ");
  try {
    tresovia::generalClosing(ui());
    FAIL();
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::FileNotFound);
  }
}

}  // namespace
