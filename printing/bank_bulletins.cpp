// The bank bulletins: the chooser, the monthly bulletin (one month's entries
// and totals) and the annual bulletin (the closed months and the year's
// totals). They read the bank book's files and change none of them, nor any
// value of the bank book held in memory.
#include "printing/bank_bulletins.h"

#include <optional>
#include <string>

#include "bankbook/book_entry.h"
#include "bankbook/month_number.h"
#include "bankbook/month_totals.h"
#include "bankbook/year_totals.h"
#include "console/cp437.h"
#include "console/data_file_names.h"
#include "console/line_input.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "ui/widgets.h"

namespace tresovia {

namespace {

using console::cp437;

const std::string kUpperRule(75, '\xDF');                                    // ▀
const std::string kLowerRule(75, '\xDC');                                    // ▄
const std::string kFrameTop = "\xC9" + std::string(75, '\xCD') + "\xBB";     // ╔═╗
const std::string kFrameBottom = "\xC8" + std::string(75, '\xCD') + "\xBC";  // ╚═╝
const std::string kFrameSide = "\xBA";                                       // ║
constexpr int kFrameLeft = 2;
constexpr int kFrameRight = 78;

std::string inMask(double value) { return console::formatUsing("######.##", value); }

void printFrameTop(console::Printer& printer) {
  printer.tab(kFrameLeft);
  printer.write(kFrameTop);
  printer.newLine();
}

void printFrameBottom(console::Printer& printer) {
  printer.tab(kFrameLeft);
  printer.write(kFrameBottom);
  printer.newLine();
}

// The left side of a framed line; the caller prints what stands inside.
void openFramedLine(console::Printer& printer) {
  printer.tab(kFrameLeft);
  printer.write(kFrameSide);
}

void closeFramedLine(console::Printer& printer) {
  printer.tab(kFrameRight);
  printer.write(kFrameSide);
  printer.newLine();
}

// `text` at printer column `col`.
void printAt(console::Printer& printer, int col, const std::string& text) {
  printer.tab(col);
  printer.write(text);
}

}  // namespace

void chooseBulletin(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.moveTo(11, 20);
  screen.write("LECTURE EN COURS une touche SVP");
  screen.newLine();
  screen.setColours(ui.role(accent), ui.role(panelBack));
  DrawBox(screen, 6, 20, 12, 60);
  screen.moveTo(8, 25);
  screen.write(" COMPTE MENSUELS : 1 ");
  screen.newLine();
  screen.moveTo(9, 25);
  screen.write(" COMPTE ANNUELS  : 2 ");
  screen.newLine();
  screen.moveTo(10, 25);
  std::string answer = console::inputText(con, " REPONSE :", true);
  if (answer == "1") {
    printMonthlyBulletin(ui);
  } else if (answer == "2") {
    printAnnualBulletin(con);
  } else if (answer == " ") {
    DrawBox(screen, 6, 20, 12, 60);
    screen.moveTo(8, 25);
    screen.write("  ERREUR");
  } else {
    WaitBanner(con);
  }
}

void printMonthlyBulletin(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(accent), ui.role(panelBack));
  // Only a month of the bank book opens a file: any other answer is asked
  // again, on a fresh panel, after a beep.
  std::optional<int> month;
  for (bool first = true; !month; first = false) {
    if (!first) con.speaker.beep();
    DrawBox(screen, 6, 20, 12, 60);
    screen.moveTo(10, 25);
    month = wholeMonth(console::inputInteger(con, "ENTREZ LE MOIS en chiffre :", true));
  }

  console::RecordFile& entries =
      con.files.open(1, console::data_files::monthFileName(*month), console::FileMode::Input);
  console::Printer& printer = con.printer;
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.writeCentredLine(cp437("▓▓▓▓▓▓ BULLETIN BANCAIRE MENSUEL ▓▓▓▓▓▓"));
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printAt(printer, 1, "COMPTE");
  printAt(printer, 8, "LIBELLE");
  printAt(printer, 25, cp437("CB N°"));
  printAt(printer, 40, "MONTANT");
  printAt(printer, 53, " R/D");
  printAt(printer, 63, "date");
  printer.newLine();
  printer.writeCentredLine(kLowerRule);
  printer.newLine();

  while (!entries.atEnd()) {
    const BookEntry entry = readEntryLine(entries);
    printAt(printer, 2, entry.account);
    printAt(printer, 8, entry.label);
    printAt(printer, 25, entry.cheque);
    printAt(printer, 40, entry.amount);
    printAt(printer, 55, entry.kind);
    printAt(printer, 65, entry.date);
    printer.newLine();
  }
  entries.close();
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.newLine();
  printer.writeCentredLine(" TOTAUX ");

  console::RecordFile& totalsFile =
      con.files.open(1, console::data_files::monthTotalsFileName(*month), console::FileMode::Input);
  MonthTotals totals = readMonthTotalsLine(totalsFile);
  printFrameTop(printer);
  printAt(printer, 25, "DEPENSES");
  printAt(printer, 40, " RECETTES");
  printer.newLine();
  printFrameTop(printer);
  openFramedLine(printer);
  printAt(printer, 25, console::formatNumber(totals.expenses));
  printAt(printer, 40, console::formatNumber(totals.receipts));
  closeFramedLine(printer);
  openFramedLine(printer);
  closeFramedLine(printer);
  openFramedLine(printer);
  printAt(printer, 5, "SOLDE du mois:");
  closeFramedLine(printer);
  openFramedLine(printer);
  printAt(printer, 55, console::formatNumber(totals.balance));
  closeFramedLine(printer);
  printFrameBottom(printer);
  totalsFile.close();
  printer.endReport();
  WaitBanner(con);
}

void printAnnualBulletin(console::Console& con) {
  console::Printer& printer = con.printer;
  for (int i = 0; i < 5; ++i) printer.newLine();
  printer.writeCentredLine(kUpperRule);
  printer.writeCentredLine(cp437("▓▓▓▓▓▓ BULLETIN BANCAIRE ANNUEL ▓▓▓▓▓▓"));
  printer.writeCentredLine(kUpperRule);
  printer.newLine();
  printAt(printer, 3, "MOIS  ");
  printAt(printer, 16, "RECETTES");
  printAt(printer, 31, "DEPENSES");
  printAt(printer, 46, " BALANCE");
  printer.newLine();
  printer.writeCentredLine(kLowerRule);

  console::RecordFile& yearFile =
      con.files.open(1, console::data_files::kClosedMonths, console::FileMode::Input);
  while (!yearFile.atEnd()) {
    MonthTotals closed = readMonthTotalsLine(yearFile);
    printer.newLine();
    printAt(printer, 3, console::formatNumber(closed.month));
    printAt(printer, 15, inMask(closed.receipts));
    printAt(printer, 30, inMask(closed.expenses));
    printAt(printer, 45, inMask(closed.balance));
    printer.newLine();
  }
  yearFile.close();

  console::RecordFile& totalsFile =
      con.files.open(1, console::data_files::kYearTotals, console::FileMode::Input);
  const YearTotals year = readYearTotalsLine(totalsFile);
  printer.newLine();
  printer.newLine();
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.newLine();
  printer.writeCentredLine("TOTAUX");
  printFrameTop(printer);
  openFramedLine(printer);
  printAt(printer, 15, inMask(year.receipts));
  printAt(printer, 30, inMask(year.expenses));
  printAt(printer, 45, inMask(year.balance));
  closeFramedLine(printer);
  printFrameBottom(printer);
  totalsFile.close();
  printer.endReport();
  WaitBanner(con);
}

}  // namespace tresovia
