// The amortization schedule listed on the screen (loan menu item 7), one
// framed row per instalment, scrolling the whole screen once it is full.
#pragma once

#include "loan/amortization_schedule.h"
#include "loan/loan_record.h"
#include "ui/ui_context.h"

namespace tresovia {

// Draws the frame and the headings, sets `schedule` to buildSchedule(loan),
// then lists its rows from loan.firstInstalment on, a beep and a short pause
// for each, then the total interest and a wait banner. `schedule` is set
// before the first row, so a caller that prints the same schedule afterwards
// has it even when the listing ends early. Throws DivisionByZero for a rate
// or duration of 0, SubscriptOutOfRange for more than 500 instalments.
void showSchedule(const UiContext& ui, const LoanRecord& loan, AmortizationSchedule& schedule);

}  // namespace tresovia
