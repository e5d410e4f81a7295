// The printed letterhead: the saved company header centred between two bands
// of block characters, its title lines in the printer's title mode.
#include "printing/letterhead_print.h"

#include "console/printer/printer.h"
#include "console/text/cp437.h"
#include "printing/printed_rules.h"
#include "printing/printer_ready.h"
#include "ui/widgets.h"

namespace tresovia {

void printHeader(const UiContext& ui, const CompanyHeader& header) {
  console::Console& con = ui.con;
  confirmPrinterReady(con);
  console::Printer& printer = con.printer;
  const std::string gap = "  ";
  printer.newLine();
  printer.titleModeOn();
  printer.writeCentredLine(kPrintedRule70);
  printer.writeCentredLine(kPrintedBand + gap + header.companyName + gap + kPrintedBand);
  printer.titleModeOff();
  printer.writeCentredLine(header.address);
  printer.writeCentredLine(header.postCode + gap + header.town);
  printer.writeCentredLine("Tel  " + header.phone + "  fax.  " + header.fax);
  printer.writeCentredLine(console::cp437("N°  ") + header.registryNumber);
  printer.titleModeOn();
  printer.writeCentredLine(kPrintedBand + gap + header.advert + gap + kPrintedBand);
  printer.writeCentredLine(kPrintedRule70);
  printer.titleModeOff();
  printer.endReport();
  WaitBanner(con);
}

}  // namespace tresovia
