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

#include <array>
#include <optional>

#include "book/account_names.h"
#include "book/entry_counter.h"
#include "console/console.h"
#include "loan/amortization_schedule.h"
#include "loan/company_header.h"
#include "loan/loan_record.h"
#include "ui/colours.h"
#include "ui/ui_context.h"
#include "ui/widgets.h"

namespace tresovia {

// What a run holds between two actions besides the colour scheme: what was
// typed or loaded, and the month last shown. Copied whole before an action so
// that a failed one can be undone in memory.
struct RunState {
  CompanyHeader header;
  LoanRecord loan;
  AccountNames accountNames;
  EntryCounter counter;
  double currentMonth = 0;  // last month typed at the monthly table; 0 until then
};

class Application {
 public:
  // A run on `con`, which must outlive it, holding `initial` until an action
  // changes it. The colour table is filled and the scheme set to 6 until the
  // saved one is read.
  explicit Application(console::Console& con, RunState initial = {});

  // --- Shell
  // The main loop: main screen, bar, pull-down menus, until an exit item.
  void run();
  // The pull-down of the bar item `mainItem()` and the action chosen in it.
  // Returns the pull-down's answer: an item's number, MenuCancelled, or
  // MenuToLeft / MenuToRight.
  int runMenu();
  // runMenu, with a failure inside it reported and undone (the state back as
  // it was, every file and the report in progress abandoned). Returns nothing
  // after a failure, when the main screen must come back.
  std::optional<int> runMenuUndoingFailure();
  // Draws the main screen and runs the bar until an item is chosen.
  void mainScreen();
  // The exit menu: "  SORTIE  " ends the run, " A PROPOS " shows the about box.
  int exitMenu();
  // The about box over the action frame, until a key.
  void aboutBox();
  // The title screen shown once at launch, until a fresh key press.
  void titleScreen();
  // Reads the saved colour scheme from coul.dat (before anything is drawn).
  // A value other than 1 to 8 starts in scheme 6 and leaves the file as it is.
  void loadCurrentScheme();
  // Writes the current scheme to coul.dat.
  void saveCurrentScheme();
  // The colour menu (main bar item 5).
  int colourMenu();

  // --- Loan module: loan/letterhead.h, loan/loan_dossier.h,
  // loan/schedule_listing.h, loan/comparison_screen.h, each handed the
  // letterhead, the dossier and the counter's number (which the dossier files carry).
  // The loan menu (main bar item 2): seven items, each run after the action
  // frame; items 6 and 7 load the saved dossier first.
  int loanMenu();
  void enterHeader();  // item 1: the eight fields into the letterhead; saves nothing
  void saveHeader();   // item 2: banq.dat rewritten from the letterhead
  void loadHeader();   // item 3: the letterhead read from banq.dat
  void enterLoan();    // item 4: the twelve questions into the dossier; saves nothing
  void saveLoan();     // item 5: empr1.dat to empr3.dat rewritten from the dossier
  void loadLoan();     // the dossier and the counter's number read from the three files
  // Item 7, after loadLoan: sets `listed` to the schedule of the dossier and
  // lists it; the print is handed the same `listed` afterwards.
  void showSchedule(AmortizationSchedule& listed);
  void listSchedule();    // item 7, after loadLoan: showSchedule of a schedule of its own
  void showComparison();  // item 6, after loadLoan: the grid; changes nothing

  // --- Bank book: bankbook/account_names_screens.h, bankbook/entry_capture.h,
  // bankbook/month_table.h, bankbook/month_closing.h, bankbook/general_closing.h.
  // The bank-book menu (main bar item 3): nine items, each run after the action frame.
  int bankBookMenu();
  void enterAccountNames();  // item 1: the five names; saves nothing
  void saveAccountNames();   // item 2: compte.dat rewritten, once names are known
  void loadAccountNames();   // the names read from compte.dat
  // Item 3, after loadAccountNames: the capture dialogue over the counter;
  // each confirmed entry appended to its month file.
  void captureEntries();
  void showEntryTableHeader();  // item 4, first half: the column headings
  // Item 4, second half: asks the month (kept as the current month), lists
  // its file and saves its totals.
  void showMonthTable();
  void closeMonth();      // item 5: the totals of the current month added to ttg.dat
  void generalClosing();  // item 7: the year table; on confirmation ttgan.dat

  // --- Fixed-asset depreciation: depreciation/depreciation_calculator.h.
  void depreciationCalculator();  // bank-book item 9; changes no state

  // --- Printing: printing/letterhead_print.h, printing/loan_schedule_print.h,
  // printing/bank_bulletins.h.
  // The print menu (main bar item 4): letterhead, loan schedule, bank
  // bulletins, or the end of the run.
  int printMenu();
  void printHeader();  // the letterhead held (the caller loaded the saved one)
  // The schedule of the dossier as `listed` (the one showSchedule listed) gives it.
  void printLoanSchedule(AmortizationSchedule listed);
  void chooseBulletin();  // the monthly or the annual bank bulletin

  // What the run holds now, and where the bar stands.
  const RunState& state() const { return state_; }
  int mainItem() const { return mainItem_; }
  // True once an exit item was chosen: the main loop ends.
  bool quitRequested() const { return quitRequested_; }
  int currentScheme() const { return colours_.currentScheme; }

  // The console and the colour table, as the subsystems' dialogues take them.
  UiContext ui() { return {con_, colours_}; }

 private:
  // The state and the scheme before an action, for undoing a failed one.
  struct HeldState {
    int scheme;
    RunState run;
  };

  // Shorthand for the current scheme's colour of `r`.
  int role(Role r) const { return colours_.roleColour(r); }
  // The action frame, then each step that is set, in order.
  void takeSteps(const std::array<void (Application::*)(), 3>& steps);

  console::Console& con_;
  ColourTable colours_;
  int mainItem_ = 1;
  bool quitRequested_ = false;
  RunState state_;
};

}  // namespace tresovia
