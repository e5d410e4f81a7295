// The monthly table (bank-book menu item 4): one month file listed with
// signed amounts and totals.
#pragma once

#include "book/month_totals.h"
#include "console/console.h"
#include "ui/ui_context.h"

namespace tresovia {

// The column headings of the monthly table in the panel colours, until a key.
void showEntryTableHeader(const UiContext& ui);

// What the monthly table leaves for the run.
struct MonthTableShown {
  double counterNumber = 0;  // compteur.dat's number, read and shown
  double monthAnswer = 0;    // the last answer to the month question: the month listed
  MonthTotals totals;        // the month listed, its receipts, expenses and balance back to 0
};

// Reads the counter's number from compteur.dat and shows it; asks the month
// (again until it names one); lists the month's file with signed amounts and
// totals, saves the totals (saveMonthTotals) and waits on the banner.
// RunTimeError FileNotFound when the month file is missing.
MonthTableShown showMonthTable(console::Console& con);

}  // namespace tresovia
