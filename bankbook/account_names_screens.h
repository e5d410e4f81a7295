// The screens of the five account names (book/account_names.h): typing them
// and saving them to compte.dat.
#pragma once

#include "book/account_names.h"
#include "ui/ui_context.h"

namespace tresovia {

// Bank-book menu item 1: types the five names (replacing all five of
// `accountNames`), each at (12, 18) below its order number, and shows them
// until a key. A name that would not read back whole is refused and asked
// again; `known` becomes true. Saves nothing.
void enterAccountNames(const UiContext& ui, AccountNames& accountNames);

// Bank-book menu item 2: rewrites compte.dat with the five names, one a line
// (a name that would not read back whole alone on its line is quoted). When
// no name was typed or read in this run (`known` false), writes nothing: a
// two-line message centred on rows 12 and 13, then the wait banner.
void saveAccountNames(const UiContext& ui, const AccountNames& accountNames);

}  // namespace tresovia
