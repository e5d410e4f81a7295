// The general closing: the year table from ttg.dat, its totals, and on
// confirmation the year totals file ttgan.dat.
#include "bankbook/general_closing.h"

#include <string>

#include "bankbook/month_number.h"
#include "bankbook/month_totals.h"
#include "bankbook/year_totals.h"
#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "datafiles/data_file_names.h"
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
  // The empty table waits here for the user; ttg.dat is opened only afterwards, so a missing file
  // is reported after this banner.
  WaitBanner(con);

  YearTotals year;
  console::RecordFile& file = con.files.open(1, datafiles::kClosedMonths, console::FileMode::Input);
  while (!file.atEnd()) {
    MonthTotals line = readMonthTotalsLine(file);
    // Added before the month is checked, so the totals cover each line read, including those that
    // get no row.
    year.add(line);
    // A line of a damaged file that names no month still counts in the totals,
    // but has no row of its own.
    if (std::optional<int> month = wholeMonth(line.month)) {
      // The row comes from the month, not from the line's position in the file: month 1 goes to
      // row 6 and month 12 to row 17, above the totals on row 23. A second line for the same month
      // is drawn over the first, though both were added to `year`.
      screen.moveTo(5 + *month, 2);
      screen.write(console::formatNumber(line.month));
      writeAmounts(screen, line.receipts, line.expenses, line.balance);
    }
  }
  // Closed before the question, because number 1 is opened again below for ttgan.dat.
  file.close();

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
    // Opened for output only once the answer is known, so a refusal leaves the previous ttgan.dat
    // untouched.
    console::RecordFile& totals =
        con.files.open(1, datafiles::kYearTotals, console::FileMode::Output);
    writeYearTotalsLine(totals, year);
    totals.close();
  }
  WaitBanner(con);
}

}  // namespace tresovia
