// The loan screens: the schedule listing and the comparison grid.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/fatal_error.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "loan/comparison_screen.h"
#include "loan/schedule_listing.h"
#include "tests/support/headless_run.h"
#include "ui/widgets.h"

namespace tresovia {
namespace {

using testing_support::dump;

// The virtual time of the wait banner's first cycle, the one a test stops in.
constexpr double kBannerCycleMs = 10 * kBannerStepMs;

struct LoanScreens : testing::Test, testing_support::HeadlessRun {
  LoanRecord loan;
  AmortizationSchedule schedule;

  void SetUp() override { ActionFrame(con, colours); }

  void useLoan(double amount, double rate, double years, double first = 1) {
    loan = LoanRecord{};
    loan.amount = amount;
    loan.annualRate = rate;
    loan.years = years;
    loan.firstInstalment = first;
  }
};

TEST_F(LoanScreens, ScheduleOfSixPercentOverOneYear) {
  useLoan(12000, 6, 1);
  const auto beeps = terminal.bellCount();
  const double start = con.clock.nowMs();
  EXPECT_THROW(showSchedule(ui(), loan, schedule), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(3, 3, 12), "  CAPITAL D\u00dc") << dump(s);
  EXPECT_EQ(s.textAt(3, 67, 5), "   N\u00b0");
  EXPECT_EQ(s.textAt(3, 74, 6), "reste ");
  EXPECT_EQ(s.textAt(5, 2, 10), "          ");
  // Amounts at columns 4, 19, 35 and 51, N\u00b0 at 67, the rest at 74, a frame at 1 and 80.
  EXPECT_EQ(
      s.rowText(6),
      "\u2551   11027.20        1032.80          972.80           60.00          1     11  \u2551");
  EXPECT_EQ(
      s.rowText(17),
      "\u2551      -0.02        1032.80         1027.66            5.14         12      0  \u2551");
  EXPECT_EQ(s.textAt(18, 35, 25), "TOTAL INTERETS:    393.58");
  EXPECT_EQ(s.cell(18, 35).fg, 14);
  EXPECT_EQ(s.textAt(19, 1, 2), "\u2588\u2588");
  EXPECT_EQ(s.cell(19, 80).fg, 13);
  EXPECT_EQ(s.textAt(20, 1, 26), " appuyez sur barre espace ");
  EXPECT_EQ(s.cell(6, 4).fg, role(Role::Accent));
  EXPECT_EQ(s.cell(6, 4).bg, role(Role::PanelBack));
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(terminal.bellCount() - beeps, 12 + 1);  // a row each, the banner's cycle
  EXPECT_EQ(con.clock.nowMs() - start, 12 * 40 + kBannerCycleMs);
}

TEST_F(LoanScreens, LongScheduleScrollsTheWholeScreen) {
  useLoan(100000, 12, 10);
  EXPECT_THROW(showSchedule(ui(), loan, schedule), console::KeysExhausted);
  const console::Screen& s = con.screen;
  // The last row, the totals and the invitation sit at the bottom; the box
  // and the headings have scrolled away.
  EXPECT_EQ(
      s.rowText(21),
      "\u2551      -0.14        1434.71         1420.51           14.20        120      0  \u2551")
      << dump(s);
  EXPECT_EQ(s.textAt(22, 35, 25), "TOTAL INTERETS:  72165.06");
  EXPECT_EQ(s.textAt(24, 1, 26), " appuyez sur barre espace ");
  EXPECT_EQ(s.textAt(20, 67, 14), " 119      1  \u2551");
  EXPECT_EQ(s.textAt(1, 67, 14), " 100     20  \u2551");
  EXPECT_EQ(schedule.payment, 1434.71);
}

TEST_F(LoanScreens, FirstInstalmentZeroListsRowZeroAndDropsTheLast) {
  useLoan(12000, 6, 1, 0);
  EXPECT_THROW(showSchedule(ui(), loan, schedule), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(
      s.rowText(6),
      "\u2551   12000.00        1032.80         1032.80            0.00          0     12  \u2551");
  EXPECT_EQ(s.textAt(17, 67, 14), "  11      1  \u2551") << dump(s);
  // Instalment 12 is not listed, nor its interest counted.
  EXPECT_EQ(s.textAt(18, 35, 25), "TOTAL INTERETS:    388.44");
}

// A first instalment too large to count one by one lists no row; one below
// row 0 ends the run with the table's error at the first row.
TEST_F(LoanScreens, FirstInstalmentsBeyondTheCountEndTheListing) {
  struct Case {
    double first;
    bool ends;  // true: the listing reaches its banner; false: the table's error
  };
  for (const Case& c : {Case{1e17, true}, Case{9007199254740992.0, true}, Case{121, true},
                        Case{-1e17, false}, Case{-3, false}}) {
    testing_support::HeadlessRun run;
    ActionFrame(run.con, run.colours);
    useLoan(100000, 12, 10, c.first);
    try {
      showSchedule(run.ui(), loan, schedule);
      ADD_FAILURE() << "the listing took no key for " << c.first;
    } catch (const console::KeysExhausted&) {
      EXPECT_TRUE(c.ends) << c.first;
      EXPECT_EQ(run.con.screen.textAt(6, 35, 25), "TOTAL INTERETS:      0.00")
          << c.first << "\n"
          << dump(run.con.screen);
    } catch (const console::RunTimeError& e) {
      EXPECT_FALSE(c.ends) << c.first;
      EXPECT_EQ(e.code, console::ErrorCode::SubscriptOutOfRange);
      EXPECT_EQ(e.place, "échéancier");
    }
  }
}

// A signal noted during a long listing ends it at its next row.
TEST_F(LoanScreens, APendingTerminationSignalEndsALongListing) {
  useLoan(100000, 12, 40);  // 480 rows
  console::notePendingSignal(SIGTERM);
  try {
    showSchedule(ui(), loan, schedule);
    ADD_FAILURE() << "the listing went on to its end";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGTERM);
  }
  EXPECT_EQ(console::pendingSignal(), 0);
  EXPECT_EQ(dump(con.screen).find("TOTAL INTERETS"), std::string::npos) << dump(con.screen);
}

TEST_F(LoanScreens, ScheduleErrors) {
  struct Case {
    double rate, years;
    console::ErrorCode code;
    std::string report;  // the report's line: the message and the place, in French
  };
  for (const Case& c :
       {Case{0, 10, console::ErrorCode::DivisionByZero, "Division par zéro (mensualité)"},
        Case{7, 0, console::ErrorCode::DivisionByZero, "Division par zéro (mensualité)"},
        Case{7, 45, console::ErrorCode::SubscriptOutOfRange,
             "Indice en dehors des limites (échéancier)"}}) {
    useLoan(100000, c.rate, c.years);
    con.keyboard.discardPending();  // as the action frame before each run
    try {
      showSchedule(ui(), loan, schedule);
      ADD_FAILURE() << "no error for " << c.rate << " " << c.years;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code);
      terminal.type(" ");
      console::reportFatalError(con, e, console::AfterReport::BackToMenu);
      EXPECT_NE(dump(con.screen).find(c.report), std::string::npos) << dump(con.screen);
    }
  }
}

TEST_F(LoanScreens, ComparisonGridOfSevenPercentOverTenYears) {
  useLoan(100000, 7, 10);
  const auto beeps = terminal.bellCount();
  const double start = con.clock.nowMs();
  EXPECT_THROW(showComparison(ui(), loan), console::KeysExhausted);
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(3, 13, 8), " 100000 ") << dump(s);
  EXPECT_EQ(s.textAt(3, 69, 8), " 107000 ");
  EXPECT_EQ(s.cell(3, 14).fg, 11);
  EXPECT_EQ(s.textAt(5, 1, 7), "\u2551  7.00");
  EXPECT_EQ(s.cell(5, 1).fg, 3);
  EXPECT_EQ(s.cell(5, 3).fg, 15);
  EXPECT_EQ(s.textAt(6, 3, 5), " 7.20");
  EXPECT_EQ(s.textAt(23, 3, 5), "10.60");
  EXPECT_EQ(s.textAt(5, 13, 7), "1161.08");
  EXPECT_EQ(s.textAt(5, 21, 7), "1172.70");
  EXPECT_EQ(s.textAt(5, 69, 7), "1242.36");
  EXPECT_EQ(s.textAt(6, 13, 7), "1171.42");
  EXPECT_EQ(s.textAt(23, 13, 7), "1354.96");
  EXPECT_EQ(s.textAt(23, 69, 7), "1449.80");
  EXPECT_EQ(s.cell(23, 69).fg, 10);
  EXPECT_EQ(s.cell(23, 69).bg, role(Role::ScreenBack));
  EXPECT_EQ(s.textAt(24, 1, 1), "\u2551");
  EXPECT_EQ(terminal.bellCount() - beeps, 152 + 1);  // a cell each, the banner's cycle
  EXPECT_EQ(con.clock.nowMs() - start, 27 * 80 + kBannerCycleMs);
}

