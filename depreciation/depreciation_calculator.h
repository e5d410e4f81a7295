// The fixed-asset depreciation calculator (bank-book menu item 9).
#pragma once

#include "ui/ui_context.h"

namespace tresovia {

// Asks the six answers of one asset at column 18 (amount, acquisition month
// and day, closing month, years, acquisition year), then draws the asset's
// straight-line depreciation table row by row, a beep for each, and ends on
// the wait banner. Changes no file. A failure of the arithmetic travels up as
// the RunTimeError of depreciation_table.h.
void depreciationCalculator(const UiContext& ui);

}  // namespace tresovia
