// The printed letterhead (print menu item 2).
#pragma once

#include "loan/company_header.h"
#include "ui/ui_context.h"

namespace tresovia {

// After the printer check, prints the letterhead block of `header` (the
// caller has loaded the saved one): the company name and the advert between
// bands in title mode, the address and numbers centred; ends the report and
// waits on the banner.
void printHeader(const UiContext& ui, const CompanyHeader& header);

}  // namespace tresovia
