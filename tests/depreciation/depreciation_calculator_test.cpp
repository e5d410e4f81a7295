/*
 * Runs the depreciation calculator on a headless console: answers are queued as typed lines, the
 * call is made, and the screen is read back by row, column and colour. Months count as 30 days and
 * years as 360, so the first row holds the days from acquisition to the end of the closing month,
 * and the last row what they leave of 360. Where no key is queued for the closing wait, the call
 * leaves by KeysExhausted with the finished table still on the screen.
 */
#include "depreciation/depreciation_calculator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/fatal_error.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "tests/support/headless_run.h"
#include "ui/widgets.h"

namespace tresovia {
namespace {

using testing_support::dump;

// Deriving from HeadlessRun makes con, terminal and ui() members of the fixture; googletest builds
// a new one for each test, so no screen or queued key carries over.
struct Calculator : testing::Test, testing_support::HeadlessRun {
  // The bank-book menu draws the action frame before the calculator runs.
  void SetUp() override { ActionFrame(con, colours); }

  // Takes text and not numbers, so that a test can type a word, a blank or an exponent. The lines
  // must be queued in the order the calculator asks.
  void answer(const std::string& amount, const std::string& month, const std::string& day,
              const std::string& closing, const std::string& years, const std::string& year) {
    for (const std::string* text : {&amount, &month, &day, &closing, &years, &year})
      terminal.typeLine(*text);
  }
};

// With nothing typed, the call stops at its first question and the cursor stays where the answer
// would go: column 18 plus the prompt's 28 characters gives 46.
TEST_F(Calculator, InputScreenWarnsAndAsksAtColumnEighteen) {
  EXPECT_THROW(depreciationCalculator(ui()), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(6, 23, 34), "LA DIVISION PAR  0  EST INTERDITE ");
  EXPECT_EQ(s.textAt(8, 18, 33), "IMPERATIF MOIS en chiffres ex: 05");
  EXPECT_EQ(s.textAt(10, 18, 28), "MONTANT investissement HT:  ");
  EXPECT_EQ(s.cell(6, 23).fg, 14);
  EXPECT_EQ(s.cell(10, 18).fg, 14);
  EXPECT_EQ(s.cell(10, 18).bg, role(Role::ScreenBack));
  EXPECT_EQ(s.row(), 10);
  EXPECT_EQ(s.column(), 46);  // no question mark after the prompt
}

// From 15 March to a December closing, 9 months of 30 days plus 15 make 285 days, and 2000.00 *
// 285 / 360 = 1583.33. The last row takes the other 75 days, 416.67, which brings the total to
// 10000.00.
TEST_F(Calculator, WorkedExampleTable) {
  answer("10000", "03", "15", "12", "5", "1994");
  const auto beepsBefore = terminal.bellCount();
  EXPECT_THROW(depreciationCalculator(ui()), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(3, 3, 75),
            "mont.ht:   taux:   date acq:   date fin ex:   annuite:   ann\u00e9e acquis/ fin.")
      << dump(s);
  EXPECT_EQ(s.textAt(4, 3, 3), "\u2550\u2550\u2550");
  EXPECT_EQ(s.textAt(5, 3, 7), " 10000 ");
  EXPECT_EQ(s.textAt(5, 13, 5), "20.00");
  EXPECT_EQ(s.textAt(5, 22, 7), " 15  3 ");
  EXPECT_EQ(s.textAt(5, 36, 6), "31 12 ");
  EXPECT_EQ(s.textAt(5, 47, 8), " 2000.00");
  EXPECT_EQ(s.textAt(5, 63, 12), " 1994  1999 ");
  EXPECT_EQ(s.textAt(8, 18, 12), "DOTATION ex.");
  EXPECT_EQ(s.textAt(9, 15, 2), "\u2550\u2550");
  // Days from column 2, then the four amounts at columns 18, 30, 45 and 60.
  EXPECT_EQ(s.textAt(10, 1, 68),
            "\u2551jours 285         1583.33     1583.33       10000.00        8416.67");
  EXPECT_EQ(s.textAt(11, 1, 68),
            "\u2551jours  360        2000.00     3583.33        8416.67        6416.67");
  EXPECT_EQ(s.textAt(14, 1, 68),
            "\u2551jours  360        2000.00     9583.33        2416.67         416.67");
  EXPECT_EQ(s.textAt(15, 1, 68),
            "\u2551jours 75           416.67    10000.00         416.67           0.00");
  EXPECT_EQ(s.textAt(16, 2, 10), "          ");
  EXPECT_EQ(s.cell(10, 1).fg, 3);
  EXPECT_EQ(s.cell(10, 1).bg, role(Role::PanelBack));
  EXPECT_EQ(s.cell(3, 3).fg, 13);
  // One a row, and one for the wait banner's first cycle.
  EXPECT_EQ(terminal.bellCount() - beepsBefore, 6 + 1);
}

// One year gives a rate of 100.00, too wide for two digits before the point, so it is printed
// whole behind a % sign. No full year lies between, so the last row, 360 - 260 = 100 days, follows
// the first.
TEST_F(Calculator, RateOfAHundredOrMoreOverflowsItsMask) {
  answer("12000", "4", "10", "12", "1", "2000");
  EXPECT_THROW(depreciationCalculator(ui()), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(5, 13, 7), "%100.00");
  EXPECT_EQ(con.screen.textAt(11, 1, 10), "\u2551jours 100");
}

// The year keeps its decimals and takes 16 columns with its spaces. The first fills columns 63 to
// 78; the second would run on to 94, past the edge.
TEST_F(Calculator, EndYearThatDoesNotFitMovesAloneToTheNextRow) {
  answer("10000", "3", "15", "12", "5", "1994.123456789");
  EXPECT_THROW(depreciationCalculator(ui()), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(5, 63, 16), " 1994.123456789 ") << dump(s);
  EXPECT_EQ(s.textAt(6, 1, 16), " 1999.123456789 ");
}

// Month 0 and day 30 give 12 * 30 + 30 - 30 = 360 days in the first row.
TEST_F(Calculator, MonthTypedAsAWordCountsAsZero) {
  answer("3600", "mars", "30", "12", "1", "2000");
  EXPECT_THROW(depreciationCalculator(ui()), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(10, 1, 10), "\u2551jours 360") << dump(con.screen);
}

TEST_F(Calculator, ZeroYearsEndsWithDivisionByZeroAfterTheFrame) {
  answer("10000", "3", "15", "12", "", "1994");
  try {
    depreciationCalculator(ui());
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::DivisionByZero);
    EXPECT_EQ(e.place, "taux");
    terminal.type(" ");
    console::reportFatalError(con, e, console::AfterReport::BackToMenu);
    EXPECT_NE(dump(con.screen).find("Division par zéro (taux)"), std::string::npos)
        << dump(con.screen);
  }
  EXPECT_EQ(con.screen.textAt(8, 18, 12), "DOTATION ex.");
}

// Full years from 2^53 on cannot be counted one by one (i + 1 == i): the
// calculator ends with the overflow report instead of drawing rows for ever.
TEST_F(Calculator, YearsTooManyToCountEndWithTheOverflowReport) {
  // 9007199254740994 is 2^53 + 2: less the one year split between the first and last rows, it
  // rounds as a double to 2^53.
  for (const char* years : {"1e16", "9007199254740994", "1D+300"}) {
    testing_support::HeadlessRun run;
    ActionFrame(run.con, run.colours);
    for (const char* text : {"10000", "3", "15", "12", years, "1994"}) run.terminal.typeLine(text);
    try {
      depreciationCalculator(run.ui());
      ADD_FAILURE() << "no error for " << years;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::Overflow) << years;
      run.terminal.type(" ");
      console::reportFatalError(run.con, e, console::AfterReport::BackToMenu);
      EXPECT_NE(dump(run.con.screen).find("Dépassement de capacité (années d'amortissement)"),
                std::string::npos)
          << dump(run.con.screen);
    }
  }
}

