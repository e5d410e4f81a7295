// The general closing (bank-book menu item 7): the year table from ttg.dat,
// its totals, and on confirmation the year totals file ttgan.dat.
#pragma once

#include "ui/ui_context.h"

namespace tresovia {

// Draws the year table, one row per month of ttg.dat by its latest closing,
// and the totals of those lines; a month closed more than once says how often
// on its row, and a note on row 20 says that only its latest closing counts.
// Unless the answer to "Est-ce correct" is n, N or empty, rewrites ttgan.dat
// with the totals. Ends on the wait banner. RunTimeError FileNotFound when
// ttg.dat is missing, InputPastEnd when a line is short.
void generalClosing(const UiContext& ui);

}  // namespace tresovia
