// The pull-down menus of the subsystems run their items on the Application's
// state: which record an item works on, and what it leaves behind.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "tests/support/application_run.h"

namespace tresovia {
namespace {

using testing_support::dump;

struct MenuActions : testing::Test, testing_support::ApplicationRun {
  void SetUp() override { ActionFrame(con, colours); }
};

// Item 7 of the loan menu lists the saved dossier, not the one just typed.
TEST_F(MenuActions, ScheduleItemUsesTheSavedDossier) {
  LoanRecord saved;
  saved.clientName = "Martin";
  saved.amount = 100000;
  saved.annualRate = 12;
  saved.paymentsPerYear = 12;
  saved.years = 10;
  saved.firstInstalment = 1;
  app.loan = saved;
  app.saveLoan();
  for (const char* answer : {"Autre", "x", "x", "x", "x", "x", "x", "5000", "3", "12", "2", "0"})
    terminal.typeLine(answer);
  app.enterLoan();
  ASSERT_EQ(app.loan.amount, 5000);
  for (int i = 0; i < 6; ++i) terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");  // ends the listing
  app.LoanMenu();
  EXPECT_EQ(app.subResult, 7);
  EXPECT_EQ(app.loan.amount, 100000);
  EXPECT_EQ(app.loan.clientName, "Martin");
  // The schedule listed is the saved dossier's: its payment of 1434.71 on
  // each of its 120 rows, the last of them at the foot of the listing.
  EXPECT_EQ(
      con.screen.rowText(21),
      "\u2551      -0.14        1434.71         1420.51           14.20        120      0  \u2551")
      << dump(con.screen);
}

}  // namespace
}  // namespace tresovia
