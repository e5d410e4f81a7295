// The comparison grid on the screen (loan menu item 6): amounts across,
// rates down, and the payment of each pair filled in cell by cell.
#pragma once

#include "loan/loan_record.h"
#include "ui/ui_context.h"

namespace tresovia {

// The grid of payments for eight amounts and nineteen rates from `loan`,
// then a wait banner. Changes no file. Throws DivisionByZero for a duration
// of 0 or a row whose rate is 0, once that row's first cell is reached.
void showComparison(const UiContext& ui, const LoanRecord& loan);

}  // namespace tresovia
