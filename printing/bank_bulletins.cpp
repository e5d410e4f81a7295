// The bank bulletins: the chooser, the monthly bulletin (one month's entries
// and totals) and the annual bulletin (the closed months and the year's
// totals). They read the bank book's files and change none of them, nor any
// value of the bank book held in memory.
#include "printing/bank_bulletins.h"

#include <optional>
#include <string>

#include "book/book_entry.h"
#include "book/closed_months.h"
#include "book/month_entries.h"
#include "book/month_number.h"
#include "book/month_totals.h"
#include "book/year_totals.h"
#include "console/line_input.h"
#include "console/printer/printer.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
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

// `text` at `column`, and the end of its line: every piece of the frame that
// ends a line ends it here.
void printLineEnd(console::Printer& printer, int column, const std::string& text) {
  printer.writeAt(column, text);
  printer.newLine();
}

void printFrameTop(console::Printer& printer) { printLineEnd(printer, kFrameLeft, kFrameTop); }

void printFrameBottom(console::Printer& printer) {
  printLineEnd(printer, kFrameLeft, kFrameBottom);
}

// The left side of a framed line; the caller prints what stands inside.
void openFramedLine(console::Printer& printer) { printer.writeAt(kFrameLeft, kFrameSide); }

void closeFramedLine(console::Printer& printer) { printLineEnd(printer, kFrameRight, kFrameSide); }

// Reads every entry of `month`, keeping none: a month file that cannot be
// read to its end fails here, before the first byte of the print.
void checkMonthReadable(console::Console& con, int month) {
  forEachMonthEntry(con.files, 1, month, [](const BookEntry&, std::size_t) {});
}

}  // namespace

void chooseBulletin(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.moveTo(11, 20);
  screen.write("LECTURE EN COURS une touche SVP");
  screen.newLine();
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 6, 20, 12, 60);
  screen.moveTo(8, 25);
  screen.write(" COMPTE MENSUELS : 1 ");
  screen.newLine();
  screen.moveTo(9, 25);
  screen.write(" COMPTE ANNUELS  : 2 ");
  screen.newLine();
  screen.moveTo(10, 25);
  std::string answer = console::inputText(con, " REPONSE :", console::QuestionMark::Shown);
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

namespace {

// A text printed at a column of its line.
struct PrintedHeading {
  int column;
  const char* text;  // UTF-8
};
constexpr PrintedHeading kMonthlyHeadings[] = {
    {1, "COMPTE"}, {8, "LIBELLE"}, {25, "CB N°"}, {40, "MONTANT"}, {53, " R/D"}, {63, "date"},
};

// The fields of an entry's printed line, each at its column, under the
// headings above.
struct PrintedField {
  int column;
  std::string BookEntry::*field;
};
constexpr PrintedField kEntryFields[] = {
    {2, &BookEntry::account}, {8, &BookEntry::label}, {25, &BookEntry::cheque},
    {40, &BookEntry::amount}, {55, &BookEntry::kind}, {65, &BookEntry::date},
};

// Each item's text at its column, and the end of their line (a text that
// ran past the line's end may have left the column anywhere).
template <typename Item, std::size_t count, typename TextOf>
void printAtColumns(console::Printer& printer, const Item (&items)[count], TextOf textOf) {
  for (const Item& item : items) printer.writeAt(item.column, textOf(item));
  printer.newLine();
}

// Only a month of the bank book opens a file: any other answer is asked
// again, on a fresh panel, after a beep.
int askBulletinMonth(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  std::optional<int> month;
  for (bool first = true; !month; first = false) {
    if (!first) con.speaker.beep();
    DrawBox(screen, 6, 20, 12, 60);
    screen.moveTo(10, 25);
    month = wholeMonth(
        console::inputInteger(con, "ENTREZ LE MOIS en chiffre :", console::QuestionMark::Shown));
  }
  return *month;
}

void printMonthlyHeading(console::Printer& printer) {
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.writeCentredLine(cp437("▓▓▓▓▓▓ BULLETIN BANCAIRE MENSUEL ▓▓▓▓▓▓"));
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printAtColumns(printer, kMonthlyHeadings,
                 [](const PrintedHeading& heading) { return cp437(heading.text); });
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
}

void printEntryLine(console::Printer& printer, const BookEntry& entry) {
  printAtColumns(printer, kEntryFields,
                 [&entry](const PrintedField& field) { return entry.*field.field; });
}

// The framed totals of the month under the entries.
void printMonthlyTotals(console::Printer& printer, const MonthTotals& totals) {
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.newLine();
  printer.writeCentredLine(" TOTAUX ");
  printFrameTop(printer);
  printer.writeAt(25, "DEPENSES");
  printLineEnd(printer, 40, " RECETTES");
  printFrameTop(printer);
  openFramedLine(printer);
  printer.writeAt(25, console::formatNumber(totals.expenses));
  printer.writeAt(40, console::formatNumber(totals.receipts));
  closeFramedLine(printer);
  openFramedLine(printer);
  closeFramedLine(printer);
  openFramedLine(printer);
  printer.writeAt(5, "SOLDE du mois:");
  closeFramedLine(printer);
  openFramedLine(printer);
  printer.writeAt(55, console::formatNumber(totals.balance));
  closeFramedLine(printer);
  printFrameBottom(printer);
}

}  // namespace