// A signal noted while a long table is drawn ends it at its next row.
TEST_F(Calculator, APendingTerminationSignalEndsALongTable) {
  // 1e15 is below 2^53, about 9e15, so the count is accepted and the signal, not the overflow
  // report, has to end the call.
  answer("30000", "1", "1", "12", "1e15", "1990");
  terminal.type(" ");
  console::notePendingSignal(SIGHUP);
  try {
    depreciationCalculator(ui());
    ADD_FAILURE() << "the table went on to its end";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGHUP);
  }
  EXPECT_EQ(console::pendingSignal(), 0);
}

TEST_F(Calculator, LongTableScrollsAndEndsOnTheWaitBanner) {
  // From 1 January the first row has 359 days and the last has 1, with 29 full years between them.
  answer("30000", "1", "1", "12", "30", "1990");
  terminal.type(" ");
  depreciationCalculator(ui());
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  // 31 rows from row 10 scroll the whole screen: the last row's line end
  // leaves it on row 24, and the frame's bottom has scrolled away.
  EXPECT_EQ(con.screen.textAt(24, 1, 9), "\u2551jours 1 ") << dump(con.screen);
  EXPECT_EQ(con.screen.textAt(23, 1, 12), "\u2551jours  360 ");
  EXPECT_EQ(con.screen.textAt(25, 1, 3), "   ");
}

}  // namespace
}  // namespace tresovia
