// The one question asked before a print: the user checks the printer.
#pragma once

#include "console/console.h"

namespace tresovia {

// At (12, 18), in the current colours, "VERIFIEZ L'IMPRIMANTE EN LIGNE" and a
// line break, then the wait banner until a key. Reads no printer state.
// Leaves the colours at 11 on 9.
void confirmPrinterReady(console::Console& con);

}  // namespace tresovia
