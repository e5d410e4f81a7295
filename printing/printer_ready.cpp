/*
 * Shows a printer reminder, then holds the caller until the wait banner returns.
 */
#include "printing/printer_ready.h"

#include "ui/widgets.h"

namespace tresovia {

void confirmPrinterReady(console::Console& con) {
  con.screen.moveTo(12, 18);
  con.screen.write("VERIFIEZ L'IMPRIMANTE EN LIGNE");
  con.screen.newLine();
  WaitBanner(con);
}

}  // namespace tresovia
