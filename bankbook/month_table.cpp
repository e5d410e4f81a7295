// The monthly table: one month file listed with signed amounts and totals.
#include "bankbook/month_table.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "bankbook/book_entry.h"
#include "bankbook/entry_amount.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_number.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "datafiles/data_file_names.h"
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

void showMonthTable(console::Console& con, EntryCounter& counter, double& currentMonth,
                    MonthTotals& monthTotals) {
  console::Screen& screen = con.screen;
  readEntryCounter(con, counter, CounterFields::Number);
  screen.moveTo(1, 40);
  screen.write("compteur : ");
  screen.write(console::formatNumber(counter.number));
  screen.newLine();

  int month = 0;
  while (true) {
    screen.setColours(14);
    screen.moveTo(1, 10);
    currentMonth = console::inputNumber(con, "QUEL MOIS OUVRIR :", console::QuestionMark::Shown);
    if (std::optional<int> chosen = wholeMonth(currentMonth)) {
      month = *chosen;
      break;
    }
    // 0, and any answer that names no month, asks again.
    WaitBanner(con);
    screen.write("\a");
    screen.newLine();
    con.speaker.play("mfo2l32efgefdc ");
  }

  console::RecordFile& file =
      con.files.open(1, datafiles::monthFileName(month), console::FileMode::Input);
  screen.write(kMonthNames[month - 1]);
  screen.newLine();
  for (int i = 0; i < 4; ++i) screen.newLine();

  monthTotals = MonthTotals{};
  monthTotals.month = month;
  while (!file.atEnd()) {
    const BookEntry entry = readEntryLine(file);

    const double signedAmount = countEntry(monthTotals, entry);

    screen.write("\xBA");
    screen.tab(3);
    screen.write(entry.account);
    screen.setColours(12);
    screen.tab(8);
    screen.write(entry.label);
    screen.setColours(13);
    screen.tab(25);
    screen.write(entry.cheque);
    screen.setColours(14);
    screen.tab(35);
    screen.write(entry.amount);
    screen.setColours(9);
    screen.tab(48);
    screen.write(entry.kind);
    screen.setColours(11);
    screen.tab(56);
    screen.write(entry.date);
    screen.tab(70);
    screen.writeCharacters(console::formatUsing("######.##", signedAmount));
    screen.newLine();
  }
  screen.write(std::string(80, '\xCD'));
  screen.newLine();

  struct TotalLine {
    int row;
    const char* label;
    double value;
  };
  const TotalLine totals[] = {
      {22, "TOTAL RECETTES : ", monthTotals.receipts},
      {23, "TOTAL DEPENSES : ", monthTotals.expenses},
      {24, "BALANCE DU MOIS: ", monthTotals.balance},
  };
  for (const TotalLine& t : totals) {
    screen.moveTo(t.row, 50);
    screen.write(t.label);
    screen.writeCharacters(console::formatUsing("#####.##  ", t.value));
    screen.newLine();
  }
  file.close();

  saveMonthTotals(con, monthTotals);
  monthTotals.receipts = 0;
  monthTotals.expenses = 0;
  monthTotals.balance = 0;
  WaitBanner(con);
}

}  // namespace tresovia
