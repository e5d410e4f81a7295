// The loan dossier dialogue (loan menu item 4) and its three files.
//
// empr1.dat holds reservedValue, the bank book's entry counter number (which
// rides along with the dossier) and the client; empr2.dat the references,
// the date, the amount and the rate; empr3.dat the instalments a year, the
// years, firstInstalment and startDate. One item a line; a text that would
// not read back whole alone on its line is written between double quotes.
#pragma once

#include "console/console.h"
#include "loan/loan_record.h"
#include "ui/ui_context.h"

namespace tresovia {

// The dossier panel and its twelve questions; each answer replaces its field
// of `loan` at once, and firstInstalment becomes 1. Saves nothing.
void enterLoan(const UiContext& ui, LoanRecord& loan);

// Rewrites empr1.dat, empr2.dat and empr3.dat with `loan` and
// `counterNumber`, as one save (console/storage/save_unit.h): after a failure or a
// kill, the three files hold all the old dossier or all the new one. No
// message, no wait. A failure throws the RunTimeError of the file concerned.
void saveLoan(console::Console& con, const LoanRecord& loan, double counterNumber);

// Replaces every field of `loan`, and `counterNumber`, with the saved dossier
// (RunTimeError FileNotFound when a file is missing, InputPastEnd when one is
// short).
void loadLoan(console::Console& con, LoanRecord& loan, double& counterNumber);

}  // namespace tresovia
