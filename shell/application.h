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
#include "ui/colours.h"
#include "ui/ui_context.h"
#include "ui/widgets.h"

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
  // The title screen shown once at launch, until a fresh key press.
  void TitleScreen();
  // Reads the saved colour scheme from coul.dat (before anything is drawn).
  // A value other than 1 to 8 starts in scheme 6 and leaves the file as it is.
  void loadCurrentScheme();
  // Writes currentScheme to coul.dat.
  void saveCurrentScheme();
  // The colour menu (main bar item 5).
  void ColourMenu();

  // --- Loan module
  // The loan menu (main bar item 2): seven items, each run after the action
  // frame; items 6 and 7 load the saved dossier first. Sets subResult.
  void LoanMenu();
  // Menu item 1: asks the eight letterhead fields in foreground 15, each
  // answer replacing its field of `header` at once. Saves nothing.
  void enterHeader();
  // Menu item 2: message, wait banner, then banq.dat rewritten with the eight
  // fields of `header`, one a line (a text that would not read back whole,
  // such as one holding a comma, is written between double quotes).
  void saveHeader();
  // Menu item 3: message, wait banner, then the eight fields of `header` read
  // from banq.dat (FileNotFound when missing, InputPastEnd when short).
  void loadHeader();
  // Menu item 4: the dossier panel and its twelve questions; each answer
  // replaces its field of `loan` at once, and firstInstalment becomes 1.
  // Saves nothing.
  void enterLoan();
  // Menu item 5: rewrites empr1.dat (reservedValue, counter.number, the client),
  // empr2.dat (references, date, amount, rate) and empr3.dat (instalments a
  // year, years, firstInstalment, startDate). No message, no wait.
  void saveLoan();
  // Replaces every field of `loan`, and counter.number, with the saved
  // dossier of the three files (FileNotFound when one is missing, InputPastEnd
  // when one is short).
  void loadLoan();
  // Menu item 7, after loadLoan: sets `listed` to the schedule of `loan` and
  // lists its rows on the screen, then a wait banner (loan/schedule_listing.h).
  // The print is handed the same `listed` afterwards.
  void showSchedule(AmortizationSchedule& listed);
  // Menu item 6, after loadLoan: the grid of payments for eight amounts and
  // nineteen rates, then a wait banner. Changes no state and no file. Throws
  // DivisionByZero for a duration of 0 or a row whose rate is 0.
  void showComparison();

  // --- Bank book
  // The bank-book menu (main bar item 3): nine items, each run after the action frame.
  void BankBookMenu();
  // Menu item 1: types the five account names (replacing all five in
  // accountNames) and shows them until a key. Does not save them.
  void enterAccountNames();
  // Menu item 2: rewrites compte.dat with the five names held in memory, one
  // per line (a name that would not read back whole is quoted). When no name
  // was typed or read in this run, writes nothing: a two-line message centred
  // on rows 12 and 13 of the action frame, then the wait banner.
  void saveAccountNames();
  // Empties accountNames and reads the five names from compte.dat; the file
  // must hold five fields (InputPastEnd otherwise, FileNotFound when missing).
  void loadAccountNames();
  // Reads counter.number from compteur.dat, and counter.row too when `both`.
  void readEntryCounter(bool both);
  // The correction dialogue: tune, a number typed at (1, 30) replaces
  // counter.number, shown at (2, 1). counter.row is left alone.
  void adjustEntryCounter();
  // One more entry: counter.number and counter.row each go up by one.
  void nextEntry();
  // Rewrites compteur.dat with counter.number and counter.row.
  void writeEntryCounter();
  // Menu item 3: the capture dialogue; each confirmed entry is appended to its
  // month file, and the counter is written back when the dialogue is saved.
  // Needs accountNames loaded; uses currentEntry for the entry being typed.
  void captureEntries();
  // Shows "ENREGISTREMENT", appends `entry` as one quoted line to the month
  // file of `month` (1 to 12), then waits on the banner.
  void appendEntry(const BookEntry& entry, int month);
  // Menu item 4, first half: the column headings of the monthly table, until a key.
  void showEntryTableHeader();
  // Menu item 4, second half: asks the month (sets currentMonth), lists its
  // month file with signed amounts and totals, saves them (saveMonthTotals).
  void showMonthTable();
  // Replaces the totals file of `totals.month` with `totals` as one line;
  // writes nothing when the month is not a whole number from 1 to 12.
  void saveMonthTotals(const MonthTotals& totals);
  // Menu item 5: copies the totals file of currentMonth to the end of ttg.dat
  // (nothing when currentMonth names no month), then waits on the banner.
  void closeMonth();
  // Menu item 7: the year table from ttg.dat and its totals; on confirmation
  // rewrites ttgan.dat with them. currentMonth and monthTotals are left alone.
  void generalClosing();

  // --- Fixed-asset depreciation
  // Bank-book menu item 9: one asset's straight-line depreciation table.
  void depreciationCalculator();

  // --- Printing
  // The print menu (main bar item 4): letterhead, loan schedule, bank
  // bulletins, or the end of the run (sets quitRequested).
  void PrintMenu();
  // After the printer check, prints the letterhead block of `header` (the
  // caller has loaded the saved one); ends on the wait banner.
  void printHeader();
  // After the printer check, prints the schedule listing of `loan` from the
  // payment, rate, count and capital of `listed` (the schedule showSchedule
  // listed), whose table it rebuilds; returns without a key wait.
  void printLoanSchedule(AmortizationSchedule listed);
  // Asks which bulletin to print (1 monthly, 2 annual) and prints it; any
  // other answer prints nothing.
  void chooseBulletin();
  // Asks a month (again until it is 1 to 12) and prints its entries from its
  // month file and its totals from its totals file; ends on the wait banner.
  void printMonthlyBulletin();
  // Prints the closed months of ttg.dat and the year totals of ttgan.dat;
  // ends on the wait banner.
  void printAnnualBulletin();

  // Shorthand for the current scheme's colour of `role`.
  int role(int r) const { return colours.roleColour(r); }
  // The console and the colour table, as the subsystems' dialogues take them.
  UiContext ui() { return {con, colours}; }

  console::Console& con;
  ColourTable colours;

  int mainItem = 1;
  bool quitRequested = false;
  int subResult = -1;
  std::vector<MenuItem> menuItems;

  // Loan module
  CompanyHeader header;
  LoanRecord loan;

  // Bank book
  AccountNames accountNames;
  EntryCounter counter;
  BookEntry currentEntry;   // the entry being typed (the current row of the capture table)
  double currentMonth = 0;  // last month typed at the monthly table; 0 until then
  MonthTotals monthTotals;
};

}  // namespace tresovia
