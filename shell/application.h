// The one object that holds the state of a run of the main program; its
// member operations, grouped by subsystem, are the menu actions.
//
// Every action works on this state and on the data files, which it opens,
// reads or writes completely and closes before it returns. A failure inside a
// menu action (a RunTimeError, or memory running out) is shown by the error
// report; its key brings back the main screen on the same bar item, with the
// state as it was before the action: what was typed stays, and nothing in
// memory runs ahead of the files (a counter advanced by a capture whose save
// failed is not kept). The break (Ctrl+C) and the signals that end the run
// are not caught here: they end the run.
#pragma once

#include <vector>

#include "book/account_names.h"
#include "book/book_entry.h"
#include "book/entry_counter.h"
#include "book/month_totals.h"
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
  // The pull-down of mainItem and the action chosen in it; sets subResult.
  void runMenu();
  // runMenu, with a failure inside it reported and undone (the state back as
  // it was, every file and the report in progress abandoned). Returns false
  // after a failure, when the main screen must come back.
  bool runMenuUndoingFailure();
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

  // --- Loan module: loan/letterhead.h, loan/loan_dossier.h,
  // loan/schedule_listing.h, loan/comparison_screen.h, each handed `header`,
  // `loan` and counter.number (which the dossier files carry).
  // The loan menu (main bar item 2): seven items, each run after the action
  // frame; items 6 and 7 load the saved dossier first. Sets subResult.
  void LoanMenu();
  void enterHeader();  // item 1: the eight fields into `header`; saves nothing
  void saveHeader();   // item 2: banq.dat rewritten from `header`
  void loadHeader();   // item 3: `header` read from banq.dat
  void enterLoan();    // item 4: the twelve questions into `loan`; saves nothing
  void saveLoan();     // item 5: empr1.dat to empr3.dat rewritten from `loan`
  void loadLoan();     // `loan` and counter.number read from the three files
  // Item 7, after loadLoan: sets `listed` to the schedule of `loan` and lists
  // it; the print is handed the same `listed` afterwards.
  void showSchedule(AmortizationSchedule& listed);
  void listSchedule();    // item 7, after loadLoan: showSchedule of a schedule of its own
  void showComparison();  // item 6, after loadLoan: the grid; changes nothing

  // --- Bank book: bankbook/account_names_screens.h, bankbook/entry_capture.h,
  // bankbook/month_table.h, bankbook/month_closing.h, bankbook/general_closing.h.
  // The bank-book menu (main bar item 3): nine items, each run after the action frame.
  void BankBookMenu();
  void enterAccountNames();  // item 1: the five names into accountNames; saves nothing
  void saveAccountNames();   // item 2: compte.dat rewritten, once names are known
  void loadAccountNames();   // accountNames read from compte.dat
  // Item 3, after loadAccountNames: the capture dialogue over `counter` and
  // currentEntry; each confirmed entry appended to its month file.
  void captureEntries();
  void showEntryTableHeader();  // item 4, first half: the column headings
  // Item 4, second half: asks the month (sets currentMonth), lists its file
  // and saves its totals, leaving their month in monthTotals.
  void showMonthTable();
  void closeMonth();      // item 5: the totals of currentMonth added to ttg.dat
  void generalClosing();  // item 7: the year table; on confirmation ttgan.dat

  // --- Fixed-asset depreciation: depreciation/depreciation_calculator.h.
  void depreciationCalculator();  // bank-book item 9; changes no state

  // --- Printing: printing/letterhead_print.h, printing/loan_schedule_print.h,
  // printing/bank_bulletins.h.
  // The print menu (main bar item 4): letterhead, loan schedule, bank
  // bulletins, or the end of the run (sets quitRequested).
  void PrintMenu();
  void printHeader();  // the letterhead of `header` (the caller loaded the saved one)
  // The schedule of `loan` as `listed` (the one showSchedule listed) gives it.
  void printLoanSchedule(AmortizationSchedule listed);
  void chooseBulletin();  // the monthly or the annual bank bulletin

  // Everything the run holds between two actions, copied whole so that a
  // failed action can be undone in memory.
  struct HeldState {
    int scheme;
    CompanyHeader header;
    LoanRecord loan;
    AccountNames accountNames;
    EntryCounter counter;
    BookEntry currentEntry;
    double currentMonth;
    MonthTotals monthTotals;
  };
  HeldState heldState() const;
  void restoreHeldState(const HeldState& before);

  // Shorthand for the current scheme's colour of `role`.
  int role(Role r) const { return colours.roleColour(r); }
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
