// The one object that holds the state of a run of the main program; its
// member operations, grouped by subsystem, are the menu actions.
//
// Every action works on this state and on the data files, which it opens,
// reads or writes completely and closes before it returns. A failure is not
// caught here: it travels up to the run's error report.
#pragma once

#include <vector>

#include "bankbook/account_names.h"
#include "bankbook/book_entry.h"
#include "bankbook/entry_counter.h"
#include "bankbook/month_totals.h"
#include "bankbook/year_totals.h"
#include "console/console.h"
#include "loan/amortization_schedule.h"
#include "loan/company_header.h"
#include "loan/loan_record.h"
#include "shell/colours.h"
#include "shell/widgets.h"

namespace tresovia {

class Application {
 public:
  // A run on `con`, which must outlive it. The colour table is filled and the
  // scheme set to 6 until the saved one is read.
  explicit Application(console::Console& con);

  // --- Shell
  // The main loop: main screen, bar, pull-down menus, until an exit item.
  void run();
  // Draws the main screen and runs the bar; sets mainItem.
  void MainScreen();
  // The exit menu: "  SORTIE  " ends the run, " A PROPOS " shows the about box.
  void ExitMenu();
  // The about box over the action frame, until a key.
  void AboutBox();
  // The colour menu (main bar item 5).
  void ColourMenu();

  // --- Loan module
  void LoanMenu();

  // --- Bank book
  void BankBookMenu();

  // --- Fixed-asset depreciation
  // Bank-book menu item 9: one asset's straight-line depreciation table.
  void depreciationCalculator();

  // --- Printing
  void PrintMenu();

  // Shorthand for the current scheme's colour of `role`.
  int role(int r) const { return colours.roleColour(r); }

  console::Console& con;
  ColourTable colours;

  int mainItem = 1;
  bool quitRequested = false;
  int subResult = -1;
  std::vector<MenuItem> menuItems;

  // Loan module
  CompanyHeader header;
  LoanRecord loan;
  AmortizationSchedule schedule;

  // Bank book
  AccountNames accountNames;
  EntryCounter counter;
  BookEntry currentEntry;   // the entry being typed (the current row of the capture table)
  double currentMonth = 0;  // last month typed at the monthly table; 0 until then
  MonthTotals monthTotals;
};

}  // namespace tresovia
