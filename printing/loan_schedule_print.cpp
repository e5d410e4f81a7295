// The printed amortization schedule: a title block, the client and the
// references, one line per instalment and the totals.
#include "printing/loan_schedule_print.h"

#include "console/printer/printer.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "loan/amortization_schedule.h"
#include "printing/printed_rules.h"
#include "printing/printer_ready.h"

namespace tresovia {

namespace {

using console::cp437;

std::string amount(double value) { return console::formatUsing("######.##", value); }

void printHeading(console::Printer& printer, const LoanRecord& loan) {
  printer.newLine();
  printer.titleModeOn();
  printer.writeCentredLine(kPrintedRule70);
  printer.writeCentredLine(kPrintedBand + "AMORTISSEMENT D'EMPRUNT" + kPrintedBand);
  printer.titleModeOff();
  printer.writeAt(60, "date: ");
  printer.write(loan.dossierDate);
  printer.newLine();
  printer.writeCentredLine(kPrintedRule70);
  printer.newLine();
  printer.writeAt(10, loan.clientName);
  printer.writeAt(30, loan.clientAddress + "  " + loan.clientPostCode + " " + loan.clientTown);
  printer.newLine();
  printer.writeAt(10, "Ref.emprunt : ");
  printer.write(loan.loanRef);
  printer.writeAt(40, " Ref.dossier : ");
  printer.write(loan.fileRef);
  printer.newLine();
  printer.writeCentredLine(kPrintedRule80);
  printer.writeAt(2, cp437("Reste dû"));
  printer.writeAt(19, cp437("Mensualité"));
  printer.writeAt(37, "Capital");
  printer.writeAt(53, cp437("Intérêt"));
  printer.writeAt(65, cp437("N°échéance"));
  printer.newLine();
  printer.writeCentredLine(kPrintedRule80);
  printer.newLine();
}

void printTotal(console::Printer& printer, const std::string& label, const std::string& value) {
  printer.writeAt(33, label);
  printer.write(value);
  printer.newLine();
}

}  // namespace

void printLoanSchedule(console::Console& con, const LoanRecord& loan,
                       AmortizationSchedule schedule) {
  confirmPrinterReady(con);
  // The whole table and the instalments printed are known good before the
  // first byte: a schedule the table cannot hold prints nothing.
  fillScheduleTable(schedule);
  const double last = loan.firstInstalment + schedule.periodCount - 1;
  if (loan.firstInstalment <= last) {
    scheduleRow(loan.firstInstalment);
    scheduleRow(last);
  }
  console::Printer& printer = con.printer;
  printHeading(printer, loan);

  const double payment = schedule.payment;
  // Set before the rows so that a listing without rows still shows the
  // capital as borrowed and repaid, with no interest.
  double totalBorrowed = schedule.capital;
  double totalInterest = 0;
  double totalRepaid = totalBorrowed;
  // Every k printed has a table row (both ends were checked above, and rows
  // follow k), so every k is small enough for k + 1 to differ from k.
  for (double k = loan.firstInstalment; k <= last; k += 1) {
    int row = scheduleRow(k);
    totalBorrowed = schedule.capitalDue[0];
    totalInterest += schedule.interest[row];
    totalRepaid = totalBorrowed + totalInterest;
    printer.writeAt(2, amount(schedule.capitalDue[row]));
    printer.writeAt(19, amount(payment));
    printer.writeAt(35, amount(payment - schedule.interest[row]));
    printer.writeAt(51, amount(schedule.interest[row]));
    printer.writeAt(67, console::formatUsing("####", k));
    printer.newLine();
  }

  printer.newLine();
  printer.newLine();
  printer.writeCentredLine(kPrintedRule80);
  printTotal(printer, cp437(" TOTAL emprunté    : "), amount(totalBorrowed));
  printTotal(printer, cp437(" TOTAL intérêts    : "), amount(totalInterest));
  printTotal(printer, cp437(" TOTAL remboursé   : "), amount(totalRepaid));
  printTotal(printer, cp437(" Date 1ère Echéance: "), console::formatNumber(loan.startDate));
  printer.endReport();
}

}  // namespace tresovia
