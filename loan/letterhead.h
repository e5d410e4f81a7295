// The letterhead dialogue and its file banq.dat (loan menu items 1 to 3).
//
// banq.dat holds the eight fields of CompanyHeader one a line, in the order
// of the dialogue; a text that would not read back whole alone on its line
// (one holding a comma, for instance) is written between double quotes.
#pragma once

#include "loan/company_header.h"
#include "ui/ui_context.h"

namespace tresovia {

// Asks the eight fields at column 18 in foreground 15, each answer replacing
// its field of `header` at once. Saves nothing.
void enterHeader(const UiContext& ui, CompanyHeader& header);

// A message at (12, 18), the wait banner, then banq.dat rewritten with `header`.
void saveHeader(const UiContext& ui, const CompanyHeader& header);

// A message at (12, 18), the wait banner, then the eight fields of `header`
// read from banq.dat. Throws RunTimeError FileNotFound when the file is
// missing, InputPastEnd when it is short (the fields read so far replaced).
void loadHeader(const UiContext& ui, CompanyHeader& header);

}  // namespace tresovia
