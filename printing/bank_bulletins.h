// The bank bulletins (print menu item 4): the chooser, the monthly bulletin
// and the annual bulletin. They read the bank book's files and change none of
// them, nor any value of the bank book held in memory.
#pragma once

#include "console/console.h"
#include "ui/ui_context.h"

namespace tresovia {

// Asks which bulletin to print (1 monthly, 2 annual) and prints it; an answer
// of one blank shows "ERREUR" in the panel, any other answer only waits on
// the banner.
void chooseBulletin(const UiContext& ui);

// Asks a month (again until it is 1 to 12) and prints its entries from its
// month file and its totals from its totals file; ends on the wait banner.
// Both files are read through before the first byte is sent: a missing
// file, an empty totals file or an entry cut short throws its RunTimeError
// with nothing printed.
void printMonthlyBulletin(const UiContext& ui);

// Prints the closed months of ttg.dat and the year totals of ttgan.dat; ends
// on the wait banner. Both are read through first, as for the monthly one.
void printAnnualBulletin(console::Console& con);

}  // namespace tresovia
