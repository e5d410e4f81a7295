// The comparison grid on the screen: amounts across, rates down, and the
// payment of each pair filled in cell by cell.
#include "loan/comparison_screen.h"

#include <string>

#include "console/text/numbers.h"
#include "loan/comparison_grid.h"
#include "ui/widgets.h"

namespace tresovia {

using console::formatNumber;
using console::formatUsing;

namespace {

// Twice the schedule's row pause.
constexpr double kComparisonPauseMs = 80;

int gridColumn(int j) { return 8 * j + 13; }
int gridRow(int i) { return i + 5; }

// The amounts across the top of the grid, one after the other.
void showAmounts(console::Console& con, const LoanRecord& loan) {
  console::Screen& screen = con.screen;
  for (int j = 0; j < kComparisonColumns; ++j) {
    screen.moveTo(3, gridColumn(j));
    screen.setColours(11);
    screen.write("    ");
    screen.moveTo(3, gridColumn(j));
    screen.write(formatNumber(comparisonAmount(loan, j)));
    screen.newLine();
    con.clock.pause(kComparisonPauseMs);
  }
}

// The yearly rates down the left side of the grid, one after the other.
void showRates(console::Console& con, const LoanRecord& loan) {
  console::Screen& screen = con.screen;
  for (int i = 0; i < kComparisonRows; ++i) {
    screen.moveTo(gridRow(i), 1);
    screen.setColours(3);
    screen.write("\xBA");
    screen.setColours(15);
    screen.tab(3);
    screen.writeCharacters(formatUsing("##.##", shownYearlyRate(comparisonMonthlyRate(loan, i))));
    screen.newLine();
    con.clock.pause(kComparisonPauseMs);
  }
}

// The payment of the cell (i, j), after its beep, and the working figures of
// its row on the top line.
void fillCell(console::Console& con, const LoanRecord& loan, int i, int j) {
  console::Screen& screen = con.screen;
  con.speaker.beep();
  screen.moveTo(gridRow(i), gridColumn(j));
  screen.setColours(10);
  // Worked out at the cell itself, so that a rate or a duration of 0
  // fails after the cell's beep, with the cursor on the cell.
  const double factor = comparisonFactor(loan, i);
  screen.writeCharacters(formatUsing("####.##", comparisonPayment(loan, j, factor)));
  // The working figures of the current row stay in view on the top line.
  screen.moveTo(1, 1);
  screen.write(formatNumber(loan.annualRate / 1200));
  screen.nextZone();
  screen.write(formatNumber(kComparisonRateStep));
  screen.nextZone();
  screen.write(formatNumber(factor));
  screen.newLine();
}

}  // namespace

void showComparison(const UiContext& ui, const LoanRecord& loan) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::ScreenBack));
  DrawBox(screen, 1, 1, 25, 80);
  DrawBox(screen, 2, 2, 4, 79);
  screen.selectTextMode(80, std::nullopt);
  showAmounts(con, loan);
  showRates(con, loan);
  for (int i = 0; i < kComparisonRows; ++i) {
    for (int j = 0; j < kComparisonColumns; ++j) fillCell(con, loan, i, j);
  }
  WaitBanner(con);
}

}  // namespace tresovia
