// The general closing: the year table from ttg.dat, its totals, and on
// confirmation the year totals file ttgan.dat.
#include "bankbook/general_closing.h"

#include <string>

#include "book/closed_months.h"
#include "book/month_number.h"
#include "book/month_totals.h"
#include "book/year_totals.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "ui/widgets.h"
#include "ui/yes_no_question.h"

namespace tresovia {

using console::cp437;

namespace {

constexpr const char* kAmountMask = "######.##";

// Writes on the row the cursor is already on, so the caller places the cursor first. The tabs 25,
// 40 and 55 match the heading columns drawn by `generalClosing`.
void writeAmounts(console::Screen& screen, double receipts, double expenses, double balance) {
  screen.tab(25);
  screen.writeCharacters(console::formatUsing(kAmountMask, receipts));
  screen.tab(40);
  screen.writeCharacters(console::formatUsing(kAmountMask, expenses));
  screen.tab(55);
  screen.writeCharacters(console::formatUsing(kAmountMask, balance));
  screen.newLine();
}

// A month closed again shows how often on its row, right of its balance;
// the note below the months says which closing counts.
constexpr int kClosingsColumn = 66;
constexpr int kClosedAgainNoteRow = 20;
constexpr const char* kClosedAgainNote =  // UTF-8
    "Mois clôturé plusieurs fois : seule sa dernière clôture compte";

void writeMonthRow(console::Screen& screen, const MonthTotals& line, int month) {
  screen.moveTo(5 + month, 2);
  screen.write(console::formatNumber(line.month));
  writeAmounts(screen, line.receipts, line.expenses, line.balance);
}

void writeClosedAgain(console::Screen& screen, const MonthClosings& closings) {
  if (!closings.anyClosedAgain()) return;
  for (int month = 1; month <= 12; ++month) {
    if (closings.of(month) < 2) continue;
    screen.moveTo(5 + month, kClosingsColumn);
    screen.write(cp437(std::to_string(closings.of(month)) + " clôtures"));
  }
  screen.moveTo(kClosedAgainNoteRow, 3);
  screen.write(cp437(kClosedAgainNote));
  screen.newLine();
}

// The year table's rows and its year totals: each month by its latest
// closing; a line of a damaged file that names no month still counts in
// the totals, but has no row of its own.
YearTotals writeClosedMonths(console::Console& con) {
  YearTotals year;
  const MonthClosings closings = readMonthClosings(con.files);
  forEachCountedClosing(con.files, closings, [&](const MonthTotals& line) {
    year.add(line);
    if (std::optional<int> month = wholeMonth(line.month)) writeMonthRow(con.screen, line, *month);
  });
  writeClosedAgain(con.screen, closings);
  return year;
}

}  // namespace

void generalClosing(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 3, 1, 24, 80);
  DrawBox(screen, 3, 1, 5, 80);
  screen.moveTo(4, 3);
  screen.write("MOIS");
  screen.moveTo(4, 25);
  screen.write("RECETTES");
  screen.moveTo(4, 40);
  screen.write("DEPENSES");
  screen.moveTo(4, 55);
  screen.write("SOLDES");
  screen.newLine();
  WaitBanner(con);

  const YearTotals year = writeClosedMonths(con);

  screen.moveTo(23, 2);
  screen.write("TOTAUX");
  writeAmounts(screen, year.receipts, year.expenses, year.balance);

  screen.moveTo(2, 2);
  const YesNo answer = askYesNo(con, "Est-ce correct :", console::QuestionMark::Shown);
  if (answer == YesNo::No || answer == YesNo::Empty) {
    screen.moveTo(2, 2);
    screen.write(cp437("recommencez l'opération ou appuyez sur une touche"));
    screen.newLine();
  } else {
    writeYearTotals(con.files, year);
  }
  WaitBanner(con);
}

}  // namespace tresovia
