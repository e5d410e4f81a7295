// The printed amortization schedule (print menu item 3).
#pragma once

#include "console/console.h"
#include "loan/amortization_schedule.h"
#include "loan/loan_record.h"

namespace tresovia {

// After the printer check, prints the title block, the client and the
// references of `loan`, one line per instalment from loan.firstInstalment on,
// and the totals. The payment, rate, count and capital come from `schedule`
// (the one the screen listing showed), whose table is rebuilt from them.
// Ends the report and returns without a key wait. Throws
// SubscriptOutOfRange for an instalment past the table, after the printer
// check and before the first byte is printed.
void printLoanSchedule(console::Console& con, const LoanRecord& loan,
                       AmortizationSchedule schedule);

}  // namespace tresovia