void printMonthlyBulletin(const UiContext& ui) {
  console::Console& con = ui.con;
  const int month = askBulletinMonth(ui);
  // Everything the bulletin needs is read before its first byte, so that a
  // missing or damaged file prints nothing rather than half a bulletin.
  const MonthTotals totals = readMonthTotals(con.files, month);
  checkMonthReadable(con, month);
  MonthEntryReader entries(con.files, 1, month);
  console::Printer& printer = con.printer;
  printMonthlyHeading(printer);
  BookEntry entry;
  while (entries.next(entry)) printEntryLine(printer, entry);
  printMonthlyTotals(printer, totals);
  printer.endReport();
  WaitBanner(con);
}

void printAnnualBulletin(console::Console& con) {
  // Read before the first byte, as for the monthly bulletin.
  const YearTotals year = readYearTotals(con.files);
  const MonthClosings closings = readMonthClosings(con.files);
  console::Printer& printer = con.printer;
  for (int i = 0; i < 5; ++i) printer.newLine();
  printer.writeCentredLine(kUpperRule);
  printer.writeCentredLine(cp437("▓▓▓▓▓▓ BULLETIN BANCAIRE ANNUEL ▓▓▓▓▓▓"));
  printer.writeCentredLine(kUpperRule);
  printer.newLine();
  printer.writeAt(3, "MOIS  ");
  printer.writeAt(16, "RECETTES");
  printer.writeAt(31, "DEPENSES");
  printLineEnd(printer, 46, " BALANCE");
  printer.writeCentredLine(kLowerRule);
  // Each month by its latest closing, as the general closing counted it.
  forEachCountedClosing(con.files, closings, [&](const MonthTotals& closed) {
    printer.newLine();
    printer.writeAt(3, console::formatNumber(closed.month));
    printer.writeAt(15, inMask(closed.receipts));
    printer.writeAt(30, inMask(closed.expenses));
    printer.writeAt(45, inMask(closed.balance));
    printer.newLine();
  });

  printer.newLine();
  printer.newLine();
  printer.writeCentredLine(kLowerRule);
  printer.newLine();
  printer.newLine();
  printer.writeCentredLine("TOTAUX");
  printFrameTop(printer);
  openFramedLine(printer);
  printer.writeAt(15, inMask(year.receipts));
  printer.writeAt(30, inMask(year.expenses));
  printer.writeAt(45, inMask(year.balance));
  closeFramedLine(printer);
  printFrameBottom(printer);
  printer.endReport();
  WaitBanner(con);
}

}  // namespace tresovia
