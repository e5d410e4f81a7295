// The monthly table: one month file listed with signed amounts and totals.
#include "bankbook/month_table.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_entry.h"
#include "book/entry_amount.h"
#include "book/entry_counter.h"
#include "book/month_entries.h"
#include "book/month_number.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;

namespace {

constexpr const char* kMonthNames[12] = {
    "JANVIER", "FEVRIER", "MARS",      "AVRIL",   "MAI",      "JUIN",
    "JUILLET", "AOUT",    "SEPTEMBRE", "OCTOBRE", "NOVEMBRE", "DECEMBRE",
};

}  // namespace

void showEntryTableHeader(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 5, 1, 25, 80);
  DrawBox(screen, 5, 2, 6, 79);
  struct Heading {
    int column;
    const char* text;  // UTF-8
  };
  static const Heading headings[] = {
      {2, "COMPTE"},   {11, "LIBELLE"}, {25, "CB N°"},  {35, "MONTANT"},
      {45, "Dép/Rec"}, {55, "DATE"},    {70, "COMPTE"},
  };
  for (const Heading& h : headings) {
    screen.moveTo(5, h.column);
    screen.write(cp437(h.text));
    screen.newLine();
  }
  screen.newLine();
  screen.newLine();
  WaitBanner(con);
}

namespace {

// The columns of an entry's row after its frame, each at its tab, as the
// headings above them: the colour it is written in (none: the colour the
// row goes on in) and the field.
struct EntryColumn {
  int column;
  std::optional<int> colour;
  std::string BookEntry::*field;
};
const EntryColumn kEntryColumns[] = {
    {3, std::nullopt, &BookEntry::account},
    {8, 12, &BookEntry::label},
    {25, 13, &BookEntry::cheque},
    {35, 14, &BookEntry::amount},
    {48, 9, &BookEntry::kind},
    {56, 11, &BookEntry::date},
};
constexpr int kSignedAmountColumn = 70;

// The number of compteur.dat, shown at (1, 40).
double showCounterNumber(console::Console& con) {
  const EntryCounter counter = readEntryCounter(con.files, CounterFields::Number);
  console::Screen& screen = con.screen;
  screen.moveTo(1, 40);
  screen.write("compteur : ");
  screen.write(console::formatNumber(counter.number));
  screen.newLine();
  return counter.number;
}

struct MonthAnswer {
  int month = 0;     // 1 to 12
  double typed = 0;  // the answer as typed
};

// Asks the month until an answer names one; 0, and any answer that names no
// month, asks again after a banner, the bell and a tune.
MonthAnswer askMonth(console::Console& con) {
  console::Screen& screen = con.screen;
  while (true) {
    screen.setColours(14);
    screen.moveTo(1, 10);
    const double typed =
        console::inputNumber(con, "QUEL MOIS OUVRIR :", console::QuestionMark::Shown);
    if (std::optional<int> month = wholeMonth(typed)) return {*month, typed};
    WaitBanner(con);
    screen.write("\a");
    screen.newLine();
    con.speaker.play("mfo2l32efgefdc ");
  }
}

void writeEntryRow(console::Screen& screen, const BookEntry& entry, double signedAmount) {
  screen.write("\xBA");
  for (const EntryColumn& column : kEntryColumns) {
    if (column.colour) screen.setColours(*column.colour);
    screen.tab(column.column);
    screen.write(entry.*column.field);
  }
  screen.tab(kSignedAmountColumn);
  screen.writeCharacters(console::formatUsing("######.##", signedAmount));
  screen.newLine();
}

void writeTotals(console::Screen& screen, const MonthTotals& totals) {
  struct TotalLine {
    int row;
    const char* label;
    double value;
  };
  const TotalLine lines[] = {
      {22, "TOTAL RECETTES : ", totals.receipts},
      {23, "TOTAL DEPENSES : ", totals.expenses},
      {24, "BALANCE DU MOIS: ", totals.balance},
  };
  for (const TotalLine& line : lines) {
    screen.moveTo(line.row, 50);
    screen.write(line.label);
    screen.writeCharacters(console::formatUsing("#####.##  ", line.value));
    screen.newLine();
  }
}

// Lists the entries of `month` one at a time, as they are read, with the
// month's name above them and its totals below; returns the totals.
MonthTotals listMonth(console::Console& con, int month) {
  console::Screen& screen = con.screen;
  MonthTotals totals;
  totals.month = month;
  MonthEntryReader entries(con.files, 1, month);
  screen.write(kMonthNames[month - 1]);
  screen.newLine();
  for (int i = 0; i < 4; ++i) screen.newLine();
  BookEntry entry;
  while (entries.next(entry)) writeEntryRow(screen, entry, countEntry(totals, entry));
  screen.write(std::string(80, '\xCD'));
  screen.newLine();
  writeTotals(screen, totals);
  return totals;
}

}  // namespace

MonthTableShown showMonthTable(console::Console& con) {
  MonthTableShown shown;
  shown.counterNumber = showCounterNumber(con);
  const MonthAnswer answer = askMonth(con);
  shown.monthAnswer = answer.typed;
  const MonthTotals totals = listMonth(con, answer.month);
  saveMonthTotals(con.files, totals);
  shown.totals.month = totals.month;
  WaitBanner(con);
  return shown;
}

}  // namespace tresovia