TEST_F(LoanScreens, WorkingFiguresAreRewrittenOverTheTopLine) {
  useLoan(100000, 7, 10);
  EXPECT_THROW(showComparison(ui(), loan), console::KeysExhausted);
  const console::Screen& s = con.screen;
  // Base monthly rate, step, and the payment factor of the last row, from
  // column 1 and at the next print zones; the banner then covers columns 4
  // to 29 of row 1.
  const std::string top = s.rowText(1) + s.rowText(2);
  EXPECT_NE(top.find("1.66666679433547D-04"), std::string::npos) << dump(s);
  EXPECT_NE(top.find("1.354955514750202D-02"), std::string::npos);
  EXPECT_EQ(s.textAt(1, 1, 3), " 5.");
  EXPECT_EQ(s.textAt(3, 13, 8), " 100000 ");
}

TEST_F(LoanScreens, ComparisonRatesFollowTheDossiersRate) {
  useLoan(100000, 7.3, 10);
  EXPECT_THROW(showComparison(ui(), loan), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(5, 3, 5), " 7.30");
  EXPECT_EQ(con.screen.textAt(23, 3, 5), "10.90");
}

TEST_F(LoanScreens, ComparisonWithRateOrDurationZeroFailsAtTheFirstCell) {
  struct Case {
    double rate, years;
    const char* lastRateShown;
  };
  for (const Case& c : {Case{0, 10, " 3.60"}, Case{7, 0, "10.60"}}) {
    useLoan(100000, c.rate, c.years);
    const auto beeps = terminal.bellCount();
    try {
      showComparison(ui(), loan);
      ADD_FAILURE() << "no error for " << c.rate << " " << c.years;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::DivisionByZero);
    }
    const console::Screen& s = con.screen;
    // Headers and rates were drawn before the grid; the first cell beeped
    // and took the cursor and its colour, but its value never came.
    EXPECT_EQ(s.textAt(23, 3, 5), c.lastRateShown) << dump(s);
    EXPECT_EQ(s.textAt(5, 13, 7), "       ");
    EXPECT_EQ(terminal.bellCount() - beeps, 1);
    EXPECT_EQ(s.row(), 5);
    EXPECT_EQ(s.column(), 13);
    EXPECT_EQ(s.foreground(), 10);
  }
}

}  // namespace
}  // namespace tresovia
