#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/numbers.h"
#include "shell/application.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/test_support.h"

namespace {

using console::cp437;

const std::string kCrLf = "\r\n";
const std::string kRule70 = std::string(5, ' ') + std::string(70, '\xB2') + "\r\n";
// The 80-character rule ends its line itself: an empty line follows it.
const std::string kRule80 = std::string(80, '\xDC') + "\r\n\r\n";

using print_testing::blanks;
std::string amount(double v) { return console::formatUsing("######.##", v); }

class LoanSchedulePrint : public print_testing::PrintFixture {
 protected:
  LoanSchedulePrint() {
    tresovia::LoanRecord& loan = app.loan;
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

  tresovia::AmortizationSchedule schedule;
};

const std::string kHeading =
    kCrLf + "\x1b~11\r\n" + kRule70 + blanks(9) + std::string(20, '\xB0') +
    "AMORTISSEMENT D'EMPRUNT" + std::string(20, '\xB0') + kCrLf + "\x1b~10\r\n" + blanks(59) +
    "date: 01/02/2024" + kCrLf + kRule70 + kCrLf + blanks(9) + "Martin" + blanks(14) +
    "3 place Bellecour  69002 Lyon" + kCrLf + blanks(9) + "Ref.emprunt : E-42" + blanks(12) +
    " Ref.dossier : D-7" + kCrLf + kRule80 + " " + cp437("Reste dû") + blanks(9) +
    cp437("Mensualité") + blanks(8) + "Capital" + blanks(9) + cp437("Intérêt") + blanks(5) +
    cp437("N°échéance") + kCrLf + kRule80 + kCrLf;

// One instalment line: columns 2, 19, 35, 51 and 67.
std::string row(double capitalDue, double payment, double interest, int k) {
  return " " + amount(capitalDue) + blanks(8) + amount(payment) + blanks(7) +
         amount(payment - interest) + blanks(7) + amount(interest) + blanks(7) +
         console::formatUsing("####", k) + kCrLf;
}

std::string totals(double borrowed, double interest, double repaid, const std::string& date) {
  return kCrLf + kCrLf + kRule80 + blanks(32) + cp437(" TOTAL emprunté    : ") + amount(borrowed) +
         kCrLf + blanks(32) + cp437(" TOTAL intérêts    : ") + amount(interest) + kCrLf +
         blanks(32) + cp437(" TOTAL remboursé   : ") + amount(repaid) + kCrLf + blanks(32) +
         cp437(" Date 1ère Echéance: ") + date + kCrLf;
}

// The whole listing of the dossier above, the schedule computed as the bank
// does: interest cut to the cent after adding the program's half cent, the
// single-precision 0.005.
std::string expectedListing() {
  const double halfCent = 0.005000000819563866;
  std::string rows;
  double due = 100000;
  double totalInterest = 0;
  for (int k = 1; k <= 120; ++k) {
    double interest = std::floor((due * 0.01 + halfCent) * 100) / 100;
    due = due - 1434.71 + interest;
    totalInterest += interest;
    rows += row(due, 1434.71, interest, k);
  }
  return kHeading + rows + totals(100000, totalInterest, 100000 + totalInterest, " 20240301 ");
}

TEST_F(LoanSchedulePrint, HundredThousandAtTwelvePercentOverTenYears) {
  terminal.type(" ");  // the printer check
  app.printLoanSchedule(schedule);
  std::string bytes = printed();
  EXPECT_EQ(bytes, expectedListing());
  // The first line, column by column.
  std::string first = " " + std::string(" 99565.29") + blanks(8) + "  1434.71" + blanks(7) +
                      "   434.71" + blanks(7) + "  1000.00" + blanks(7) + "   1" + kCrLf;
  EXPECT_EQ(bytes.substr(kHeading.size(), first.size()), first);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);  // no key wait after the print
  EXPECT_EQ(con.printer.column(), 1);
}

TEST_F(LoanSchedulePrint, MenuItemPrintsTheSavedDossierAfterItsScreenListing) {
  dir.write("empr1.dat", " 0 \r\n 0 \r\nMartin\r\n3 place Bellecour\r\n69002\r\nLyon\r\n");
  dir.write("empr2.dat", "E-42\r\nD-7\r\n01/02/2024\r\n 100000 \r\n 12 \r\n");
  dir.write("empr3.dat", " 12 \r\n 10 \r\n 1 \r\n 20240301 \r\n");
  app.loan = tresovia::LoanRecord{};
  app.loan.clientName = "typed, never saved";
  schedule = tresovia::AmortizationSchedule{};
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");  // the end of the screen listing
  terminal.type(" ");  // the printer check
  app.PrintMenu();
  EXPECT_EQ(printed(), expectedListing());
  EXPECT_EQ(con.screen.textAt(12, 18, 30), "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

TEST_F(LoanSchedulePrint, WithoutInstalmentRowsTheCapitalIsBorrowedAndRepaid) {
  app.loan.years = -1;
  schedule.periodCount = -12;
  terminal.type(" ");
  app.printLoanSchedule(schedule);
  EXPECT_EQ(printed(), kHeading + totals(100000, 0, 100000, " 20240301 "));
}

TEST_F(LoanSchedulePrint, FirstInstalmentTwoPrintsTheEmptyRowAfterTheLast) {
  app.loan.years = 1;
  app.loan.firstInstalment = 2;
  schedule.periodCount = 12;
  schedule.payment = 8884.88;
  terminal.type(" ");
  app.printLoanSchedule(schedule);
  std::string bytes = printed();
  std::string lastRow = row(0, 8884.88, 0, 13);
  ASSERT_GE(bytes.size(), lastRow.size());
  EXPECT_NE(bytes.find(lastRow + kCrLf + kCrLf + std::string(80, '\xDC')), std::string::npos);
  EXPECT_EQ(bytes.find(row(100000 - 8884.88 + 1000, 8884.88, 1000, 1)), std::string::npos);
}

TEST_F(LoanSchedulePrint, TwoPrintsFollowOneAnother) {
  schedule.periodCount = 2;
  terminal.type(" ");
  terminal.type(" ");
  app.printLoanSchedule(schedule);
  std::string once = printed();
  app.printLoanSchedule(schedule);
  EXPECT_EQ(printed(), once + once);
  EXPECT_EQ(once.substr(0, 2), kCrLf);
}

}  // namespace
