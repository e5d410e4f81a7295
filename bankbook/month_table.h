// The monthly table (bank-book menu item 4): one month file listed with
// signed amounts and totals.
#pragma once

#include "bankbook/entry_counter.h"
#include "bankbook/month_totals.h"
#include "console/console.h"
#include "ui/ui_context.h"

namespace tresovia {

// The column headings of the monthly table in the panel colours, until a key.
void showEntryTableHeader(const UiContext& ui);

// Reads counter.number from compteur.dat and shows it; asks the month (again
// until it names one), setting `currentMonth` to each answer; lists the
// month's file with signed amounts and totals, saves the totals
// (saveMonthTotals) and waits on the banner. `monthTotals` is left holding
// the month with its receipts, expenses and balance set back to 0.
// RunTimeError FileNotFound when the month file is missing.
void showMonthTable(console::Console& con, EntryCounter& counter, double& currentMonth,
                    MonthTotals& monthTotals);

}  // namespace tresovia
