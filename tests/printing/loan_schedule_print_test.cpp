#include "printing/loan_schedule_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "tests/printing/expected_loan_listing.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/test_support.h"

namespace {

using console::cp437;

using print_testing::amount;
using print_testing::blanks;
using print_testing::expectedListing;
using print_testing::kCrLf;
using print_testing::kHeading;
using print_testing::kRule80;
using print_testing::row;
using print_testing::totals;

class LoanSchedulePrint : public print_testing::PrintFixture {
 protected:
  LoanSchedulePrint() {
    loan.clientName = "Martin";
    loan.clientAddress = "3 place Bellecour";
    loan.clientPostCode = "69002";
    loan.clientTown = "Lyon";
    loan.loanRef = "E-42";
    loan.fileRef = "D-7";
    loan.dossierDate = "01/02/2024";
    loan.amount = 100000;
    loan.annualRate = 12;
    loan.paymentsPerYear = 12;
    loan.years = 10;
    loan.firstInstalment = 1;
    loan.startDate = 20240301;
    // What the screen listing leaves for this dossier.
    schedule.periodCount = 120;
    schedule.monthlyRate = 0.01;
    schedule.capital = 100000;
    schedule.payment = 1434.71;
  }

  tresovia::LoanRecord loan;
  tresovia::AmortizationSchedule schedule;
};

TEST_F(LoanSchedulePrint, HundredThousandAtTwelvePercentOverTenYears) {
  terminal.type(" ");  // the printer check
  tresovia::printLoanSchedule(con, loan, schedule);
  std::string bytes = printed();
  EXPECT_EQ(bytes, expectedListing());
  // The first line, column by column.
  std::string first = " " + std::string(" 99565.29") + blanks(8) + "  1434.71" + blanks(7) +
                      "   434.71" + blanks(7) + "  1000.00" + blanks(7) + "   1" + kCrLf;
  EXPECT_EQ(bytes.substr(kHeading.size(), first.size()), first);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);  // no key wait after the print
  EXPECT_EQ(con.printer.column(), 1);
}

TEST_F(LoanSchedulePrint, WithoutInstalmentRowsTheCapitalIsBorrowedAndRepaid) {
  loan.years = -1;
  schedule.periodCount = -12;
  terminal.type(" ");
  tresovia::printLoanSchedule(con, loan, schedule);
  EXPECT_EQ(printed(), kHeading + totals(100000, 0, 100000, " 20240301 "));
}

TEST_F(LoanSchedulePrint, FirstInstalmentTwoPrintsTheEmptyRowAfterTheLast) {
  loan.years = 1;
  loan.firstInstalment = 2;
  schedule.periodCount = 12;
  schedule.payment = 8884.88;
  terminal.type(" ");
  tresovia::printLoanSchedule(con, loan, schedule);
  std::string bytes = printed();
  std::string lastRow = row(0, 8884.88, 0, 13);
  ASSERT_GE(bytes.size(), lastRow.size());
  EXPECT_NE(bytes.find(lastRow + kCrLf + kCrLf + std::string(80, '\xDC')), std::string::npos);
  EXPECT_EQ(bytes.find(row(100000 - 8884.88 + 1000, 8884.88, 1000, 1)), std::string::npos);
}

// Every printed instalment has a table row: a first instalment far past row
// 500 (10^17, where k + 1 == k), or a last one past it (450 + 120 - 1), ends
// the print with the table's error before anything is printed.
TEST_F(LoanSchedulePrint, AFirstInstalmentBeyondTheTableEndsWithItsError) {
  for (const double first : {1e17, 9007199254740992.0, -1e17, 501.0, 450.0}) {
    loan.firstInstalment = first;
    terminal.type(" ");
    try {
      tresovia::printLoanSchedule(con, loan, schedule);
      ADD_FAILURE() << "no error for " << first;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::SubscriptOutOfRange) << first;
      EXPECT_EQ(e.place, "échéancier");
    }
    EXPECT_EQ(printed(), "") << first;
  }
}

// A schedule of more instalments than the table holds prints nothing either.
TEST_F(LoanSchedulePrint, AScheduleLongerThanTheTablePrintsNothing) {
  schedule.periodCount = 600;
  terminal.type(" ");
  EXPECT_THROW(tresovia::printLoanSchedule(con, loan, schedule), console::RunTimeError);
  EXPECT_EQ(printed(), "");
}

// The print writes nothing on the screen, yet a signal noted while it runs
// ends it at its next operation: the report is cut short, not finished.
TEST_F(LoanSchedulePrint, APendingTerminationSignalEndsThePrint) {
  terminal.type(" ");  // the printer check
  console::notePendingSignal(SIGTERM);
  try {
    tresovia::printLoanSchedule(con, loan, schedule);
    ADD_FAILURE() << "the print went on to its end";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGTERM);
  }
  EXPECT_EQ(console::pendingSignal(), 0);
  EXPECT_LT(printed().size(), expectedListing().size());
}

TEST_F(LoanSchedulePrint, TwoPrintsFollowOneAnother) {
  schedule.periodCount = 2;
  terminal.type(" ");
  terminal.type(" ");
  tresovia::printLoanSchedule(con, loan, schedule);
  std::string once = printed();
  tresovia::printLoanSchedule(con, loan, schedule);
  EXPECT_EQ(printed(), once + once);
  EXPECT_EQ(once.substr(0, 2), kCrLf);
}

}  // namespace
